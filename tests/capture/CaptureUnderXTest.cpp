/*
 * Runs capture against real xterms on a private Xvfb. A CaptureUnderX test starts Xvfb and
 * launches this same binary with DISPLAY, the xcb platform and kChildVariable set. In that copy
 * the CapturedXterm fixture builds a top-level window with a stacked widget and hooks that log
 * each added and removed page, then drives TWindowCapTabs and inspects the X server through
 * xwininfo and xdotool. The parent process judges the child either by gtest's passed count or, for
 * the hold test, by a "CAPTURED <window> <pid>" line it parses before killing the child.
 */
#include "XvfbServer.h"
#include "capture/TWindowCap.h"
#include "capture/TWindowCapTabs.h"
#include "capture/TWindowClassPicker.h"
#include "platform/X11WindowWatcher.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>

#include <csignal>
#include <functional>
#include <memory>

// Capture needs a QApplication on X11, while the suite runs offscreen: the tests of
// CapturedXterm run in a second copy of this program that CaptureUnderX starts on an
// Xvfb of its own, with real xterms.

namespace {

// Present only in the copy on Xvfb. CapturedXterm skips without it and CaptureUnderX skips with
// it, so neither side runs in the wrong process.
const char kChildVariable[] = "KORVANE_CAPTURE_CHILD";
// Set only for the run of HoldsItsWindowUntilKilled, which skips in every other run.
const char kHoldVariable[] = "KORVANE_CAPTURE_HOLD";

// Polls done while running the event loop in 20 ms slices with a 5 ms sleep, so Qt signals and X
// events keep arriving. It returns false once more than ms have passed. Given a lambda that always
// returns false, it is an event-pumping delay.
bool WaitFor(int ms, const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Returns only standard output, after up to 10 s. A tool that fails to start yields an empty
// string.
QString RunTool(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Whether the window lies inside Ancestor on the X server.
bool Inside(X11WindowWatcher &x, quint32 window, quint32 ancestor)
{
    // The walk starts at the parent and stops at 0 or the root, so the window itself never counts
    // as its own ancestor.
    for (quint32 at = x.ParentOf(window); at != 0 && at != x.Root(); at = x.ParentOf(at))
        if (at == ancestor)
            return true;
    return false;
}

// Gives the lowercase hex form with a 0x prefix, as passed to xwininfo -id.
QString Hex(quint32 window) { return QStringLiteral("0x") + QString::number(window, 16); }

// xwininfo's view of a window: its size, map state and parent.
struct TXwinInfo
{
    // -1 means xwininfo printed no such field, for example because the window is gone.
    int Width = -1;
    int Height = -1;
    bool Viewable = false;
    bool ParentIsRoot = false;
    bool Exists = false;
};

// Makes two xwininfo calls: -tree supplies the parent line and -stats supplies size and map state.
// An empty display leaves xwininfo on the DISPLAY of the environment.
TXwinInfo XwinInfo(quint32 window, const QString &display = QString())
{
    QStringList args;
    if (!display.isEmpty())
        args << QStringLiteral("-display") << display;
    const QString tree = RunTool(QStringLiteral("xwininfo"), args + QStringList{QStringLiteral("-tree"), QStringLiteral("-id"), Hex(window)});
    const QString stats = RunTool(QStringLiteral("xwininfo"), args + QStringList{QStringLiteral("-stats"), QStringLiteral("-id"), Hex(window)});
    TXwinInfo info;
    // A window that no longer exists prints no "Window id:" line, so Exists stays false and the
    // sizes stay -1.
    info.Exists = stats.contains(QStringLiteral("Window id:"));
    info.ParentIsRoot = tree.contains(QRegularExpression(QStringLiteral("Parent window id: \\S+ \\(the root window\\)")));
    info.Viewable = stats.contains(QStringLiteral("Map State: IsViewable"));
    const auto number = [&](const char *label) {
        const QRegularExpressionMatch m =
            QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s+(\\d+)")).match(stats);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    info.Width = number("Width");
    info.Height = number("Height");
    return info;
}

} // namespace

class CapturedXterm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(kChildVariable))
            GTEST_SKIP() << "runs on an X server of its own, started by CaptureUnderX";
        // Window owns the layout and the stack, so Stack is a plain pointer whose lifetime ends
        // with Window.
        Window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(Window.get());
        column->setContentsMargins(0, 0, 0, 0);
        Stack = new QStackedWidget(Window.get());
        column->addWidget(Stack);
        Window->resize(640, 480);
        Window->show();
        TWindowCapTabs::Hooks hooks;
        // Pages, Captions and Hints grow together, so index 0 always describes the first capture.
        hooks.AddTab = [this](QWidget *page, const QString &caption, const QString &hint, const QString &) {
            Stack->addWidget(page);
            Stack->setCurrentWidget(page);
            Pages << page;
            Captions << caption;
            Hints << hint;
        };
        // The hook only takes the page out of the stack and logs it, so tests can compare pointers
        // from Pages with Removed.
        hooks.RemoveTab = [this](QWidget *page) {
            Removed << page;
            Stack->removeWidget(page);
        };
        Tabs = std::make_unique<TWindowCapTabs>(*Stack, hooks);
        // In the copy on Xvfb, with the xcb platform, capture must be available or every test here
        // is meaningless.
        ASSERT_TRUE(Tabs->WindowCap().Available());
    }

    void TearDown() override
    {
        for (auto &xterm : Xterms)
            testsupport::StopProcess(*xterm);
    }

    QProcess &StartXterm(const QString &program = QStringLiteral("xterm"), const QStringList &args = {})
    {
        Xterms.push_back(std::make_unique<QProcess>());
        QProcess &xterm = *Xterms.back();
        // Passing args replaces the default geometry entirely.
        xterm.start(program, args.isEmpty() ? QStringList{QStringLiteral("-geometry"), QStringLiteral("40x10")} : args);
        EXPECT_TRUE(xterm.waitForStarted(5000));
        return xterm;
    }

    // The one captured xterm's window, after waiting for it.
    quint32 CaptureOne(QProcess &xterm, const QString &classes = QStringLiteral("XTerm"))
    {
        return CaptureOne(xterm.processId(), classes);
    }
    // Waits up to 15 s for any new page and returns the window of the last one. It returns 0 when
    // none appeared, which callers assert against.
    quint32 CaptureOne(qint64 pid, const QString &classes = QStringLiteral("XTerm"))
    {
        Tabs->Capture(pid, classes, false);
        EXPECT_TRUE(WaitFor(15000, [&] { return !Pages.isEmpty(); })) << "no window was captured";
        return Pages.isEmpty() ? 0 : Tabs->WindowCap().CapturedHWND(Pages.last());
    }

    std::unique_ptr<QWidget> Window;
    QStackedWidget *Stack = nullptr;
    std::unique_ptr<TWindowCapTabs> Tabs;
    std::vector<std::unique_ptr<QProcess>> Xterms;
    QList<QWidget *> Pages;
    QList<QWidget *> Removed;
    QStringList Captions;
    QStringList Hints;
};

TEST_F(CapturedXterm, LivesInItsPageFollowsItAndLeavesWithTheProgram)
{
    QProcess &xterm = StartXterm();
    const quint32 window = CaptureOne(xterm);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(Captions.value(0), QStringLiteral("xterm"));
    // The hint must either end with CRLF and xterm's full path, or at least name xterm.
    EXPECT_TRUE(Hints.value(0).endsWith(QStringLiteral("\r\n") + QStandardPaths::findExecutable(QStringLiteral("xterm"))) ||
                Hints.value(0).contains(QStringLiteral("xterm")))
        << Hints.value(0).toStdString();
    auto *container = Pages.first()->findChild<QWidget *>(QStringLiteral("CapturedWindow"));
    ASSERT_NE(container, nullptr);
    X11WindowWatcher x;
    EXPECT_TRUE(WaitFor(5000, [&] { return Inside(x, window, quint32(Window->winId())); }))
        << "the window is re-parented into the program's window";

    // Grows then shrinks the window. The wait first requires the container to reach the new width,
    // then requires xterm's size to equal the container's.
    for (const QSize size : {QSize(900, 700), QSize(500, 300)}) {
        Window->resize(size);
        EXPECT_TRUE(WaitFor(5000, [&] {
            const TXwinInfo info = XwinInfo(window);
            return info.Width == container->width() && info.Height == container->height() &&
                   container->width() == size.width();
        })) << "the window follows its page to " << size.width() << "x" << size.height();
    }

    // The program ends by itself: its tab goes on the X server's word, not by polling.
    QElapsedTimer clock;
    ::kill(pid_t(xterm.processId()), SIGTERM);
    xterm.waitForFinished(5000);
    // The clock starts only after the process has finished, so it measures just the delay until
    // the tab is removed.
    clock.start();
    EXPECT_TRUE(WaitFor(5000, [&] { return Removed.contains(Pages.first()); }));
    std::printf("tab removed %lld ms after the program ended\n", static_cast<long long>(clock.elapsed()));
    EXPECT_LT(clock.elapsed(), 1000);
    // Once its tab is removed, the page maps to no window.
    EXPECT_EQ(Tabs->WindowCap().CapturedHWND(Pages.first()), 0u);
}

TEST_F(CapturedXterm, ClosingTheTabClosesTheProgram)
{
    QProcess &xterm = StartXterm();
    ASSERT_NE(CaptureOne(xterm), 0u);
    // The test then watches the process, not the tab list, to see whether closing the tab ends
    // xterm.
    Tabs->TabClosed(Pages.first());
    EXPECT_TRUE(WaitFor(5000, [&] { return xterm.state() == QProcess::NotRunning; }))
        << "WM_DELETE_WINDOW closes xterm";
}

TEST_F(CapturedXterm, DetachGivesTheWindowBackToTheDesktop)
{
    QProcess &xterm = StartXterm();
    const quint32 window = CaptureOne(xterm);
    ASSERT_NE(window, 0u);
    Tabs->Detach(Pages.first());
    // Checked without waiting, so Detach must call RemoveTab before it returns.
    EXPECT_TRUE(Removed.contains(Pages.first()));
    EXPECT_TRUE(WaitFor(5000, [&] {
        const TXwinInfo info = XwinInfo(window);
        return info.ParentIsRoot && info.Viewable;
    }));
    // Detaching hands the window back without ending its program.
    EXPECT_EQ(xterm.state(), QProcess::Running);
    // Given back is given back: a new map of the same window is not taken again.
    WaitFor(500, [] { return false; });
    EXPECT_EQ(Pages.size(), 1);
}

TEST_F(CapturedXterm, OnlyTheWatchedProgramItsDescendantsAndItsClasses)
{
    // A watched process without windows, and an xterm that is none of its descendants.
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted(5000));
    // An empty class list takes any class, so only process ownership keeps the unrelated xterm
    // below from being captured.
    Tabs->Capture(sleeper.processId(), QString(), false);
    StartXterm();
    // A watched xterm of another class.
    QProcess &other = StartXterm();
    Tabs->Capture(other.processId(), QStringLiteral("Gedit"), false);
    // Pumps events for 2 s so that any wrong capture would have time to show up.
    WaitFor(2000, [] { return false; });
    EXPECT_TRUE(Pages.isEmpty());
    // Both watched processes are counted even though neither produced a page.
    EXPECT_EQ(Tabs->WindowCap().ProcessCount(), 2);

    // A process that ends is forgotten.
    sleeper.kill();
    sleeper.waitForFinished(5000);
    EXPECT_TRUE(WaitFor(3000, [&] { return Tabs->WindowCap().ProcessCount() == 1; }));

    // A shell that starts xterm as its child: the window belongs to a descendant.
    QProcess &shell = StartXterm(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("xterm -geometry 40x10; :")});
    // The lowercase list name matches xterm's instance name.
    EXPECT_NE(CaptureOne(shell, QStringLiteral("xterm")), 0u);
}

TEST_F(CapturedXterm, ThePickerTakesTheClassUnderThePointerWhileCtrlIsHeld)
{
    // Places xterm at +300+300 so that the pointer at 350,350 lies over it.
    QProcess &xterm = StartXterm(QStringLiteral("xterm"), {QStringLiteral("-geometry"), QStringLiteral("40x10+300+300")});
    // Waits until xdotool can find a window of class XTerm, so the window exists before the
    // pointer is moved.
    ASSERT_TRUE(WaitFor(5000, [] {
        return !RunTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("XTerm")})
                    .trimmed()
                    .isEmpty();
    }));
    Q_UNUSED(xterm);
    struct Case
    {
        const char *key;
        const char *picked;
    };
    // Holding ctrl takes the class under the pointer, and Escape cancels with an empty name.
    for (const Case c : {Case{"ctrl", "XTerm"}, Case{"Escape", ""}}) {
        SCOPED_TRACE(c.key);
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("350"), QStringLiteral("350")});
        TWindowClassPicker picker;
        // "-" differs from both possible results, so any change shows that Finished fired.
        QString picked = QStringLiteral("-");
        QObject::connect(&picker, &TWindowClassPicker::Finished, [&](const QString &name) { picked = name; });
        picker.Start();
        WaitFor(300, [] { return false; });
        EXPECT_EQ(picked, QStringLiteral("-")) << "nothing is taken before the key";
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QString::fromLatin1(c.key)});
        EXPECT_TRUE(WaitFor(3000, [&] { return picked != QStringLiteral("-"); }));
        // Releases the key so the next case starts without a held modifier.
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QString::fromLatin1(c.key)});
        EXPECT_EQ(picked, QString::fromLatin1(c.picked));
    }
    TWindowClassPicker late;
    QString timedOut = QStringLiteral("-");
    QObject::connect(&late, &TWindowClassPicker::Finished, [&](const QString &name) { timedOut = name; });
    // With a 300 ms limit and no key pressed, the picker finishes with an empty name.
    late.Start(300);
    EXPECT_TRUE(WaitFor(3000, [&] { return timedOut.isEmpty(); })) << "the time limit cancels";
}

// Started by CaptureUnderX.KillingTheProgramLeavesTheWindowAlive, which kills it.
TEST_F(CapturedXterm, HoldsItsWindowUntilKilled)
{
    if (qEnvironmentVariableIsEmpty(kHoldVariable))
        GTEST_SKIP() << "only as the program to kill";
    // Not this process's child: it must outlive this process.
    qint64 xterm = 0;
    ASSERT_TRUE(QProcess::startDetached(QStringLiteral("xterm"), {QStringLiteral("-geometry"), QStringLiteral("40x10")},
                                        QString(), &xterm));
    const quint32 window = CaptureOne(xterm);
    ASSERT_NE(window, 0u);
    X11WindowWatcher x;
    auto *container = Pages.first()->findChild<QWidget *>(QStringLiteral("CapturedWindow"));
    ASSERT_NE(container, nullptr);
    ASSERT_TRUE(WaitFor(5000, [&] { return Inside(x, window, quint32(Window->winId())); }));
    // Prints the window id and pid in decimal for CaptureUnderX to parse.
    std::printf("CAPTURED %u %lld\n", window, static_cast<long long>(xterm));
    // Standard output is a pipe to the parent, so it is flushed or the line could sit in the
    // buffer.
    std::fflush(stdout);
    // Keeps the capture alive for up to 60 s, long enough for the parent to kill this process.
    WaitFor(60000, [] { return false; });
}

class CaptureUnderX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every tool used by either side must be installed, or the whole fixture skips.
        for (const char *tool : {"Xvfb", "xterm", "xwininfo", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        if (!qEnvironmentVariableIsEmpty(kChildVariable))
            GTEST_SKIP() << "the copy on the X server does not start another";
        QString error;
        ASSERT_TRUE(FXvfb.Start(&error)) << error.toStdString();
    }

    // Inherits the environment, points DISPLAY at this Xvfb and forces xcb, because the suite
    // itself runs offscreen.
    QProcessEnvironment ChildEnvironment(bool hold) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), FXvfb.Display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
        if (hold)
            env.insert(QString::fromLatin1(kHoldVariable), QStringLiteral("1"));
        return env;
    }

    testsupport::XvfbServer FXvfb;
};

TEST_F(CaptureUnderX, RealXtermsInTabs)
{
    QProcess child;
    child.setProcessEnvironment(ChildEnvironment(false));
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Runs every CapturedXterm test except the hold test, which would otherwise wait to be killed.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CapturedXterm.*:-CapturedXterm.HoldsItsWindowUntilKilled")});
    ASSERT_TRUE(child.waitForStarted(5000));
    // The child gets up to three minutes for all its xterm tests.
    const bool finished = child.waitForFinished(180000);
    const QString out = QString::fromLocal8Bit(child.readAll());
    EXPECT_TRUE(finished);
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // Six CapturedXterm tests minus the excluded one gives five, and a skipped test would lower
    // the passed count.
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 5 tests"))) << out.toStdString();
    std::printf("%s", out.toLocal8Bit().constData());
}

TEST_F(CaptureUnderX, KillingTheProgramLeavesTheWindowAlive)
{
    QProcess child;
    child.setProcessEnvironment(ChildEnvironment(true));
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CapturedXterm.HoldsItsWindowUntilKilled")});
    ASSERT_TRUE(child.waitForStarted(5000));
    QByteArray out;
    // Reads in 100 ms steps until the CAPTURED line has arrived complete, up to its newline.
    ASSERT_TRUE(WaitFor(30000, [&] {
        child.waitForReadyRead(100);
        out += child.readAllStandardOutput();
        return out.contains("CAPTURED ") && out.endsWith('\n');
    })) << out.constData() << child.readAllStandardError().constData();
    // The words are "CAPTURED", the window id and xterm's pid.
    const QList<QByteArray> words = out.mid(out.indexOf("CAPTURED ")).trimmed().split(' ');
    ASSERT_GE(words.size(), 3);
    const quint32 window = words[1].toUInt();
    const pid_t xterm = pid_t(words[2].toLongLong());
    // While the child lives, the window sits inside the child's window rather than under the root.
    EXPECT_FALSE(XwinInfo(window, FXvfb.Display()).ParentIsRoot);

    // QProcess::kill sends SIGKILL, so the child runs no cleanup and the window can only return
    // through the X server.
    child.kill();
    child.waitForFinished(5000);
    EXPECT_TRUE(WaitFor(5000, [&] {
        const TXwinInfo info = XwinInfo(window, FXvfb.Display());
        return info.Exists && info.ParentIsRoot && info.Viewable;
    })) << "the X server gave the window back to the desktop";
    // Signal 0 only checks that the pid still exists.
    EXPECT_EQ(::kill(xterm, 0), 0) << "xterm lives on";
    ::kill(xterm, SIGTERM);
}
