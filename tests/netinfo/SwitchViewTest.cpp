/*
 * Drives the switch port window against the test agent. Results arrive through the Qt event loop,
 * so WaitWhileQuerying pumps events until the view's query ends or the time runs out. The first
 * test registers a project node whose inventory MACs are written with dashes in a list. It checks
 * that the address box is locked during the query, that the address is remembered, and that the
 * interface grid and scheme are filled. It also checks that the scheme row with that client's MAC
 * shows the node's host name and department. The second test destroys the view mid-query against a
 * silent agent and keeps pumping events past the timeout.
 */
#include "SnmpAgent.h"

#include "core/TValueList.h"
#include "hosts/THostContainerList.h"
#include "hosts/THostObject.h"
#include "hosts/THostObjectLink.h"
#include "netinfo/TSwithPortInfo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

void WaitWhileQuerying(TSwithPortInfo &view, int ms)
{
    QElapsedTimer clock;
    clock.start();
    // Each pass handles events for at most 50 ms, so the loop checks the deadline regularly.
    while (view.Querying() && clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

int Column(QTreeWidget *grid, const QString &caption)
{
    // Finds a column by its header caption and returns -1 when no header has that text.
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->headerItem()->text(c) == caption)
            return c;
    return -1;
}

TEST(SwitchView, ShowsPortsAndTheKnownNodeBehindThem)
{
    SnmpAgent agent(switchmib::SwitchObjects());
    if (!agent.Ok())
        GTEST_SKIP() << agent.Reason().toStdString();
    // A node of the project whose inventory MAC is written another way.
    THostObjectLink link;
    // The link holds the host in the shared list until UnLinkHost below.
    THostObject *host = THostContainerList::Instance().LinkHost(QStringLiteral("10.9.9.56"), &link);
    ASSERT_NE(host, nullptr);
    // Two MACs separated by "; "; the second, written with dashes, matches a client MAC only after
    // normalisation.
    host->PropertyList().SetItems(QStringLiteral("inv_nMAC"), QStringLiteral("aa-bb-cc-dd-ee-ff; 00-11-22-33-44-56"));
    host->PropertyList().SetItems(QStringLiteral("inv_nHost"), QStringLiteral("pc-56"));
    host->PropertyList().SetItems(QStringLiteral("inv_cOtd"), QStringLiteral("IT"));

    TSwithPortInfo view;
    // Refresh stays disabled until an address is typed.
    EXPECT_FALSE(view.RefreshAction()->isEnabled());
    view.AddressBox()->setEditText(agent.Address());
    ASSERT_TRUE(view.RefreshAction()->isEnabled());
    view.RefreshAction()->trigger();
    // The address box is locked while the query runs.
    EXPECT_FALSE(view.AddressBox()->isEnabled());
    WaitWhileQuerying(view, 10000);
    ASSERT_FALSE(view.Querying());
    EXPECT_TRUE(view.AddressBox()->isEnabled());
    // A queried address is added to the box's list.
    EXPECT_GE(view.AddressBox()->findText(agent.Address()), 0);
    EXPECT_TRUE(view.SystemData()->toPlainText().startsWith(QStringLiteral("Операционная система: Test switch")));
    EXPECT_EQ(view.InterfaceGrid()->topLevelItemCount(), 3);
    EXPECT_TRUE(view.PrintAction()->isEnabled());

    QTreeWidget *scheme = view.Scheme();
    ASSERT_EQ(scheme->topLevelItemCount(), 3);
    QTreeWidgetItem *shared = scheme->topLevelItem(2);
    ASSERT_EQ(shared->childCount(), 3);
    const int hostColumn = Column(scheme, QStringLiteral("Имя хоста"));
    const int deptColumn = Column(scheme, QStringLiteral("Отдел"));
    // The first child carries the registered MAC, so it shows the node's name and department; the
    // second child has no known node, so its cells are empty.
    EXPECT_EQ(shared->child(0)->text(hostColumn), QStringLiteral("pc-56"));
    EXPECT_EQ(shared->child(0)->text(deptColumn), QStringLiteral("IT"));
    EXPECT_EQ(shared->child(1)->text(hostColumn), QString());
    // Removes the host from the shared list so later tests do not see it.
    THostContainerList::Instance().UnLinkHost(&link);
}

TEST(SwitchView, GoingAwayDuringAQueryIsSafe)
{
    SilentAgent silent;
    auto view = std::make_unique<TSwithPortInfo>();
    SnmpSettings settings = view->Settings();
    // With a short timeout, the query is still pending when the view is destroyed.
    settings.timeoutMs = 300;
    view->SetSettings(settings);
    view->AddressBox()->setEditText(silent.Address());
    view->Refresh();
    ASSERT_TRUE(view->Querying());
    view.reset();
    QElapsedTimer clock;
    clock.start();
    // Pumps events longer than the timeout, so a late result would be delivered after the view is
    // gone; the test passes if nothing crashes.
    while (clock.elapsed() < 800)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace
