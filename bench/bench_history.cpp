// Node history and alerts for 10,000 nodes pinged every 3 s: what each ping result
// costs the window's thread (the writer thread does the rest), and how big the
// history file grows over the 30 days it keeps, extrapolated from a simulated run.
// The machine is shared: the costs are CPU time of the measuring thread, not wall time.
#include "alerts/TAlertCenter.h"
#include "alerts/THistoryStore.h"
#include "alerts/TNodeTransition.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <ctime>
#include <sqlite3.h>

namespace {

constexpr int kNodes = 10000;
constexpr double kResultsPerSecond = kNodes / 3.0;
constexpr qint64 kStartMs = 1765792800000; // on a quarter-hour boundary

QStringList Ips()
{
    QStringList ips;
    for (int i = 0; i < kNodes; ++i)
        ips << QStringLiteral("10.%1.%2.%3").arg(100 + i / 65536).arg(i / 256 % 256).arg(i % 256);
    return ips;
}

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Pages per table of the file, through SQLite's dbstat.
double TableBytes(const QString &file, const char *table)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    double bytes = 0;
    if (sqlite3_prepare_v2(db, "SELECT SUM(pgsize) FROM dbstat WHERE name = ?", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            bytes = sqlite3_column_double(stmt, 0);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return bytes;
}

// What the window does with each ping result: the alert tracker and the history
// queue. 1 % of the nodes are down, so transitions happen too.
void BM_MainThreadPerPingResult(benchmark::State &state)
{
    QTemporaryDir dir;
    THistoryStore store(dir.filePath(QStringLiteral("history.sqlite")), 30, 1000);
    TAlertCenter center(nullptr, 4000, 15000);
    QObject::connect(&center, &TAlertCenter::Transition, [&](const TNodeTransition &c) { store.RecordTransition(c); });
    const QStringList ips = Ips();
    qint64 now = kStartMs;
    int i = 0;
    qint64 calls = 0;
    const double cpu0 = ThreadCpuSeconds();
    for (auto _ : state) {
        const bool online = (i % 100) != 0 || (now / 60000) % 2;
        center.OnPingResult(ips[i], online, now);
        store.RecordPing(ips[i], online, online ? 12 : 0xFFFFFFFFu, now);
        if (++i == kNodes) {
            i = 0;
            now += 3000;
        }
        ++calls;
    }
    const double perCall = (ThreadCpuSeconds() - cpu0) / double(calls);
    state.counters["cpu_ns_per_result"] = perCall * 1e9;
    state.counters["main_thread_core_pct_at_10k_nodes_3s"] = perCall * kResultsPerSecond * 100.0;
    store.Flush();
}

// Simulated minutes of 10,000 nodes; the rows per table give the bytes per row, and
// the rows kept at steady state (minutes for a day, quarter hours and changes for 30
// days) give the size of the file.
void BM_FileSizeFor30Days(benchmark::State &state)
{
    const int minutes = int(state.range(0));
    const QStringList ips = Ips();
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("history.sqlite"));
        const double cpu0 = ThreadCpuSeconds();
        {
            THistoryStore store(file, 30, 1000);
            for (qint64 t = kStartMs; t < kStartMs + minutes * 60000LL; t += 3000) {
                for (int n = 0; n < kNodes; ++n)
                    store.RecordPing(ips[n], true, quint32(5 + n % 40), t + n % 3000);
                // Ten changes a node a day: a down and an up every 2.4 h.
                if ((t - kStartMs) % 60000 == 0)
                    for (int n = 0; n < kNodes / 144 * 2; ++n)
                        store.RecordTransition({ips[(n * 7 + int(t / 60000)) % kNodes], n % 2 == 0, t, t, 3});
            }
            store.Flush();
        }
        const double mainCpu = ThreadCpuSeconds() - cpu0;
        const double minuteRows = double(kNodes) * minutes;
        const double perMinuteRow = TableBytes(file, "minutes") / minuteRows;
        const double quarterRows = double(kNodes) * ((minutes + 14) / 15);
        const double perQuarterRow = TableBytes(file, "quarters") / quarterRows;
        const double eventRows = double(minutes) * (kNodes / 144 * 2);
        const double perEvent = TableBytes(file, "events") / eventRows;
        const double steady = perMinuteRow * kNodes * 1440.0 + perQuarterRow * kNodes * 96.0 * 30 +
                              perEvent * kNodes * 10.0 * 30 + TableBytes(file, "nodes");
        state.counters["bytes_per_minute_row"] = perMinuteRow;
        state.counters["bytes_per_quarter_row"] = perQuarterRow;
        state.counters["bytes_per_event"] = perEvent;
        state.counters["GB_for_30_days"] = steady / 1e9;
        state.counters["main_thread_cpu_s_per_sim_hour"] = mainCpu * 60.0 / minutes;
    }
}

} // namespace

BENCHMARK(BM_MainThreadPerPingResult);
BENCHMARK(BM_FileSizeFor30Days)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
