/*
 * Runs the real ping engine in worker threads and checks what reaches the main thread.
 * TestReceiver acts as the owner of a TSPinger, handing out one job and recording each message
 * code. MonitoredMap instead drives a TPingScheduler over a link list, as an active map would.
 * Tests skip when ICMP or a test network namespace is unavailable, and each ends by draining
 * workers, since stopped workers free themselves through deferred deletion and LiveCount must
 * reach zero.
 */
#include "HostTestSupport.h"
#include "TestNetns.h"
#include "core/TSConf.h"
#include "core/TValueList.h"
#include "hosts/HostJobRecords.h"
#include "hosts/THostLinkList.h"
#include "hosts/THostObject.h"
#include "hosts/THostObjectLink.h"
#include "hosts/TPingScheduler.h"
#include "hosts/TSPinger.h"
#include "hosts/TSPingerThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Polls done, delivering queued events for up to 20 ms and sleeping 5 ms between checks. It
// returns false only once more than ms have passed with done still false.
bool WaitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        // Worker messages reach the receiver through the main thread's event queue, so they must
        // be processed here.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Lets every worker told to stop finish and free itself.
void DrainWorkers()
{
    WaitFor([] {
        // Deferred deletions are sent explicitly, because stopping workers free themselves this
        // way.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return TSPingerThread::LiveCount() == 0;
    }, 15000);
    // Fails the test if any workers are still alive after 15 s.
    EXPECT_EQ(TSPingerThread::LiveCount(), 0);
}

// Records every message; hands out one ping job for the given address.
class TestReceiver : public TSPingerOwner
{
public:
    int PingMessage(TPingData *Data, int Code) override
    {
        // Every callback must arrive on the main thread, not on a worker's.
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        codes.push_back(Code);
        // Gives out the target only once; returning 1 reports that a job was handed over.
        if (Code == kRequest && !handedOut && !target.isEmpty()) {
            handedOut = true;
            Data->IP = target;
            return 1;
        }
        if (Code == kResult) {
            result = *Data;
            results++;
        }
        // Results and failures are acknowledged with 1, and every other code gets 0.
        return Code == kResult || Code == kFailure ? 1 : 0;
    }
    int ResolveMessage(TAdressResolvData *, int Code) override
    {
        resolveRequests += Code == kRequest;
        // Returning 0 gives the resolver workers no job, so they keep asking.
        return 0;
    }
    int InfoMessage(THostInfoData *, int Code) override
    {
        infoRequests += Code == kRequest;
        return 0;
    }
    // An empty target means no ping job is ever handed out.
    QString target;
    bool handedOut = false;
    std::vector<int> codes;
    TPingData result;
    int results = 0;
    int resolveRequests = 0;
    int infoRequests = 0;
};

TEST(PingEngine, HandOverOfOnePingJob)
{
    if (!TSPinger::IcmpProblem().isEmpty())
        GTEST_SKIP() << TSPinger::IcmpProblem().toStdString();
    {
        // Declared before the pinger so that it outlives the pinger.
        TestReceiver receiver;
        receiver.target = QStringLiteral("127.0.0.2");
        TSPinger pinger(&receiver, false);
        pinger.SetPauseRange(20, 10);
        // With one ping worker, the message order is that of a single job.
        pinger.SetPingThreadCount(1);
        ASSERT_TRUE(WaitFor([&] { return receiver.results == 1; }, 10000));
        EXPECT_TRUE(receiver.result.Online);
        EXPECT_LT(receiver.result.TimeOut, 1000u);
        // Idle once at start, then: request, echo starts, idle, result.
        const std::vector<int> expected = {5, 1, 4, 5, 2};
        ASSERT_GE(receiver.codes.size(), expected.size());
        // Only the first five codes are compared, since later idle messages may follow.
        EXPECT_EQ(std::vector<int>(receiver.codes.begin(), receiver.codes.begin() + 5), expected);
    }
    // The pinger was destroyed at the closing brace, and its workers now finish.
    DrainWorkers();
}

TEST(PingEngine, ThreadCountsGrowShrinkAndSuspend)
{
    // Declared outside the block so it outlives the pinger, whose workers still message it.
    TestReceiver receiver;
    {
        TSPinger pinger(&receiver, false);
        pinger.SetPauseRange(50, 10);
        pinger.SetPingThreadCount(20);
        pinger.SetResolvThreadCount(20);
        pinger.SetInfoThreadCount(3);
        EXPECT_EQ(pinger.PingThreadCount(), 20);
        // 20 ping, 20 resolve and 3 info workers.
        EXPECT_EQ(TSPingerThread::LiveCount(), 43);
        pinger.SetPingThreadCount(20);
        EXPECT_EQ(TSPingerThread::LiveCount(), 43) << "the same count changes nothing";
        pinger.SetPingThreadCount(5);
        // The new count is reported at once, while the surplus workers end later.
        EXPECT_EQ(pinger.PingThreadCount(), 5);
        EXPECT_TRUE(WaitFor([] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // 43 - 15 = 28 once the surplus ping workers have freed themselves.
            return TSPingerThread::LiveCount() == 28;
        }, 10000)) << "the last 15 end and free themselves";

        // Resolve requests keep coming because the receiver never hands out a resolve job.
        ASSERT_TRUE(WaitFor([&] { return receiver.resolveRequests > 20; }, 10000));
        pinger.SetSuspended(true);
        WaitFor([] { return false; }, 300); // requests already on their way arrive
        const int before = receiver.resolveRequests;
        WaitFor([] { return false; }, 400);
        EXPECT_EQ(receiver.resolveRequests, before) << "suspended workers ask nothing";
        pinger.SetSuspended(false);
        // Resuming must bring new requests.
        EXPECT_TRUE(WaitFor([&] { return receiver.resolveRequests > before; }, 5000));
    }
    DrainWorkers();
}

// Links to the given addresses on an active map driven by a scheduler.
struct MonitoredMap
{
    explicit MonitoredMap(const QStringList &addresses)
    {
        for (const QString &address : addresses) {
            // The vector owns the links, and the list holds raw pointers to them.
            links.push_back(std::make_unique<THostObjectLink>());
            links.back()->SetAdress(address);
            list.Add(links.back().get());
        }
        scheduler = std::make_unique<TPingScheduler>();
        scheduler->Pinger().SetPauseRange(100, 100);
        scheduler->SetThreadCounts(3, 0, 0); // no name service: tests never ask a real one
        scheduler->SetActiveMap(&list);
        // One tick starts the scheduler on the active map.
        scheduler->Timer1Tick();
    }
    ~MonitoredMap()
    {
        // Reset explicitly so the workers are told to stop before draining waits for them; the
        // list and links are destroyed only afterwards.
        scheduler.reset();
        DrainWorkers();
    }
    std::vector<std::unique_ptr<THostObjectLink>> links;
    THostLinkList list;
    std::unique_ptr<TPingScheduler> scheduler;
};

TEST(PingEngine, LoopbackHostsTurnOnlineAndTheMonitorListsTheWorkers)
{
    if (!TSPinger::IcmpProblem().isEmpty())
        GTEST_SKIP() << TSPinger::IcmpProblem().toStdString();
    MonitoredMap map({QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")});
    EXPECT_TRUE(WaitFor([&] {
        for (const auto &link : map.links)
            if (!link->OnLine())
                return false;
        return true;
    }, 10000));
    // One monitor entry for each of the three ping workers set in SetThreadCounts.
    EXPECT_EQ(map.scheduler->ThreadMonitor().size(), 3);
    // No packet was lost on loopback.
    EXPECT_EQ(map.links[0]->BasePropertyList().Items(QStringLiteral("BadPacketPt")), QStringLiteral("0%"));
}

TEST(PingEngine, NodeWhoseLinkIsCutGoesOffline)
{
    if (!TSPinger::IcmpProblem().isEmpty())
        GTEST_SKIP() << TSPinger::IcmpProblem().toStdString();
    testsupport::TestNetns ns;
    if (!ns.Ok())
        GTEST_SKIP() << ns.Reason().toStdString();
    // A reachable peer and an address that no one holds.
    MonitoredMap map({ns.PeerIp(), ns.AbsentIp()});
    ASSERT_TRUE(WaitFor([&] { return map.links[0]->OnLine(); }, 10000));
    // Let the address nobody holds get a result too: it never comes online.
    EXPECT_TRUE(WaitFor([&] { return map.links[1]->SentPack() > 0; }, 15000));
    EXPECT_FALSE(map.links[1]->OnLine());
    // The offline check below depends on the cut succeeding.
    ASSERT_TRUE(ns.Cut());
    // A lost echo waits 3 s; the host goes offline on the first loss more than
    // 3 s after its last answer.
    EXPECT_TRUE(WaitFor([&] { return !map.links[0]->OnLine(); }, 15000));
}

TEST(PingEngine, InformationWorkerAsksTheUserCommand)
{
    FakeClock clock(10000000); // long after boot: the host is due for a probe at once
    const QString ip = QStringLiteral("127.0.0.9");
    std::vector<std::unique_ptr<THostObjectLink>> links;
    links.push_back(std::make_unique<THostObjectLink>());
    links.back()->SetAdress(ip);
    // Online, as a ping result would make it.
    TPingData ping;
    ping.IP = ip;
    ping.Online = true;
    // Updates the host directly instead of going through the registry's ping path.
    links.back()->Host()->UpdatePingDataFrom(ping);
    THostLinkList list;
    list.Add(links.back().get());
    {
        TPingScheduler scheduler;
        scheduler.Pinger().SetPauseRange(20, 10);
        TSConf::Instance().SetValue(QStringLiteral("UserEnumCommand"),
                                    QStringLiteral("/bin/sh -c 'echo ivanov; echo \"u$1\"' sh"));
        // Only one information worker runs, with no ping or resolve workers.
        scheduler.SetThreadCounts(0, 0, 1);
        scheduler.SetActiveMap(&list);
        scheduler.Timer1Tick();
        // A nonzero update time marks the probe as done.
        EXPECT_TRUE(WaitFor([&] { return links[0]->LastInfoUpdateTime() != 0; }, 10000));
        EXPECT_EQ(links[0]->BasePropertyList().Items(QStringLiteral("adUsers")), QStringLiteral("ivanov, u127.0.0.9"));
        EXPECT_EQ(links[0]->BasePropertyList().Items(QStringLiteral("adUsersCount")), QStringLiteral("2"));
    }
    // Cleared so that later tests do not run the command.
    TSConf::Instance().SetValue(QStringLiteral("UserEnumCommand"), QString());
    DrainWorkers();
}

} // namespace
