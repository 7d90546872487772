#include "commands/TConsoleMemo.h"
#include "commands/TProcessThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTextBlock>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace {

bool WaitFor(const std::function<bool()> &done, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(5);
    }
    return done();
}

void RunScript(TConsoleMemo &memo, const QString &script, bool cp866 = false)
{
    memo.RunCommand(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, cp866);
    ASSERT_TRUE(WaitFor([&] { return memo.ProcessState() == cpOk || memo.ProcessState() == cpError; }));
}

// Running, not a zombie waiting to be reaped.
bool Alive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && close + 2 < text.size() && text[close + 2] != 'Z';
}

} // namespace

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
        {"Cyrillic split across a chunk",
         QStringLiteral("printf '%s' \"$(head -c 2399 /dev/zero | tr '\\0' a)Жы\""),
         QString(2399, u'a') + QStringLiteral("Жы"), cpOk},
        {"cp866 when asked", QStringLiteral("printf '\\217\\340\\250\\242\\245\\342'"), QStringLiteral("Привет"), cpOk},
    };
    for (const Case &c : cases) {
        TConsoleMemo memo;
        int changes = 0;
        memo.SetOnProcessStateChange([&](TConsoleMemo *) { ++changes; });
        RunScript(memo, c.script, QByteArray(c.what).startsWith("cp866"));
        EXPECT_EQ(memo.toPlainText(), c.text) << c.what;
        EXPECT_EQ(memo.ProcessState(), c.state) << c.what;
        EXPECT_EQ(changes, 2) << c.what << ": running, then the end";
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
    RunScript(memo, QStringLiteral("head -c 100000 /dev/zero | tr '\\0' y; exit 0"));
    EXPECT_EQ(memo.toPlainText(), QString(100000, u'y'));
    EXPECT_EQ(memo.ProcessState(), cpOk);
}

TEST(ConsoleRunner, AStartThatFailsShowsTheErrorState)
{
    TConsoleMemo memo;
    memo.RunCommand(QStringLiteral("/nonexistent/program"), {});
    ASSERT_TRUE(WaitFor([&] { return memo.ProcessThread() == nullptr; }));
    EXPECT_EQ(memo.ProcessState(), cpError);
    EXPECT_TRUE(memo.toPlainText().contains(QStringLiteral("/nonexistent/program")));
}

// Closing the tab ends the whole group: a child that ignores TERM is killed after the
// grace time, and both die before the tab's worker is gone.
TEST(ConsoleRunner, ChildrenDieWithTheirTab)
{
    for (const char *child : {"sleep 1000", "trap '' TERM; sleep 1000"}) {
        auto memo = std::make_unique<TConsoleMemo>();
        memo->RunCommand(QStringLiteral("/bin/sh"),
                         {QStringLiteral("-c"), QStringLiteral("sh -c \"%1\" & echo $!; wait").arg(QLatin1String(child))});
        ASSERT_TRUE(WaitFor([&] { return !memo->toPlainText().trimmed().isEmpty(); })) << child;
        const qint64 pid = memo->toPlainText().trimmed().toLongLong();
        ASSERT_TRUE(Alive(pid)) << child;
        QPointer<TProcessThread> worker = memo->ProcessThread();
        memo.reset();
        EXPECT_TRUE(WaitFor([&] { return !Alive(pid); }, 6000)) << child;
        EXPECT_TRUE(WaitFor([&] { return worker.isNull(); }, 6000)) << child;
    }
}
