// Value lists: lookups by name against a plain case-insensitive scan of the same names
// (counter "x_scan", time of the lookup over time of the scan), and reading the stream
// form against copying the same bytes (counter "x_memcpy").
#include "core/TValueList.h"

#include <QBuffer>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

QStringList Names(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("Property_%1_Свойство").arg(i);
    return names;
}

template <typename F>
double SecondsPer(int rounds, F &&work)
{
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i)
        work(i);
    return std::chrono::duration<double>(Clock::now() - start).count() / rounds;
}

void BM_IndexOfName(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QStringList names = Names(count);
    TValueList list;
    for (const QString &name : names)
        list.Add(name, QStringLiteral("value"));
    QStringList upperQueries;
    for (const QString &name : names)
        upperQueries << name.toUpper();
    int i = 0;
    const auto start = Clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(list.IndexOfName(upperQueries[i++ % count]));
    const double lookup = std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
    const double scan = SecondsPer(2000, [&](int k) {
        const QString &query = upperQueries[(k * 7919) % count];
        int found = -1;
        for (int j = 0; j < count && found < 0; ++j)
            if (names[j].compare(query, Qt::CaseInsensitive) == 0)
                found = j;
        benchmark::DoNotOptimize(found);
    });
    state.counters["x_scan"] = lookup / scan;
}

void BM_ReadFromStream(benchmark::State &state)
{
    TValueList source;
    for (const QString &name : Names(10000))
        source.Add(name, QStringLiteral("10.0.0.1 pc-name.domain.local"));
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    source.WriteToStream(out);
    double total = 0;
    for (auto _ : state) {
        TValueList list;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const auto start = Clock::now();
        list.ReadFromStream(buffer);
        total += std::chrono::duration<double>(Clock::now() - start).count();
    }
    std::vector<char> to(size_t(bytes.size()));
    const double copy = SecondsPer(50, [&](int) {
        std::memcpy(to.data(), bytes.constData(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    });
    state.counters["bytes"] = double(bytes.size());
    state.counters["x_memcpy"] = total / double(state.iterations()) / copy;
}

} // namespace

BENCHMARK(BM_IndexOfName)->Arg(50)->Arg(5000);
BENCHMARK(BM_ReadFromStream)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
