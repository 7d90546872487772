/*
 * Tests TPingScheduler, which hands ping, resolve and host-information jobs from the active map's
 * host list to workers and applies the results that come back. Each test drives PingMessage,
 * ResolveMessage and InfoMessage with request, result and failure codes under a FakeClock. A
 * return of 1 means a job was handed out or a result was taken in, and 0 means nothing was done.
 * The tests check four things: the in-flight pools that keep one IP to one job per kind, the due
 * intervals measured from the last applied result, a wrap of the 32-bit millisecond counter, and
 * the cursor that sweeps the list. A last test checks the monitor entries kept for each ping
 * worker.
 */
#include "HostTestSupport.h"
#include "hosts/HostJobRecords.h"
#include "hosts/THostContainerList.h"
#include "hosts/THostLinkList.h"
#include "hosts/THostObjectLink.h"
#include "hosts/TPingScheduler.h"
#include "hosts/TSPinger.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The codes come from TSPingerOwner, so the test sends the same values the workers send. Here
// kRequest asks for a job, kResult returns a finished one and kFailure returns a failed one.
constexpr int kRequest = TSPingerOwner::kRequest;
constexpr int kResult = TSPingerOwner::kResult;
constexpr int kFailure = TSPingerOwner::kFailure;

// The active map's host list over freshly bound links.
struct ActiveMap
{
    // Each link lives on the heap behind a unique_ptr, so the pointers given to list stay valid
    // when the vector grows. Each test declares the map before the scheduler, so the scheduler is
    // destroyed first and never holds a dangling list.
    explicit ActiveMap(const QStringList &addresses)
    {
        for (const QString &address : addresses) {
            links.push_back(std::make_unique<THostObjectLink>());
            links.back()->SetAdress(address);
            list.Add(links.back().get());
        }
    }
    std::vector<std::unique_ptr<THostObjectLink>> links;
    THostLinkList list;
};

// With no map set, every message kind gets 0 for each code from 1 to 5, whatever job data it
// carries.
TEST(PingScheduler, WithoutAnActiveMapEveryMessageIsAnsweredZero)
{
    TPingScheduler scheduler;
    TPingData ping;
    TAdressResolvData resolve;
    THostInfoData info;
    for (int code = 1; code <= 5; ++code) {
        EXPECT_EQ(scheduler.PingMessage(&ping, code), 0) << code;
        EXPECT_EQ(scheduler.ResolveMessage(&resolve, code), 0) << code;
        EXPECT_EQ(scheduler.InfoMessage(&info, code), 0) << code;
    }
    // A map with no hosts counts as set but still yields no job.
    ActiveMap empty({});
    scheduler.SetActiveMap(&empty.list);
    EXPECT_EQ(scheduler.PingMessage(&ping, kRequest), 0) << "an empty host list is no work either";

    // Timer1Tick leaves the pinger running while any map is set, even this empty one. It suspends
    // the pinger once the map is cleared to nullptr.
    scheduler.Timer1Tick();
    EXPECT_FALSE(scheduler.Pinger().Suspended());
    scheduler.SetActiveMap(nullptr);
    scheduler.Timer1Tick();
    EXPECT_TRUE(scheduler.Pinger().Suspended());
}

// Traces one host through a full cycle. The host is handed out at 1000000, its result is applied
// at 1000500, and it falls due again only once more than 3000 ms have passed since that result.
TEST(PingScheduler, OneHostIsPingedByOneWorkerAtATime)
{
    FakeClock clock(1000000);
    const QString ip = QStringLiteral("10.78.0.1");
    ActiveMap map({ip});
    TPingScheduler scheduler;
    scheduler.SetActiveMap(&map.list);
    TPingData first, second;

    // With a single host the cursor wraps back to 0. The IP stays in the ping pool until its
    // result or failure returns.
    ASSERT_EQ(scheduler.PingMessage(&first, kRequest), 1);
    EXPECT_EQ(first.IP, ip);
    EXPECT_EQ(scheduler.PingCursor(), 0) << "the cursor wraps to 0 with one host";
    EXPECT_EQ(scheduler.PingPool(), QStringList{ip});
    EXPECT_EQ(scheduler.PingMessage(&second, kRequest), 0) << "in flight";

    clock.Advance(500);
    first.Online = true;
    first.TimeOut = 2;
    // Applying the result returns 1, frees the pool entry and puts Online onto the link. It also
    // counts the one sent packet checked further down.
    EXPECT_EQ(scheduler.PingMessage(&first, kResult), 1);
    EXPECT_TRUE(scheduler.PingPool().isEmpty());
    EXPECT_TRUE(map.links[0]->OnLine());

    // Time counts from the applied result at 1000500. At +3000 the host is still not due and at
    // +3001 it is, so the interval must be strictly more than 3000 ms.
    clock.Advance(1); // applied 1 ms ago
    EXPECT_EQ(scheduler.PingMessage(&second, kRequest), 0);
    clock.Advance(2999); // exactly 3000 ms
    EXPECT_EQ(scheduler.PingMessage(&second, kRequest), 0);
    clock.Advance(1);
    EXPECT_EQ(scheduler.PingMessage(&second, kRequest), 1);
    // A failure also returns 1 and frees the pool entry, but SentPack keeps the 1 from the earlier
    // result.
    EXPECT_EQ(scheduler.PingMessage(&second, kFailure), 1);
    EXPECT_TRUE(scheduler.PingPool().isEmpty());
    EXPECT_EQ(map.links[0]->SentPack(), 1u) << "a failure updates nothing";
}

TEST(PingScheduler, PingDueRulesAcrossTheWrapAndForTheSameTick)
{
    // Starts 0x100 = 256 ms before the 32-bit millisecond counter wraps.
    FakeClock clock(0xFFFFFF00u);
    ActiveMap map({QStringLiteral("10.78.0.2")});
    TPingScheduler scheduler;
    scheduler.SetActiveMap(&map.list);
    TPingData job;
    ASSERT_EQ(scheduler.PingMessage(&job, kRequest), 1);
    ASSERT_EQ(scheduler.PingMessage(&job, kResult), 1);
    // Asked in the same tick as the result, the host is handed out at once, so a zero difference
    // is not treated as an unfinished interval.
    EXPECT_EQ(scheduler.PingMessage(&job, kRequest), 1) << "a difference of exactly 0 is due";
    ASSERT_EQ(scheduler.PingMessage(&job, kResult), 1);
    // The 256 ms up to the wrap plus 0xB00 = 2816 ms after it make 3072 ms, just over the 3000 ms
    // interval.
    clock.Set(0x00000B00u); // 3072 ms later, past the wrap
    EXPECT_EQ(scheduler.PingMessage(&job, kRequest), 1);
}

// A host whose address is a name rather than an IP is never given a ping or information job,
// however often one is asked for.
TEST(PingScheduler, HostWithoutIPIsNeverPingedNorProbed)
{
    FakeClock clock(10000000);
    ActiveMap map({UniqueName("unresolved")});
    TPingScheduler scheduler;
    scheduler.SetActiveMap(&map.list);
    TPingData ping;
    THostInfoData info;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(scheduler.PingMessage(&ping, kRequest), 0);
        EXPECT_EQ(scheduler.InfoMessage(&info, kRequest), 0);
    }
}

// A resolve job falls due again after more than 25000 ms, and an information job after more than
// 180000 ms. Both count from when the result was applied, and each kind keeps its own pool.
TEST(PingScheduler, ResolveAndInformationDueRules)
{
    FakeClock clock(30000000);
    const QString ip = QStringLiteral("10.78.0.3");
    ActiveMap map({ip});
    map.links[0]->SetInDNS(true);
    TPingScheduler scheduler;
    // The second argument becomes the DNServer of each resolve job, and the link's InDNS flag
    // becomes HasDNSRecord.
    scheduler.SetActiveMap(&map.list, QStringLiteral("127.0.0.1:5353"));

    TAdressResolvData resolve;
    ASSERT_EQ(scheduler.ResolveMessage(&resolve, kRequest), 1);
    EXPECT_EQ(resolve.Adress, ip);
    EXPECT_TRUE(resolve.HasDNSRecord);
    EXPECT_EQ(resolve.DNServer, QStringLiteral("127.0.0.1:5353"));
    EXPECT_EQ(scheduler.ResolveMessage(&resolve, kRequest), 0) << "in flight";
    resolve.IP = ip;
    resolve.Hostname = QStringLiteral("pc3");
    ASSERT_EQ(scheduler.ResolveMessage(&resolve, kResult), 1);
    EXPECT_TRUE(scheduler.ResolvePool().isEmpty());
    EXPECT_EQ(map.links[0]->HostHame(), QStringLiteral("pc3"));
    clock.Advance(25000);
    EXPECT_EQ(scheduler.ResolveMessage(&resolve, kRequest), 0);
    clock.Advance(1);
    // This resolve job stays in flight. The information job below is still handed out, since it
    // has a pool of its own.
    EXPECT_EQ(scheduler.ResolveMessage(&resolve, kRequest), 1);

    THostInfoData info;
    ASSERT_EQ(scheduler.InfoMessage(&info, kRequest), 1);
    EXPECT_EQ(info.IP, ip);
    EXPECT_EQ(info.HostName, QStringLiteral("pc3"));
    EXPECT_EQ(info.Address, ip);
    // OnLine is false because no ping result was ever applied to this link.
    EXPECT_FALSE(info.OnLine);
    EXPECT_EQ(scheduler.InfoPool(), QStringList{ip});
    EXPECT_EQ(scheduler.InfoMessage(&info, kRequest), 0);
    ASSERT_EQ(scheduler.InfoMessage(&info, kResult), 1);
    clock.Advance(180000);
    EXPECT_EQ(scheduler.InfoMessage(&info, kRequest), 0);
    clock.Advance(1);
    EXPECT_EQ(scheduler.InfoMessage(&info, kRequest), 1);
}

TEST(PingScheduler, WrappedClockHandsOutResolveAndInformationAtOnce)
{
    // The two results are applied with no request made, which stamps the host at 0xFFFFF000. After
    // the counter wraps to 1000, those stamps lie ahead of the clock.
    FakeClock clock(0xFFFFF000u);
    ActiveMap map({UniqueName("wrapped")}); // a name: no IP
    TPingScheduler scheduler;
    scheduler.SetActiveMap(&map.list);
    THostInfoData info;
    info.Address = map.links[0]->Adress();
    TAdressResolvData resolve;
    resolve.Adress = map.links[0]->Adress();
    // Results stamp the host with the time before the wrap.
    ASSERT_EQ(scheduler.InfoMessage(&info, kResult), 1);
    ASSERT_EQ(scheduler.ResolveMessage(&resolve, kResult), 1);
    clock.Set(1000); // the counter wrapped: the stamps lie in the future
    // A stamp ahead of the clock makes the job due at once. This overrides both the no-IP rule and
    // the in-flight pool, so the same host is handed out twice in a row.
    EXPECT_EQ(scheduler.InfoMessage(&info, kRequest), 1) << "even without an IP";
    EXPECT_EQ(scheduler.InfoMessage(&info, kRequest), 1) << "without looking at the pool";
    EXPECT_EQ(scheduler.ResolveMessage(&resolve, kRequest), 1);
    EXPECT_EQ(scheduler.ResolveMessage(&resolve, kRequest), 1);
}

TEST(PingScheduler, CursorSweepsTheListAndSharedIPsStayOneJob)
{
    FakeClock clock(5000000);
    ActiveMap map({QStringLiteral("10.78.1.1"), QStringLiteral("10.78.1.2"), QStringLiteral("10.78.1.1")});
    TPingScheduler scheduler;
    scheduler.SetActiveMap(&map.list);
    QStringList handed;
    for (int i = 0; i < 6; ++i) {
        TPingData job;
        if (scheduler.PingMessage(&job, kRequest) == 1)
            handed << job.IP;
    }
    EXPECT_EQ(handed, QStringList({"10.78.1.2", "10.78.1.1"})) << "the first request looks at index 1";
}

// Clearing the map while a ping is out makes its result return 0 and leaves the link untouched.
// The pool entry is still removed, so the host can be handed out again once the map is back.
TEST(PingScheduler, ResultArrivingWithoutActiveMapFreesItsPoolEntry)
{
    FakeClock clock(5000000);
    ActiveMap map({QStringLiteral("10.78.2.1")});
    TPingScheduler scheduler;
    scheduler.SetActiveMap(&map.list);
    TPingData job;
    ASSERT_EQ(scheduler.PingMessage(&job, kRequest), 1);
    scheduler.SetActiveMap(nullptr); // the user switched to another tab
    job.Online = true;
    EXPECT_EQ(scheduler.PingMessage(&job, kResult), 0);
    EXPECT_EQ(map.links[0]->SentPack(), 0u) << "the result itself is dropped";
    scheduler.SetActiveMap(&map.list);
    clock.Advance(5000);
    EXPECT_EQ(scheduler.PingMessage(&job, kRequest), 1) << "the host is not stuck in flight";
}

// Each kIdle or kEchoStart adds or updates one monitor entry per worker, keyed by MonitorKey of
// the job pointer. Idle records Started as 0, and echo start records the clock, here 4242.
TEST(PingScheduler, MonitorCodesTrackEachPingWorker)
{
    FakeClock clock(4242);
    ActiveMap map({QStringLiteral("10.78.3.1")});
    TPingScheduler scheduler;
    scheduler.SetActiveMap(&map.list);
    TPingData a, b;
    scheduler.PingMessage(&a, TSPingerOwner::kIdle);
    scheduler.PingMessage(&b, TSPingerOwner::kEchoStart);
    ASSERT_EQ(scheduler.ThreadMonitor().size(), 2);
    EXPECT_EQ(scheduler.ThreadMonitor()[0].Key, TPingScheduler::MonitorKey(&a));
    EXPECT_EQ(scheduler.ThreadMonitor()[0].Started, 0u);
    EXPECT_EQ(scheduler.ThreadMonitor()[1].Started, 4242u);
    scheduler.PingMessage(&b, TSPingerOwner::kIdle);
    EXPECT_EQ(scheduler.ThreadMonitor()[1].Started, 0u);
    // The key is fixed text, a dollar sign and the pointer in upper-case hexadecimal. 0xAB is
    // padded to 00AB, while 0x1F2E3D4C shows all eight digits.
    EXPECT_EQ(TPingScheduler::MonitorKey(reinterpret_cast<void *>(0xAB)), QStringLiteral("Поток пингования - $00AB"));
    EXPECT_EQ(TPingScheduler::MonitorKey(reinterpret_cast<void *>(0x1F2E3D4C)),
              QStringLiteral("Поток пингования - $1F2E3D4C"));
}

} // namespace
