/*
 * Runs the window's ping engine against loopback hosts and checks when it runs and when it rests.
 * SilentResolver gives the pinger a name service whose lookups all return empty answers. The
 * fixture fixes the pause range, and TearDown waits until every pinger worker has freed itself.
 * MapWithHosts adds a map tab of icons bound to addresses and shows it. With the engine off, the
 * map's hosts are listed but the pinger stays suspended. With it on, the pinger runs only while a
 * map tab is active, loopback hosts come online, and the thread monitor lists the ping workers.
 */
#include "EngineTestSupport.h"
#include "MainFormFixture.h"

#include "app/TCommandRules.h"
#include "app/TEditCommands.h"
#include "app/TFindCombo.h"
#include "commands/TViewModeMenus.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "hosts/THostLinkList.h"
#include "hosts/THostObjectLink.h"
#include "hosts/TPingScheduler.h"
#include "hosts/TSPinger.h"
#include "hosts/TSPingerThread.h"
#include "widgets/ThreadMonitor.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QWheelEvent>

#include <functional>

namespace {

// A name service that knows nothing and asks nobody: the resolve workers of these
// tests never reach a real server.
TAdressResolver::Config SilentResolver()
{
    TAdressResolver::Config config;
    config.FirstDnsServer = [] { return QString(); };
    config.Query = [](const QString &, const QString &, bool, int) { return platform::DnsAnswer(); };
    config.SystemLookup = [](const QString &, bool) { return platform::SystemLookupResult(); };
    return config;
}

TGIconObject *AddIcon(TGObjEditor &map, const QString &address, QPoint at, const QString &menu = QString())
{
    auto icon = std::make_unique<TGIconObject>();
    icon->SetCaption(address);
    icon->SetPosition(at);
    icon->SetMenu(menu);
    TGIconObject *object = icon.get();
    // An icon with an empty address gets no host link.
    if (!address.isEmpty()) {
        auto link = std::make_unique<THostObjectLink>(object);
        link->SetAdress(address);
        object->SetDataObject(std::move(link));
    }
    map.GObjects()->Add(std::move(icon));
    return object;
}

THostObjectLink *LinkOf(TAbstractGObject *object)
{
    // This gives nullptr when the data object is not a THostObjectLink. The object itself must not
    // be null.
    return dynamic_cast<THostObjectLink *>(object->DataObject());
}

class EngineInWindow : public MainFormTest
{
protected:
    void SetUp() override
    {
        Form = MakeForm();
        // Both pause bounds are set to 100, so the workers' waits do not vary between runs.
        Form->PingScheduler().Pinger().SetPauseRange(100, 100);
        Form->PingScheduler().Pinger().SetResolverConfig(SilentResolver());
        Form->show();
        Settle();
    }
    void TearDown() override
    {
        // Destroying the form tells the workers to stop. Deferred deletes are delivered by hand on
        // each poll, so finished workers are freed and LiveCount can reach zero within 15000 ms.
        Form.reset();
        // Workers told to stop finish their step and free themselves.
        EXPECT_TRUE(WaitFor([] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return TSPingerThread::LiveCount() == 0;
        }, 15000));
    }

    // A map tab with icons for the given addresses; the editor collects their links
    // when it is shown.
    TGObjEditor *MapWithHosts(const QStringList &addresses)
    {
        Form->NewTab(false);
        TGObjEditor *map = Form->Maps().last();
        // Icons start at x=60 and step 160 to the right (60, 220, 380...), all at y=80, so they do
        // not overlap.
        int x = 60;
        for (const QString &address : addresses) {
            AddIcon(*map, address, QPoint(x, 80));
            x += 160;
        }
        // Showing the map selector and then the map makes this map the active page. That is when
        // the editor collects the icons' links into its host list.
        Form->MapSelectorView();
        Form->ShowMap(map, true);
        return map;
    }

    std::unique_ptr<TKorvaneMainForm> Form;
};

} // namespace

TEST_F(EngineInWindow, SwitchedOffTheEngineStaysSuspendedOnAMapTab)
{
    // Window tests start with the engine off unless an EngineOn guard is in scope.
    ASSERT_FALSE(TKorvaneMainForm::PingEngineEnabled()) << "window tests start with the engine off";
    TGObjEditor *map = MapWithHosts({QStringLiteral("127.0.0.2")});
    EXPECT_EQ(Form->PingScheduler().ActiveHostList(), map->HostList()) << "the map is still the active one";
    // Waits a little over a second, so any start the scheduler might make has had time to happen.
    QTest::qWait(1300);
    EXPECT_TRUE(Form->PingScheduler().Pinger().Suspended());
    EXPECT_EQ(Form->PingScheduler().Pinger().PingThreadCount(), 0);
}

TEST_F(EngineInWindow, RunsOnlyWhileAMapTabIsActiveAndLoopbackIconsComeOnline)
{
    // Skipped, with the reason as the message, where ICMP pinging is not possible on this machine.
    if (!TSPinger::IcmpProblem().isEmpty())
        GTEST_SKIP() << TSPinger::IcmpProblem().toStdString();
    EngineOn on;
    TGObjEditor *map = MapWithHosts({QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")});
    ASSERT_EQ(map->HostList()->Count(), 2);
    TSPinger &pinger = Form->PingScheduler().Pinger();
    ASSERT_TRUE(WaitFor([&] { return !pinger.Suspended() && pinger.PingThreadCount() > 0; }, 1500));
    // Once running, the pinger has 20 workers of each kind while only two hosts are listed.
    EXPECT_EQ(pinger.PingThreadCount(), 20);
    EXPECT_EQ(pinger.ResolvThreadCount(), 20);
    EXPECT_EQ(pinger.InfoThreadCount(), 20);

    int refreshes = 0;
    // Counts StatusBarRefreshed signals. The lambda captures refreshes by reference, which stays
    // valid while the test body runs.
    QObject::connect(Form.get(), &TKorvaneMainForm::StatusBarRefreshed, [&refreshes] { ++refreshes; });
    TAbstractGObject *first = map->GObjects()->Items(0);
    TAbstractGObject *second = map->GObjects()->Items(1);
    EXPECT_TRUE(WaitFor([&] { return LinkOf(first)->OnLine() && LinkOf(second)->OnLine(); }, 8000));
    Settle(120);
    EXPECT_GT(refreshes, 0) << "results refresh the status bar";

    // The thread monitor lists every ping worker; its command waits until it closes.
    QAction *monitor = Form->PublicAction(QStringLiteral("thMonitorShow"));
    ASSERT_TRUE(monitor->isEnabled());
    monitor->trigger();
    TThreadMonitor *window = Form->ThreadMonitorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Активные потоки"));
    // While the monitor window is open its command stays off. It comes back only after the window
    // closes and events have settled.
    EXPECT_FALSE(monitor->isEnabled());
    window->Refresh();
    EXPECT_EQ(window->WorkerList()->topLevelItemCount(), 20);
    EXPECT_TRUE(window->WorkerList()->topLevelItem(0)->text(0).startsWith(QStringLiteral("Поток пингования - $")));
    window->close();
    Settle();
    EXPECT_TRUE(monitor->isEnabled());
    EXPECT_EQ(Form->ThreadMonitorWindow(), nullptr);

    // Another page: no host is handed out at once, and the engine rests within a tick.
    Form->MapSelectorView();
    // Leaving the map clears the active host list at once, while the pinger itself may take a
    // while to suspend.
    EXPECT_EQ(Form->PingScheduler().ActiveHostList(), nullptr);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(WaitFor([&] { return pinger.Suspended(); }, 1500));
    // Suspension must come within 1100 ms of leaving the map.
    EXPECT_LE(clock.elapsed(), 1100);

    // Back on the map the engine runs again and keeps watching its hosts.
    Form->ShowMap(map, true);
    EXPECT_EQ(Form->PingScheduler().ActiveHostList(), map->HostList());
    EXPECT_TRUE(WaitFor([&] { return !pinger.Suspended(); }, 1500));
    // A growing sent-packet count shows the pinger works on the first host again after coming
    // back.
    const quint32 sent = LinkOf(first)->SentPack();
    EXPECT_TRUE(WaitFor([&] { return LinkOf(first)->SentPack() > sent; }, 8000));
}
