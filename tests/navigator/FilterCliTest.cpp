// korvanectl filter: structure text in, the editor's filter or structure text out.
#ifdef KORVANECTL_PATH

#include "ProgramRun.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::RunProgram;

// The stored structure of two conditions, the second joined by "and". Printed plainly it is
// expected as ((nHost)like(pc%)and((cOtd)=(IT))), and with --structure it must come back byte for
// byte.
const QByteArray kStructure = "#0.like\r\n+2.\r\n+1.nHost\r\n+1.pc%\r\n#0.=\r\n+5.and\r\n+2.\r\n+1.cOtd\r\n+2.\r\n+1.IT\r\n";

// Writes Bytes to Name inside Dir and returns the full path. The file lasts only as long as Dir,
// so the path is good only within the test that owns Dir.
QString Write(const QTemporaryDir &Dir, const QString &Name, const QByteArray &Bytes)
{
    QFile f(Dir.filePath(Name));
    f.open(QIODevice::WriteOnly);
    f.write(Bytes);
    return f.fileName();
}

} // namespace

// The same file is read three ways: named as an argument, named with --structure, which echoes the
// structure text unchanged, and fed on standard input.
TEST(FilterCli, PrintsTheFilterOrTheStructureOfAStoredTree)
{
    QTemporaryDir dir;
    const QString file = Write(dir, QStringLiteral("f.txt"), kStructure);
    auto run = RunProgram(QStringLiteral(KORVANECTL_PATH), {QStringLiteral("filter"), file});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QByteArray("((nHost)like(pc%)and((cOtd)=(IT)))\n"));

    run = RunProgram(QStringLiteral(KORVANECTL_PATH), {QStringLiteral("filter"), file, QStringLiteral("--structure")});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, kStructure);

    // Standard input when no file is named.
    QProcess p;
    // QProcess is driven directly so the file can be attached as standard input. The 30 s wait
    // bounds a run that never ends.
    p.setStandardInputFile(file);
    p.start(QStringLiteral(KORVANECTL_PATH), {QStringLiteral("filter")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.readAllStandardOutput(), QByteArray("((nHost)like(pc%)and((cOtd)=(IT)))\n"));
}

TEST(FilterCli, ErrorsAreOneLineAndUsageExitsWithTwo)
{
    QTemporaryDir dir;
    // Four cases expect exit code 1: a missing file, a connector that tries to close its
    // parentheses, 2 << 20 = 2,097,152 bytes of '+', and a directory given in place of a file. An
    // unknown option and a second path expect 2.
    struct Case
    {
        QStringList args;
        int code;
    } cases[] = {
        {{QStringLiteral("filter"), dir.filePath(QStringLiteral("missing"))}, 1},
        {{QStringLiteral("filter"), Write(dir, QStringLiteral("bad"), "#0.=\r\n+5.)or(true\r\n")}, 1},
        {{QStringLiteral("filter"), Write(dir, QStringLiteral("big"), QByteArray(2 << 20, '+'))}, 1},
        {{QStringLiteral("filter"), dir.path()}, 1},
        {{QStringLiteral("filter"), QStringLiteral("--bogus")}, 2},
        {{QStringLiteral("filter"), QStringLiteral("a"), QStringLiteral("b")}, 2},
    };
    for (const Case &c : cases) {
        const auto run = RunProgram(QStringLiteral(KORVANECTL_PATH), c.args);
        // Every case must leave stdout empty and write exactly one line to stderr. The joined
        // arguments name the failing case in the message.
        EXPECT_EQ(run.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
}

#endif
