// The main thread's share of the ping engine: what one worker message costs the
// window as the active map grows, and what a big monitored map takes in memory.
#include "gobjects/TGIconObject.h"
#include "hosts/HostJobRecords.h"
#include "hosts/THostContainerList.h"
#include "hosts/THostLinkList.h"
#include "hosts/THostObjectLink.h"
#include "hosts/TPingScheduler.h"
#include "platform/TickCount.h"

#include <QGuiApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace {

quint32 gNow = 1000000;
quint32 FakeNow() { return gNow; }

QString Ip(int i, int base)
{
    return QStringLiteral("10.%1.%2.%3").arg(base + (i >> 16)).arg((i >> 8) & 0xFF).arg(i & 0xFF);
}

// n hosts on an active map, bound through links; built once per size.
struct Map
{
    explicit Map(int n)
    {
        static int generation = 0;
        const int base = 16 * ++generation; // every map its own addresses
        for (int i = 0; i < n; ++i) {
            links.push_back(std::make_unique<THostObjectLink>());
            links.back()->SetAdress(Ip(i, base));
            list.Add(links.back().get());
            ips << links.back()->IP();
        }
        scheduler.SetActiveMap(&list); // thread counts stay 0: the benchmark is the worker
    }
    std::vector<std::unique_ptr<THostObjectLink>> links;
    THostLinkList list;
    QStringList ips;
    TPingScheduler scheduler;
};

Map &MapOf(int n)
{
    static std::map<int, std::unique_ptr<Map>> maps;
    auto &slot = maps[n];
    if (!slot)
        slot = std::make_unique<Map>(n);
    return *slot;
}

// A request that hands out a job, then that job's result: one ping cycle.
void BM_PingRequestAndResult(benchmark::State &state)
{
    platform::SetTickSource(&FakeNow);
    Map &map = MapOf(int(state.range(0)));
    TPingData job;
    for (auto _ : state) {
        gNow += 3001; // every host is due again
        if (map.scheduler.PingMessage(&job, TSPingerOwner::kRequest) != 1)
            state.SkipWithError("nothing handed out");
        job.Online = true;
        job.TimeOut = 1;
        map.scheduler.PingMessage(&job, TSPingerOwner::kResult);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["per_message_ns"] =
        benchmark::Counter(double(state.iterations() * 2), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    platform::SetTickSource(nullptr);
}

// A result alone: find the hosts of the IP and update them.
void BM_PingResult(benchmark::State &state)
{
    platform::SetTickSource(&FakeNow);
    Map &map = MapOf(int(state.range(0)));
    TPingData job;
    job.TimeOut = 1;
    int i = 0;
    for (auto _ : state) {
        job.IP = map.ips[i];
        job.Online = (i & 1) != 0;
        if (++i == map.ips.size())
            i = 0;
        map.scheduler.PingMessage(&job, TSPingerOwner::kResult);
    }
    state.SetItemsProcessed(state.iterations());
    platform::SetTickSource(nullptr);
}

// A request that finds its host not due (the common answer 0).
void BM_PingRequestNotDue(benchmark::State &state)
{
    platform::SetTickSource(&FakeNow);
    Map &map = MapOf(int(state.range(0)));
    TPingData job;
    for (auto _ : state)
        benchmark::DoNotOptimize(map.scheduler.PingMessage(&job, TSPingerOwner::kRequest));
    state.SetItemsProcessed(state.iterations());
    platform::SetTickSource(nullptr);
}

// Resolve and information requests walk the same list with their own due rules.
void BM_ResolveAndInfoRequest(benchmark::State &state)
{
    platform::SetTickSource(&FakeNow);
    Map &map = MapOf(int(state.range(0)));
    TAdressResolvData resolve;
    THostInfoData info;
    for (auto _ : state) {
        gNow += 200001;
        map.scheduler.ResolveMessage(&resolve, TSPingerOwner::kRequest);
        map.scheduler.ResolveMessage(&resolve, TSPingerOwner::kFailure);
        map.scheduler.InfoMessage(&info, TSPingerOwner::kRequest);
        map.scheduler.InfoMessage(&info, TSPingerOwner::kFailure);
    }
    state.SetItemsProcessed(state.iterations() * 4);
    platform::SetTickSource(nullptr);
}

double ResidentMB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

// 10,000 icons, each bound to its own host through a link, with a caption
// template; resident memory is the whole process after building them.
void BM_MemoryOf10000IconsWithHosts(benchmark::State &state)
{
    for (auto _ : state) {
        const double before = ResidentMB();
        std::vector<std::unique_ptr<TGIconObject>> icons;
        THostLinkList list;
        for (int i = 0; i < 10000; ++i) {
            auto icon = std::make_unique<TGIconObject>();
            icon->SetCaption(QStringLiteral("$(HostName) $(IP)"));
            auto link = std::make_unique<THostObjectLink>(icon.get());
            link->SetAdress(Ip(i, 200));
            list.Add(link.get());
            icon->SetDataObject(std::move(link));
            icons.push_back(std::move(icon));
        }
        state.counters["rss_MB"] = ResidentMB();
        state.counters["delta_MB"] = ResidentMB() - before;
    }
}

} // namespace

BENCHMARK(BM_PingRequestAndResult)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_PingResult)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_PingRequestNotDue)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_ResolveAndInfoRequest)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_MemoryOf10000IconsWithHosts)->Iterations(1);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // icons measure text with fonts
    QGuiApplication app(argc, argv);
    THostContainerList::Instance();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
