/*
 * Runs korvanectl on a command-list file built in SetUp from two TFileExec entries: a terminal ssh
 * command and an echo command, each with $(...) placeholders. The tests check the JSON dump, a
 * byte-exact resave, and that damaged files are refused with exit code 1, one line of error and no
 * output file. They also check that launch --dry-run reports what it would start without running
 * it, keeping every --set value as one argument, and that malformed launch calls end with exit
 * code 2.
 */
#include "ProgramRun.h"

#include "project/TExecList.h"
#include "project/TFileExec.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using TRun = testsupport::TProgramRun;

TRun Korvanectl(const QStringList &args) { return testsupport::RunProgram(QStringLiteral(KORVANECTL_PATH), args); }

QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly truncates, so each call replaces whatever an earlier case left at the path.
void Put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

class KcmdCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TExecList list;
        TFileExec *ssh = list.Add();
        ssh->SetTitle(QStringLiteral("Консоль"));
        ssh->SetDescription(QStringLiteral("ssh на узел"));
        ssh->SetCommand(QStringLiteral("ssh"));
        ssh->SetParam(QStringLiteral("$(Host)"));
        ssh->SetHotKey(QStringLiteral("Ctrl+Alt+S"));
        ssh->SetRunFromCMD(true);
        ssh->SetShowCmd(TFileExec::ssMaximized);
        TFileExec *echo = list.Add();
        echo->SetTitle(QStringLiteral("Эхо"));
        echo->SetCommand(QStringLiteral("echo"));
        echo->SetParam(QStringLiteral("-n $(Host) $(inv_nMAC)"));
        // The list is written through f, which closes when SetUp returns, so the file is complete
        // before any test reads it; FList keeps its path.
        QFile f(FDir.filePath(QStringLiteral("list.kcmd")));
        f.open(QIODevice::WriteOnly);
        list.WriteToStream(f);
        FList = f.fileName();
    }
    QTemporaryDir FDir;
    QString FList;
};

} // namespace

TEST_F(KcmdCli, DumpAndResave)
{
    const TRun dump = Korvanectl({QStringLiteral("dump"), FList});
    ASSERT_EQ(dump.code, 0) << dump.err.constData();
    const QJsonObject root = QJsonDocument::fromJson(dump.out).object();
    EXPECT_EQ(root.value(QStringLiteral("count")).toInt(), 2);
    // Commands are dumped in the order they were added, so index 0 is the ssh entry.
    const QJsonObject ssh = root.value(QStringLiteral("commands")).toArray().at(0).toObject();
    EXPECT_EQ(ssh.value(QStringLiteral("title")).toString(), QStringLiteral("Консоль"));
    EXPECT_EQ(ssh.value(QStringLiteral("description")).toString(), QStringLiteral("ssh на узел"));
    EXPECT_EQ(ssh.value(QStringLiteral("command")).toString(), QStringLiteral("ssh"));
    EXPECT_EQ(ssh.value(QStringLiteral("parameters")).toString(), QStringLiteral("$(Host)"));
    EXPECT_EQ(ssh.value(QStringLiteral("hotKey")).toString(), QStringLiteral("Ctrl+Alt+S"));
    // The show state is dumped as a number; ssMaximized is expected to come out as 3.
    EXPECT_EQ(ssh.value(QStringLiteral("showState")).toInt(), 3);
    EXPECT_TRUE(ssh.value(QStringLiteral("flags")).toObject().value(QStringLiteral("runFromCMD")).toBool());

    const QString copy = FDir.filePath(QStringLiteral("copy.kcmd"));
    const TRun resave = Korvanectl({QStringLiteral("resave"), FList, copy});
    ASSERT_EQ(resave.code, 0) << resave.err.constData();
    // Resave must reproduce the original byte for byte, including the Cyrillic title and
    // description.
    EXPECT_EQ(FileBytes(copy), FileBytes(FList));
}

TEST_F(KcmdCli, DamagedFilesAreRefusedAndNothingIsWritten)
{
    // The cases are built from the file SetUp wrote: three bytes removed from its end, or two
    // bytes added after it.
    const QByteArray good = FileBytes(FList);
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"not a command list", QByteArray("MenuListFrame")},
        {"cut short", good.left(good.size() - 3)},
        {"bytes after the last command", good + "xx"},
        {"count beyond the file", QByteArray("Exec List Frame") + QByteArray("\xff\xff\xff\x7f", 4)},
    };
    for (const Case &c : cases) {
        // Every case reuses the same two paths. out is never created, so a resave that wrote
        // anything before failing would be caught in the first case that did so.
        const QString in = FDir.filePath(QStringLiteral("bad.kcmd"));
        const QString out = FDir.filePath(QStringLiteral("out.kcmd"));
        Put(in, c.bytes);
        const TRun dump = Korvanectl({QStringLiteral("dump"), in});
        EXPECT_EQ(dump.code, 1) << c.what;
        // The error must be exactly one line on stderr.
        EXPECT_EQ(dump.err.count('\n'), 1) << c.what << ": one line of error";
        EXPECT_EQ(Korvanectl({QStringLiteral("resave"), in, out}).code, 1) << c.what;
        EXPECT_FALSE(QFile::exists(out)) << c.what;
    }
}

TEST_F(KcmdCli, LaunchDryRunShowsWhatWouldStart)
{
    // The host value carries shell operators, a command and a $( ) form aimed at creating a marker
    // file in the temporary directory. The marker must never appear, which shows nothing ran
    // through a shell.
    const QString hostile = QStringLiteral("evil; touch %1 $(x)").arg(FDir.filePath(QStringLiteral("pwned")));
    // Index 1 is the echo entry. Its parameters "-n $(Host) $(inv_nMAC)" become three arguments,
    // each --set value staying one literal argument, and echo is resolved to a path ending in
    // /echo.
    const TRun direct = Korvanectl({QStringLiteral("launch"), FList, QStringLiteral("1"), QStringLiteral("--host"),
                                    QStringLiteral("127.0.0.1"), QStringLiteral("--set"), QStringLiteral("Host=") + hostile,
                                    QStringLiteral("--set"), QStringLiteral("inv_nMAC=-rf"), QStringLiteral("--dry-run")});
    ASSERT_EQ(direct.code, 0) << direct.err.constData();
    const QJsonObject d = QJsonDocument::fromJson(direct.out).object();
    EXPECT_EQ(d.value(QStringLiteral("way")).toString(), QStringLiteral("process"));
    EXPECT_TRUE(d.value(QStringLiteral("program")).toString().endsWith(QStringLiteral("/echo")));
    EXPECT_EQ(d.value(QStringLiteral("arguments")).toArray(),
              (QJsonArray{QStringLiteral("-n"), hostile, QStringLiteral("-rf")}));

    const TRun terminal = Korvanectl({QStringLiteral("launch"), FList, QStringLiteral("0"), QStringLiteral("--host"),
                                      QStringLiteral("srv"), QStringLiteral("--set"), QStringLiteral("Host=") + hostile,
                                      QStringLiteral("--dry-run")});
    // Index 0 is the ssh entry, which runs in the interpreter. The script names the quoted program
    // and refers to ${1}, and the hostile value travels only as a positional parameter.
    if (terminal.code == 0) {
        const QJsonObject t = QJsonDocument::fromJson(terminal.out).object();
        EXPECT_EQ(t.value(QStringLiteral("way")).toString(), QStringLiteral("terminal"));
        EXPECT_EQ(t.value(QStringLiteral("script")).toString(), QStringLiteral("'ssh' \"${1}\""));
        EXPECT_EQ(t.value(QStringLiteral("parameters")).toArray(), QJsonArray{hostile});
    } else {
        // A machine without ssh or a terminal says which program it lacks.
        EXPECT_EQ(terminal.code, 1);
        // The error must carry the planner's missing-program message text.
        EXPECT_TRUE(terminal.err.contains("не найдена")) << terminal.err.constData();
    }
    EXPECT_FALSE(QFile::exists(FDir.filePath(QStringLiteral("pwned"))));

    struct Usage
    {
        QStringList args;
        int code;
    };
    // Missing index, missing --host, a non-numeric index and --set without '=' are usage errors
    // (code 2); an index past the two commands is an ordinary failure (code 1).
    const Usage usages[] = {
        {{QStringLiteral("launch"), FList}, 2},
        {{QStringLiteral("launch"), FList, QStringLiteral("0")}, 2},
        {{QStringLiteral("launch"), FList, QStringLiteral("x"), QStringLiteral("--host"), QStringLiteral("a")}, 2},
        {{QStringLiteral("launch"), FList, QStringLiteral("0"), QStringLiteral("--host"), QStringLiteral("a"),
          QStringLiteral("--set"), QStringLiteral("novalue")},
         2},
        {{QStringLiteral("launch"), FList, QStringLiteral("5"), QStringLiteral("--host"), QStringLiteral("a")}, 1},
    };
    for (const Usage &u : usages)
        EXPECT_EQ(Korvanectl(u.args).code, u.code) << u.args.join(u' ').toStdString();
}
