/*
 * Tests of TUserCommands inside a real main window. The fixture puts a tab widget into a hidden
 * dock panel and hands both to TUserCommands. Commands fill the tab widget with console tabs and
 * show the panel as needed. Toolbars built from the host's toolbar menus must keep their object
 * names and docking area when rebuilt. Console tests start real `sh` processes and poll with
 * `WaitFor` while the event loop delivers their output and state changes.
 */
#include "commands/TConsoleMemo.h"
#include "commands/TConsoleTabs.h"
#include "commands/TUserCommands.h"
#include "project/TExecList.h"
#include "project/TFileExec.h"
#include "project/TMenuHost.h"
#include "project/TMenuList.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTabWidget>
#include <QThread>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

class UserCommandsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Parented to the window, which deletes it with the fixture.
        FTabs = new QTabWidget(&FWindow);
        FPanel = new QDockWidget(QStringLiteral("Вывод консоли"), &FWindow);
        FPanel->setObjectName(QStringLiteral("ConsolePanel"));
        FPanel->setWidget(FTabs);
        FWindow.addDockWidget(Qt::BottomDockWidgetArea, FPanel);
        FPanel->hide();
        TUserCommands::Hooks hooks;
        // Reports no active map to TUserCommands.
        hooks.MapActive = [] { return false; };
        FCommands = new TUserCommands(FWindow, FHost, *FTabs, *FPanel, hooks);
    }

    // Keeps handling events while polling, since process output and state changes arrive only
    // through the event loop. The result is a final check, so a condition met right at the
    // deadline still counts.
    static bool WaitFor(const std::function<bool()> &done, int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        return done();
    }

    QMainWindow FWindow;
    TMenuHost FHost;
    QTabWidget *FTabs = nullptr;
    QDockWidget *FPanel = nullptr;
    TUserCommands *FCommands = nullptr;
};

} // namespace

TEST_F(UserCommandsWindow, ToolbarsAreNamedByGuidAndKeepTheirPlace)
{
    TFileExec *exec = FHost.ExecList().Add();
    exec->SetTitle(QStringLiteral("Терминал"));
    exec->SetCommand(QStringLiteral("true"));
    exec->SetHotKey(QStringLiteral("Ctrl+Alt+T"));
    FHost.ToolBars().AddSubmenu(QStringLiteral("Панель"))->AddCommand(exec);
    FCommands->RebuildToolBars();
    const QString guid = FHost.ToolBars().Items(0).Submenu->GUID();
    // RebuildToolBars assigns a 32-character GUID to a toolbar menu that has none, and writes it
    // into the menu data.
    ASSERT_EQ(guid.size(), 32) << "a toolbar without a GUID gets one";
    // The toolbar's object name is "toool" plus that GUID, which is how the test finds it again
    // after a rebuild.
    auto *bar = FWindow.findChild<QToolBar *>(QStringLiteral("toool") + guid);
    ASSERT_TRUE(bar);
    FWindow.addToolBar(Qt::LeftToolBarArea, bar);

    FCommands->RebuildToolBars();
    auto *again = FWindow.findChild<QToolBar *>(QStringLiteral("toool") + guid);
    ASSERT_TRUE(again);
    // Moved to the left area before the rebuild, the toolbar must still be there afterwards.
    EXPECT_EQ(FWindow.toolBarArea(again), Qt::LeftToolBarArea);
    ASSERT_EQ(FCommands->ToolbarItems().size(), 1);
    EXPECT_EQ(FCommands->ToolbarItems()[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+T")));
    // The rebuild leaves no second toolbar behind.
    EXPECT_EQ(FWindow.findChildren<QToolBar *>().size(), 1);
}

TEST_F(UserCommandsWindow, RedirectedCommandRunsInAConsoleTabThatStopsWithIt)
{
    TFileExec *exec = FHost.ExecList().Add();
    exec->SetTitle(QStringLiteral("Сбой"));
    exec->SetCommand(QStringLiteral("sh"));
    exec->SetParam(QStringLiteral("-c \"echo hi; exit 3\""));
    exec->SetConsoleRedir(true);
    FCommands->Run(exec);
    ASSERT_EQ(FTabs->count(), 1);
    // The tab title is the command title followed by the command line in brackets.
    EXPECT_EQ(FTabs->tabText(0), QStringLiteral("Сбой (sh -c \"echo hi; exit 3\")"));
    EXPECT_FALSE(FPanel->isHidden());
    auto *memo = qobject_cast<TConsoleMemo *>(FTabs->widget(0));
    ASSERT_TRUE(memo);
    // A nonzero exit code (3 here) puts the tab into cpError after its output was read.
    ASSERT_TRUE(WaitFor([&] { return memo->ProcessState() == cpError; }));
    EXPECT_TRUE(memo->toPlainText().startsWith(QStringLiteral("hi\n")));

    // A long sleep keeps this process running while the tabs are closed.
    exec->SetParam(QStringLiteral("-c \"sleep 100\""));
    FCommands->Run(exec);
    ASSERT_EQ(FTabs->count(), 2);
    auto *running = qobject_cast<TConsoleMemo *>(FTabs->widget(1));
    ASSERT_TRUE(WaitFor([&] { return running->ProcessState() == cpRun; }));
    FCommands->CloseAllConsoleTabs();
    EXPECT_EQ(FTabs->count(), 0);
    // Closing every tab also hides the console panel.
    EXPECT_TRUE(FPanel->isHidden());
}
