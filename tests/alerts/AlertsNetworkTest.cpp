#include "AlertsTestSupport.h"
#include "DBusSession.h"
#include "TestNetns.h"

#include "alerts/TAlertCenter.h"
#include "alerts/TDesktopNotifier.h"
#include "alerts/THistoryReader.h"
#include "alerts/THistoryStore.h"
#include "hosts/HostJobRecords.h"
#include "hosts/THostLinkList.h"
#include "hosts/THostObjectLink.h"
#include "hosts/TPingScheduler.h"
#include "hosts/TSPinger.h"
#include "hosts/TSPingerThread.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// One node of the test's namespace on an active map, pinged by the engine.
struct WatchedNode
{
    // The single link is placed in a list that becomes the scheduler's active map, with one thread
    // and equal lower and upper pause bounds of 100.
    explicit WatchedNode(const QString &address)
    {
        link.SetAdress(address);
        list.Add(&link);
        scheduler = std::make_unique<TPingScheduler>();
        scheduler->Pinger().SetPauseRange(100, 100);
        scheduler->SetThreadCounts(1, 0, 0);
        scheduler->SetActiveMap(&list);
        scheduler->Timer1Tick();
    }
    ~WatchedNode()
    {
        // The scheduler is destroyed explicitly so the wait runs while the link and list still
        // exist. Deferred deletions are delivered by hand until no pinger thread is left, for up
        // to 15 s.
        scheduler.reset();
        WaitFor([] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return TSPingerThread::LiveCount() == 0;
        }, 15000);
    }
    THostObjectLink link;
    THostLinkList list;
    std::unique_ptr<TPingScheduler> scheduler;
};

} // namespace

// Pull the cable of a node: after three misses the desktop is told once; when it
// answers again it is told that too, and the history keeps the outage.
TEST(AlertsOnTheNetwork, CutLinkNotifiesOnceThenUpAndTheHistoryKeepsTheOutage)
{
    // Missing ICMP rights skip the test, with the reason shown, instead of failing it.
    if (!TSPinger::IcmpProblem().isEmpty())
        GTEST_SKIP() << TSPinger::IcmpProblem().toStdString();
    testsupport::TestNetns ns;
    if (!ns.Ok())
        GTEST_SKIP() << ns.Reason().toStdString();
    // Unlike ICMP and the namespace, a bus that will not start is a failure.
    TDBusSession bus;
    ASSERT_TRUE(bus.Ok()) << bus.Reason().toStdString();
    // Private connections are closed before the bus goes away.
    struct TClose
    {
        // TClose is declared after bus, so it is destroyed first: both named connections are
        // dropped while the daemon still runs.
        ~TClose()
        {
            for (const char *name : {"alerts-test-service", "alerts-test-program"})
                QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
        }
    } close;
    QDBusConnection service = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("alerts-test-service"));
    ASSERT_TRUE(service.isConnected());
    TNotificationReceiver receiver;
    // The standard name and path let the notifier, on its own connection, reach the receiver as if
    // it were the desktop's service.
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &receiver,
                                       QDBusConnection::ExportAllSlots));
    TDesktopNotifier notifier(QDBusConnection::connectToBus(bus.Address(), QStringLiteral("alerts-test-program")));

    QTemporaryDir dir;
    THistoryStore history(dir.filePath(QStringLiteral("history.sqlite")), 30, 200);
    TAlertCenter center(nullptr, 300, 5000);
    TAlertSettings settings;
    settings.DownAfter = 3;
    center.SetSettings(settings);
    center.SetSink(&notifier);
    // Every transition is written to history, which the outage check at the end reads back.
    QObject::connect(&center, &TAlertCenter::Transition, [&](const TNodeTransition &c) { history.RecordTransition(c); });

    WatchedNode node(ns.PeerIp());
    int misses = 0;
    // misses counts consecutive misses and is reset by any answer. It serves only the checks and
    // their failure messages.
    node.scheduler->SetOnPingResult([&](const TPingData &ping) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        misses = ping.Online ? 0 : misses + 1;
        center.OnPingResult(ping.IP, ping.Online, now);
        history.RecordPing(ping.IP, ping.Online, ping.TimeOut, now);
    });
    // The test waits until the node is known to be up, so the cut produces a change from up to
    // down.
    ASSERT_TRUE(WaitFor([&] { return center.Tracker().State(ns.PeerIp()) == TDownTracker::nsUp; }, 15000));

    // The time is taken before the cut, so a correct outage cannot start earlier than cutAt.
    const qint64 cutAt = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(ns.Cut());
    // The 45 s allow for three misses plus the batching hold before the notice is shown.
    ASSERT_TRUE(WaitFor([&] { return !receiver.Received.isEmpty(); }, 45000)) << "misses: " << misses;
    EXPECT_GE(misses, 3);
    EXPECT_FALSE(node.link.OnLine()) << "the grey icon came with the first misses";
    EXPECT_EQ(receiver.Received[0].first, QStringLiteral("Узел не отвечает"));
    EXPECT_EQ(receiver.Received[0].second, ns.PeerIp());
    const int missesAtAlert = misses;
    // The wait's result is ignored: if two more misses do not come within 15 s, the count is
    // checked anyway.
    WaitFor([&] { return misses >= missesAtAlert + 2; }, 15000);
    EXPECT_EQ(receiver.Received.size(), 1) << "more misses say nothing more";

    ASSERT_TRUE(ns.Restore());
    ASSERT_TRUE(WaitFor([&] { return receiver.Received.size() >= 2; }, 30000));
    EXPECT_EQ(receiver.Received[1].first, QStringLiteral("Узел снова в сети"));
    EXPECT_EQ(receiver.Received.size(), 2);

    // The data is flushed so that a separate reader on the same file sees it. The query window
    // opens 1 s before the cut.
    history.Flush();
    const QVector<TOutage> outages =
        THistoryReader(history.File()).Outages(ns.PeerIp(), cutAt - 1000, QDateTime::currentMSecsSinceEpoch());
    ASSERT_EQ(outages.size(), 1);
    EXPECT_GE(outages[0].StartMs, cutAt);
    EXPECT_GT(outages[0].EndMs, outages[0].StartMs);
}

// korvanectl monitor --down-after prints the same changes, one line each.
TEST(AlertsOnTheNetwork, MonitorPrintsDownAndUpLines)
{
    if (!TSPinger::IcmpProblem().isEmpty())
        GTEST_SKIP() << TSPinger::IcmpProblem().toStdString();
    testsupport::TestNetns ns;
    if (!ns.Ok())
        GTEST_SKIP() << ns.Reason().toStdString();
    QProcess bad;
    // A down-after of 0 is refused with exit code 2 and a message on stderr that names the option.
    bad.start(QStringLiteral(KORVANECTL_PATH), {"monitor", "--down-after", "0", ns.PeerIp()});
    ASSERT_TRUE(bad.waitForFinished(10000));
    EXPECT_EQ(bad.exitCode(), 2);
    EXPECT_TRUE(bad.readAllStandardError().contains("--down-after"));

    QProcess monitor;
    // AbsentIp never answers, so its down line comes first without any cut. The 90 s limit bounds
    // the run if terminate is never reached.
    monitor.start(QStringLiteral(KORVANECTL_PATH), {"monitor", "--no-resolve", "--no-info", "--down-after", "2",
                                                    "--seconds", "90", ns.PeerIp(), ns.AbsentIp()});
    ASSERT_TRUE(monitor.waitForStarted(5000));
    QString out;
    // Output builds up in out across calls, so lines read while waiting for one line still count
    // for later checks.
    const auto saw = [&](const QString &line) {
        return WaitFor([&] {
            out += QString::fromUtf8(monitor.readAllStandardOutput());
            return out.contains(line);
        }, 40000);
    };
    EXPECT_TRUE(saw(ns.AbsentIp() + QStringLiteral("\tdown\t"))) << out.toStdString();
    ASSERT_TRUE(ns.Cut());
    EXPECT_TRUE(saw(ns.PeerIp() + QStringLiteral("\tdown\t"))) << out.toStdString();
    ASSERT_TRUE(ns.Restore());
    EXPECT_TRUE(saw(ns.PeerIp() + QStringLiteral("\tup\t"))) << out.toStdString();
    monitor.terminate();
    monitor.waitForFinished(10000);
    // Exactly three lines are expected: absent down, peer down and peer up.
    EXPECT_EQ(out.count(QLatin1Char('\n')), 3) << "one line per change, nothing else: " << out.toStdString();
}
