// Reading and writing a map's object list of 50,000 polylines or icons, against copying the same
// number of bytes in memory. Run with KORVANE_BENCH=ON; the ratios are printed as
// counters (time of the list operation over time of the copy): x_memcpy and
// x_memcpy_cpu against a copy into a warm buffer, x_fresh and x_fresh_cpu against a
// copy into freshly mapped memory (see CopyCost), by wall and by CPU time.
#include "GuiBenchmarkMain.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGPolyLine.h"
#include "gobjects/TGObjectList.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>

namespace {

constexpr int ObjectCount = 50000;

// Three-point polylines with a hint, as a network map holds them.
void Fill(TGObjectList &list)
{
    for (int i = 0; i < ObjectCount; ++i) {
        auto line = std::make_unique<TGPolyLine>();
        line->AddPoint(QPoint(i, i));
        line->AddPoint(QPoint(i + 40, i));
        line->AddPoint(QPoint(i + 40, i + 20));
        line->SetHint(QStringLiteral("$(Name) node %1").arg(i));
        list.Add(std::move(line));
    }
}

// Icons with a caption, a description and a font of their own: the other common
// object of a map, whose record carries three font records.
void FillIcons(TGObjectList &list)
{
    for (int i = 0; i < ObjectCount; ++i) {
        auto icon = std::make_unique<TGIconObject>();
        icon->SetPosition(QPoint(i, 2 * i));
        icon->SetCaption(QStringLiteral("node-%1").arg(i));
        icon->SetDescription(QStringLiteral("$(IP) room %1").arg(i % 100));
        icon->Font().SetName(QStringLiteral("Tahoma"));
        icon->Font().SetHeight(-11);
        icon->Font().SetBold(true);
        list.Add(std::move(icon));
    }
}

using TFill = void (*)(TGObjectList &);

QByteArray Write(TGObjectList &list)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    list.WriteToStream(buffer, false);
    return bytes;
}

// Wall and CPU time of one piece of work, and the page faults it took (fresh memory
// the kernel had to map). The machine is shared: CPU time is the steadier figure.
struct TCost
{
    double Wall = 0;
    double Cpu = 0;
    double Faults = 0;

    TCost &operator+=(const TCost &o)
    {
        Wall += o.Wall;
        Cpu += o.Cpu;
        Faults += o.Faults;
        return *this;
    }
};

class TMeter
{
public:
    TMeter() : FWall(std::chrono::steady_clock::now()), FCpu(CpuNow()), FFaults(FaultsNow()) {}
    TCost Stop() const
    {
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - FWall).count(), CpuNow() - FCpu,
                double(FaultsNow() - FFaults)};
    }

private:
    static double CpuNow()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
    }
    static long FaultsNow()
    {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_minflt + usage.ru_majflt;
    }
    std::chrono::steady_clock::time_point FWall;
    double FCpu;
    long FFaults;
};

// One copy of `size` bytes. Warm: into a buffer already written (the best case of a
// copy). Fresh: into memory just mapped and never touched, as a list read or a growing
// output buffer meet it when the allocator has nothing to recycle; its page faults
// are part of the cost.
TCost CopyCost(qsizetype size, bool fresh)
{
    std::vector<char> from(size_t(size), 'x');
    std::vector<char> warm(fresh ? 0 : size_t(size), 'y');
    const int rounds = fresh ? 10 : 50;
    TCost total;
    for (int i = 0; i < rounds; ++i) {
        char *to = warm.data();
        if (fresh) {
            to = static_cast<char *>(
                mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
            if (to == MAP_FAILED)
                std::abort();
        }
        const TMeter meter;
        std::memcpy(to, from.data(), size_t(size));
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
        total += meter.Stop();
        if (fresh)
            munmap(to, size_t(size));
    }
    return {total.Wall / rounds, total.Cpu / rounds, total.Faults / rounds};
}

// The list operation's mean cost against both copies of the same byte count:
// x_memcpy / x_memcpy_cpu against the warm copy (wall / CPU time), x_fresh /
// x_fresh_cpu against the fresh one; faults are page faults per operation and per copy.
void ReportRatio(benchmark::State &state, qsizetype bytes, const TCost &total)
{
    const double n = double(state.iterations());
    const TCost op{total.Wall / n, total.Cpu / n, total.Faults / n};
    const TCost warm = CopyCost(bytes, false);
    const TCost fresh = CopyCost(bytes, true);
    state.counters["bytes"] = double(bytes);
    state.counters["x_memcpy"] = op.Wall / warm.Wall;
    state.counters["x_memcpy_cpu"] = op.Cpu / warm.Cpu;
    state.counters["x_fresh"] = op.Wall / fresh.Wall;
    state.counters["x_fresh_cpu"] = op.Cpu / fresh.Cpu;
    state.counters["faults"] = op.Faults;
    state.counters["faults_fresh"] = fresh.Faults;
    state.counters["ns_per_obj_cpu"] = op.Cpu * 1e9 / ObjectCount;
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

void WriteList(benchmark::State &state, TFill fill)
{
    TGObjectList list;
    fill(list);
    qsizetype size = 0;
    TCost total;
    for (auto _ : state) {
        const TMeter meter;
        const QByteArray bytes = Write(list);
        total += meter.Stop();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    ReportRatio(state, size, total);
}

void ReadList(benchmark::State &state, TFill fill)
{
    TGObjectList source;
    fill(source);
    QByteArray bytes = Write(source);
    TCost total;
    for (auto _ : state) {
        TGObjectList list;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const TMeter meter;
        list.ReadFromStream(buffer);
        total += meter.Stop();
        state.PauseTiming();
        list.Clear(); // freeing is not part of reading
        state.ResumeTiming();
    }
    ReportRatio(state, bytes.size(), total);
}

void BM_WriteObjectList(benchmark::State &state) { WriteList(state, Fill); }
void BM_ReadObjectList(benchmark::State &state) { ReadList(state, Fill); }
void BM_WriteIconList(benchmark::State &state) { WriteList(state, FillIcons); }
void BM_ReadIconList(benchmark::State &state) { ReadList(state, FillIcons); }

void BM_CopySameBytes(benchmark::State &state)
{
    TGObjectList source;
    Fill(source);
    const QByteArray bytes = Write(source);
    std::vector<char> to(size_t(bytes.size()));
    for (auto _ : state) {
        std::memcpy(to.data(), bytes.constData(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

// Freeing a map of 50,000 icons: every icon leaves the registry of picture users, so
// the teardown is linear only while leaving it is constant time.
void BM_FreeIconList(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TGObjectList list;
        for (int i = 0; i < ObjectCount; ++i)
            list.Add(std::make_unique<TGIconObject>());
        state.ResumeTiming();
        list.Clear();
    }
}

} // namespace

BENCHMARK(BM_FreeIconList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteObjectList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjectList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteIconList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadIconList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopySameBytes)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return RunGuiBenchmarks(argc, argv); }
