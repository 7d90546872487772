/*
 * Tests the capture rules that need no X server. It checks how a comma-separated class list is
 * split and matched against a window's instance and class names. It checks how WatchedProcess
 * recognises a process tree and reports that the tree's root has ended. It checks how
 * TWindowCapTabs and TWindowClassPicker behave when capture is not available. The picker's
 * ClassName output is passed back through SplitClasses, so what the picker writes and what capture
 * reads must agree.
 */
#include "capture/TWindowCap.h"
#include "capture/TWindowCapTabs.h"
#include "capture/TWindowClassPicker.h"
#include "platform/WatchedProcess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QWidget>

#include <csignal>

TEST(WindowCapClasses, OneSeparatorOnBothSides)
{
    struct Case
    {
        const char *list;
        const char *instance;
        const char *cls;
        bool taken;
    };
    // An empty list takes any window, and a list name can match the class regardless of case.
    // "Gedit,,  " shows that empty entries and blanks are dropped rather than read as an empty
    // list. Only a comma separates names, so ";" or a space leaves one name that matches nothing.
    // A window with no instance or class never matches a non-empty list.
    const Case cases[] = {
        {"", "xterm", "XTerm", true},
        {"XTerm", "xterm", "XTerm", true},
        {"xterm", "other", "XTERM", true},
        {"Gedit, XTerm", "xterm", "XTerm", true},
        {"Gedit,,  ", "xterm", "XTerm", false},
        {"XTerm;Gedit", "xterm", "XTerm", false},
        {"XTerm Gedit", "xterm", "XTerm", false},
        {"Notepad", "", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(TWindowCap::ClassMatches(TWindowCap::SplitClasses(QString::fromUtf8(c.list)),
                                           QString::fromUtf8(c.instance), QString::fromUtf8(c.cls)),
                  c.taken);
    }
    // What the picker appends is one name the capture reads back.
    EXPECT_EQ(TWindowCap::SplitClasses(QStringLiteral("Gedit") + u',' + TWindowClassPicker::ClassName(QStringLiteral("xterm"), QStringLiteral("XTerm"))),
              QStringList({QStringLiteral("Gedit"), QStringLiteral("XTerm")}));
    EXPECT_EQ(TWindowClassPicker::ClassName(QStringLiteral("only"), QString()), QStringLiteral("only"));
    // Names are cut to 255 characters, here from a 300-character class.
    EXPECT_EQ(TWindowClassPicker::ClassName(QString(), QString(300, u'x')).size(), 255);
}

TEST(WatchedProcessTest, KnowsItsDescendantsAndItsEnd)
{
    QProcess shell;
    // The shell waits for its child, so the child's parent stays the shell.
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 30 & echo $!; wait")});
    ASSERT_TRUE(shell.waitForStarted(5000));
    ASSERT_TRUE(shell.waitForReadyRead(5000));
    // $! is the pid of the background sleep, which the shell prints before waiting.
    const qint64 child = shell.readAllStandardOutput().trimmed().toLongLong();
    ASSERT_GT(child, 0);

    WatchedProcess watched(shell.processId());
    QSignalSpy ended(&watched, &WatchedProcess::Ended);
    EXPECT_TRUE(watched.Alive());
    EXPECT_TRUE(watched.Owns(shell.processId()));
    EXPECT_TRUE(watched.Owns(child));
    // The test process started the shell, so it is the shell's parent and lies outside the watched
    // tree.
    EXPECT_FALSE(watched.Owns(QCoreApplication::applicationPid())) << "its parent is no descendant";
    EXPECT_FALSE(watched.Owns(1));

    ::kill(pid_t(child), SIGKILL);
    shell.kill();
    shell.waitForFinished(5000);
    // wait() returns false if Ended was already emitted before it started, so a count of one also
    // passes.
    EXPECT_TRUE(ended.wait(5000) || ended.count() == 1) << "the end is told without polling";
    EXPECT_FALSE(watched.Alive());
    EXPECT_FALSE(watched.Owns(shell.processId())) << "an ended process owns nothing, whoever gets its id";

    // Pid 0 is never reported alive.
    WatchedProcess never(0);
    EXPECT_FALSE(never.Alive());
}

// Without X11 (offscreen here, a Wayland session elsewhere) the program runs as an
// ordinary window and the user hears why once.
TEST(WindowCapTabsTest, WithoutX11TheUserIsToldOnce)
{
    QWidget pages;
    QStringList told;
    TWindowCapTabs::Hooks hooks;
    hooks.Inform = [&](const QString &title, const QString &text) { told << title + u'|' + text; };
    TWindowCapTabs tabs(pages, hooks);
    ASSERT_FALSE(tabs.WindowCap().Available());
    // Two captures with different arguments must still produce a single message.
    tabs.Capture(QCoreApplication::applicationPid(), QStringLiteral("XTerm"), false);
    tabs.Capture(QCoreApplication::applicationPid(), QString(), true);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first(), QStringLiteral("Захват окон|") + TWindowCapTabs::UnavailableMessage());
    // Nothing is watched when capture is unavailable.
    EXPECT_EQ(tabs.WindowCap().ProcessCount(), 0);

    TWindowClassPicker picker;
    QSignalSpy finished(&picker, &TWindowClassPicker::Finished);
    picker.Start();
    // Without X11 the picker still emits Finished, with an empty name, instead of hanging.
    ASSERT_TRUE(finished.wait(2000));
    EXPECT_EQ(finished.first().first().toString(), QString());
}
