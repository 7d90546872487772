/*
 * Tests TConsoleMemo, the console pane that runs a command through a TProcessThread worker and
 * shows its output and state, and TConsoleOutputTail, which buffers raw output bytes and hands
 * over decoded text. Most tests start /bin/sh scripts, pump the Qt event loop with WaitFor until
 * the memo reports cpOk or cpError, and then compare the pane's plain text and state. The process
 * tests read /proc to find live descendants of the test process and check that destroying the memo
 * ends them and deletes the worker, so this file needs Linux with /proc and /bin/sh.
 */
#include "commands/TConsoleMemo.h"
#include "commands/TConsoleOutputTail.h"
#include "commands/TLaunchPlanner.h"
#include "commands/TProcessThread.h"
#include "project/TFileExec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QTextBlock>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

// Polls done, running events in 20 ms slices with 5 ms sleeps between, for at most ms
// milliseconds. It returns a final call of done, so a condition that becomes true right at the
// deadline still counts.
bool WaitFor(const std::function<bool()> &done, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Destroys objects queued with deleteLater, which processEvents called here does not do by
        // itself; the worker.isNull() checks below depend on this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(5);
    }
    return done();
}

void RunScript(TConsoleMemo &memo, const QString &script, bool cp866 = false)
{
    // An ASSERT inside this void helper ends only the helper, so the calling test goes on and
    // checks the memo anyway.
    memo.RunCommand(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, cp866);
    ASSERT_TRUE(WaitFor([&] { return memo.ProcessState() == cpOk || memo.ProcessState() == cpError; }));
}

// Running, not a zombie waiting to be reaped.
bool Alive(qint64 pid)
{
    // /proc/<pid>/stat reads "pid (name) state ...". The name may itself contain ')', so the state
    // letter is taken two bytes after the last ')'. A pid of zero or less, or a reaped process
    // whose stat file is gone, counts as not alive.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && close + 2 < text.size() && text[close + 2] != 'Z';
}

// Every process below Root, from /proc.
QList<qint64> Descendants(qint64 root)
{
    // Maps each parent pid to its children. After ") " the fields are state then parent pid, so
    // fields[1] is the parent. Processes that vanish while /proc is read are skipped.
    QMultiMap<qint64, qint64> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!isPid || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children.insert(fields[1].toLongLong(), pid);
    }
    // Breadth-first walk from root; root itself is not in the result, and a root with no children
    // gives an empty list.
    QList<qint64> found, queue{root};
    while (!queue.isEmpty())
        for (qint64 child : children.values(queue.takeFirst()))
            found << child, queue << child;
    return found;
}

QString CommandLine(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll().replace('\0', ' ')).trimmed() : QString();
}

} // namespace

// The exit message for a failing code follows the output on its own line. "printf x; exit 1" gives
// "x\n" plus the message, while a silent "exit 2" gives the message alone. Each case must raise
// exactly two state changes.
TEST(ConsoleRunner, OutputEndsAndStates)
{
    const QString error = TProcessThread::ExitMessage(1);
    struct Case
    {
        const char *what;
        QString script;
        QString text;
        TConsoleProcessState state;
    };
    const Case cases[] = {
        {"exit 1 after x", QStringLiteral("printf x; exit 1"), QStringLiteral("x\n") + error, cpError},
        {"exit 2 without output", QStringLiteral("exit 2"), TProcessThread::ExitMessage(2), cpError},
        {"stderr on the same pipe", QStringLiteral("echo out; echo err >&2"), QStringLiteral("out\nerr\n"), cpOk},
        {"Cyrillic split across two writes", QStringLiteral("printf 'aa\\320'; sleep 0.2; printf '\\226\\321\\213'"),
         QStringLiteral("aaЖы"), cpOk},
        {"cp866 when asked", QStringLiteral("printf '\\217\\340\\250\\242\\245\\342'"), QStringLiteral("Привет"), cpOk},
    };
    for (const Case &c : cases) {
        TConsoleMemo memo;
        int changes = 0;
        memo.SetOnProcessStateChange([&](TConsoleMemo *) { ++changes; });
        // The cp866 decoding flag is turned on only for the case whose label starts with "cp866".
        RunScript(memo, c.script, QByteArray(c.what).startsWith("cp866"));
        EXPECT_EQ(memo.toPlainText(), c.text) << c.what;
        EXPECT_EQ(memo.ProcessState(), c.state) << c.what;
        EXPECT_EQ(changes, 2) << c.what << ": running, then the end";
    }
}

// The worker keeps output as bytes and decodes only what it hands over: whatever was
// dropped from a flood, the text handed over starts at a line or character start.
TEST(ConsoleRunner, OutputTailKeepsWholeCharactersAndTheLastLines)
{
    struct Case
    {
        const char *what;
        bool cp866;
        std::vector<QByteArray> pieces; // appended in turn; "|" = taken there
        QStringList taken;
    };
    QByteArray manyLines;
    for (int i = 1; i <= 40; ++i)
        manyLines += "l" + QByteArray::number(i) + "\n";
    const Case cases[] = {
        {"character split between reads", false, {"a\xD0", "|", "\x96\xD1\x8B", "|"}, {"a", "Жы"}},
        {"character split, taken after both", false, {"a\xD0", "\x96", "|"}, {"aЖ"}},
        // Past 128 bytes the last ten lines are kept; the decoder forgets the half
        // character left before the cut.
        {"flood cut to the last lines", false, {"x\xD0", "|", manyLines, "|"},
         {"x", QString::fromUtf8(manyLines.mid(manyLines.indexOf("l31\n")))}},
        {"endless line cut at a character", false, {"a", QByteArray("\xD0\x96").repeated(80), "|"},
         {QString(32, QChar(0x416))}},
        {"long lines cut at a line start", false, {QByteArray(100, 'a') + "\n" + QByteArray(60, 'b') + "\n", "|"},
         {QString(60, u'b') + u'\n'}},
        {"cp866", true, {"\x8F\xE0", "|", "\xA8", "|"}, {"Пр", "и"}},
    };
    for (const Case &c : cases) {
        // The cases below show that output past 128 bytes is cut to at most the last 10 lines. In
        // the long-lines case 162 bytes shrink to the 61-byte b line, which starts a line, and 160
        // bytes with no line break shrink to 32 whole two-byte characters.
        TConsoleOutputTail tail(c.cp866, 10, 128);
        QStringList taken;
        // A "|" piece calls Take at that point; every other piece is appended as raw bytes.
        for (const QByteArray &piece : c.pieces) {
            if (piece == "|")
                taken << tail.Take();
            else
                tail.Append(piece);
        }
        EXPECT_EQ(taken, c.taken) << c.what;
        // Every case ends with a take, so nothing may be left buffered afterwards.
        EXPECT_TRUE(tail.IsEmpty()) << c.what;
    }
}

TEST(ConsoleRunner, LongOutputKeepsTheLast199Lines)
{
    QString text;
    for (int i = 1; i <= 1500; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    // Handed over at once, as a quick command's output is, and in two parts.
    for (const qsizetype cut : {text.size(), text.indexOf(QStringLiteral("line 1000\n"))}) {
        TConsoleMemo memo;
        memo.ProcessUpdate(text.left(cut), cpRun);
        memo.ProcessUpdate(text.mid(cut), cpOk);
        const QStringList lines = memo.toPlainText().split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 199) << cut;
        EXPECT_EQ(lines.first(), QStringLiteral("line 1302")) << cut;
        EXPECT_EQ(lines.last(), QStringLiteral("line 1500")) << cut;
    }

    // A real command: however its output was cut into updates, the pane holds a run of
    // its last lines, never more than a thousand.
    TConsoleMemo memo;
    RunScript(memo, QStringLiteral("i=1; while [ $i -le 1500 ]; do echo \"line $i\"; i=$((i+1)); done"));
    const QStringList lines = memo.toPlainText().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 199);
    ASSERT_LE(lines.size(), TConsoleMemo::kMaxLines);
    EXPECT_EQ(lines.first(), QStringLiteral("line %1").arg(1501 - lines.size()));
    EXPECT_EQ(lines.last(), QStringLiteral("line 1500"));
}

TEST(ConsoleRunner, BurstJustBeforeExitIsReadToTheEnd)
{
    TConsoleMemo memo;
    // All 100000 bytes are written right before the shell exits, so the pane must still read every
    // byte after the process has ended.
    RunScript(memo, QStringLiteral("head -c 100000 /dev/zero | tr '\\0' y; exit 0"));
    EXPECT_EQ(memo.toPlainText(), QString(100000, u'y'));
    EXPECT_EQ(memo.ProcessState(), cpOk);
}

TEST(ConsoleRunner, AStartThatFailsShowsTheErrorState)
{
    TConsoleMemo memo;
    memo.RunCommand(QStringLiteral("/nonexistent/program"), {});
    // A start that fails ends with no worker left, an error state, and text that names the
    // program.
    ASSERT_TRUE(WaitFor([&] { return memo.ProcessThread() == nullptr; }));
    EXPECT_EQ(memo.ProcessState(), cpError);
    EXPECT_TRUE(memo.toPlainText().contains(QStringLiteral("/nonexistent/program")));
}

// Closing the tab ends the whole group: a child that ignores TERM is killed after the
// grace time, and both die before the tab's worker is gone.
TEST(ConsoleRunner, ChildrenDieWithTheirTab)
{
    // The outer shell starts the child in the background, prints its pid with $! and waits. The
    // second child ignores TERM, so only the KILL sent after the grace time can end it within the
    // 6 s wait.
    for (const char *child : {"sleep 1000", "trap '' TERM; sleep 1000"}) {
        auto memo = std::make_unique<TConsoleMemo>();
        memo->RunCommand(QStringLiteral("/bin/sh"),
                         {QStringLiteral("-c"), QStringLiteral("sh -c \"%1\" & echo $!; wait").arg(QLatin1String(child))});
        ASSERT_TRUE(WaitFor([&] { return !memo->toPlainText().trimmed().isEmpty(); })) << child;
        // The pid is read from the pane text, so it is the first line the outer shell writes.
        const qint64 pid = memo->toPlainText().trimmed().toLongLong();
        ASSERT_TRUE(Alive(pid)) << child;
        // The QPointer is taken before the memo is destroyed, so the worker's own later deletion
        // can still be observed.
        QPointer<TProcessThread> worker = memo->ProcessThread();
        memo.reset();
        EXPECT_TRUE(WaitFor([&] { return !Alive(pid); }, 6000)) << child;
        EXPECT_TRUE(WaitFor([&] { return worker.isNull(); }, 6000)) << child;
    }
}

// A Windows-made endless ping ("ping 127.0.0.1 -t" through the interpreter) streams
// into its tab until the tab closes; closing ends the interpreter and the ping, with
// TERM or, when the interpreter ignores TERM, with KILL after the grace time.
TEST(ConsoleRunner, AnEndlessPingStopsWithItsTab)
{
    TFileExec exec;
    exec.SetCommand(QStringLiteral("ping"));
    exec.SetParam(QStringLiteral("127.0.0.1 -t"));
    exec.SetRunFromCMD(true);
    exec.SetConsoleRedir(true);
    const TLaunchPlanner::Result planned =
        TLaunchPlanner(TWinEquivalents(), {QStringLiteral("/bin/sh")}).Plan(exec, nullptr);
    ASSERT_TRUE(planned.ok) << planned.error.toStdString();
    ASSERT_EQ(planned.consoleProgram, QStringLiteral("/bin/sh"));
    ASSERT_FALSE(planned.consoleArguments.join(u' ').contains(QStringLiteral("-t"))) << "-t is Windows's";

    struct Case
    {
        const char *what;
        QStringList arguments;
    };
    QStringList deaf = planned.consoleArguments;
    // This builds the case where the interpreter ignores TERM: the planned script (index 1 of the
    // console arguments) runs in the background behind a trap, and the interpreter waits for it.
    // This assumes the planned arguments have the script at index 1.
    deaf[1] = QStringLiteral("trap '' TERM; ") + deaf[1] + QStringLiteral(" & wait");
    const Case cases[] = {{"as planned", planned.consoleArguments}, {"interpreter ignores TERM", deaf}};
    for (const Case &c : cases) {
        auto memo = std::make_unique<TConsoleMemo>();
        memo->RunCommand(planned.consoleProgram, c.arguments);
        // Waits for the first ping reply, so both the interpreter and the ping are running before
        // the descendants are collected. The host needs a ping that can reach 127.0.0.1.
        ASSERT_TRUE(WaitFor([&] { return memo->toPlainText().contains(QStringLiteral("from 127.0.0.1")); }))
            << c.what << ": " << memo->toPlainText().toStdString();
        EXPECT_EQ(memo->ProcessState(), cpRun) << c.what;
        // This takes every descendant of the test process at this moment, and each of them must be
        // dead after the memo is destroyed.
        const QList<qint64> started = Descendants(::getpid());
        bool pingSeen = false;
        for (qint64 pid : started)
            pingSeen = pingSeen || CommandLine(pid).startsWith(QStringLiteral("ping 127.0.0.1"));
        EXPECT_TRUE(pingSeen) << c.what;
        QPointer<TProcessThread> worker = memo->ProcessThread();
        memo.reset();
        for (qint64 pid : started)
            EXPECT_TRUE(WaitFor([&] { return !Alive(pid); }, 6000)) << c.what << ": " << CommandLine(pid).toStdString();
        EXPECT_TRUE(WaitFor([&] { return worker.isNull(); }, 6000)) << c.what;
    }
}
