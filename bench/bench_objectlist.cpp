// Reading and writing a map's object list of 50,000 objects, against copying the same
// number of bytes in memory. Run with KORVANE_BENCH=ON; the ratios are printed as the
// counters "x_memcpy" (time of the list operation over time of the copy).
#include "gobjects/TGIconObject.h"
#include "gobjects/TGPolyLine.h"
#include "gobjects/TGObjectList.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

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

QByteArray Write(TGObjectList &list)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    list.WriteToStream(buffer, false);
    return bytes;
}

// Seconds per copy of `size` bytes, measured apart so each list benchmark can report
// its own ratio.
double CopySeconds(qsizetype size)
{
    std::vector<char> from(size_t(size), 'x');
    std::vector<char> to(static_cast<size_t>(size));
    const int rounds = 50;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void ReportRatio(benchmark::State &state, qsizetype bytes, double seconds)
{
    state.counters["bytes"] = double(bytes);
    state.counters["x_memcpy"] = seconds / CopySeconds(bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

void BM_WriteObjectList(benchmark::State &state)
{
    TGObjectList list;
    Fill(list);
    qsizetype size = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const QByteArray bytes = Write(list);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    ReportRatio(state, size, total / double(state.iterations()));
}

void BM_ReadObjectList(benchmark::State &state)
{
    TGObjectList source;
    Fill(source);
    QByteArray bytes = Write(source);
    double total = 0;
    for (auto _ : state) {
        TGObjectList list;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const auto start = std::chrono::steady_clock::now();
        list.ReadFromStream(buffer);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        list.Clear(); // freeing is not part of reading
        state.ResumeTiming();
    }
    ReportRatio(state, bytes.size(), total / double(state.iterations()));
}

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
BENCHMARK(BM_CopySameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
