// The database navigator over 50,000 records: the first fill of the grid from the
// server's reply (as the page does it: the reply read on a worker thread, merged on
// the main thread, the new records joining the shown rows, the grid painted), a
// regrouping of a two-level grouping page, and a merge of 1,000 changed records.
// CPU time is the main thread's; read_ms is the worker's; rss_MB is the process's peak.
#include "GuiBenchmarkMain.h"

#include "core/TValueList.h"
#include "navigator/TDBColumnSet.h"
#include "navigator/TDBParsedReply.h"
#include "navigator/TDBRecordCache.h"
#include "navigator/TDBRecordModel.h"
#include "navigator/TDBTreePage.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <sys/resource.h>
#include <thread>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRecords = 50000;

QString ReplyLine(int i, int version)
{
    TValueList fields, outer;
    const QString host = QStringLiteral("host%1.corp.example").arg(i);
    fields.Add(QStringLiteral("nHost"), host);
    fields.Add(QStringLiteral("nDomain"), QStringLiteral("corp"));
    fields.Add(QStringLiteral("nIP"), QStringLiteral("10.%1.%2.%3").arg(i >> 16).arg((i >> 8) & 255).arg(i & 255));
    fields.Add(QStringLiteral("nUserLogin"), QStringLiteral("user%1").arg(i));
    fields.Add(QStringLiteral("plSity"), QStringLiteral("Город %1").arg(i % 17));
    fields.Add(QStringLiteral("plCompany"), QStringLiteral("Организация %1").arg(i % 23));
    fields.Add(QStringLiteral("plFilial"), QStringLiteral("Филиал %1").arg(i % 31));
    fields.Add(QStringLiteral("plAdress"), QStringLiteral("ул. Ленина, д. %1").arg(i % 200));
    fields.Add(QStringLiteral("plCab"), QString::number(i % 500));
    fields.Add(QStringLiteral("cOtd"), QStringLiteral("Отдел %1").arg(i % 97));
    fields.Add(QStringLiteral("cTitle"), QStringLiteral("Инженер"));
    fields.Add(QStringLiteral("cTelephoneLocal"), QString::number(1000 + i % 9000));
    fields.Add(QStringLiteral("cTelephone"), QStringLiteral("+7 495 %1").arg(1000000 + i));
    fields.Add(QStringLiteral("cTelephoneCell"), QStringLiteral("+7 916 %1").arg(2000000 + i));
    fields.Add(QStringLiteral("cEmail"), QStringLiteral("user%1@corp.example").arg(i));
    fields.Add(QStringLiteral("LastUpdate"), QStringLiteral("2024-05-01 12:00:%1.%2").arg(version, 2, 10, QLatin1Char('0')).arg(i, 6, 10, QLatin1Char('0')));
    outer.Add(host, QString::fromUtf8(fields.URLEncodedINI()));
    return QString::fromUtf8(outer.URLEncodedINI()).trimmed();
}

const QStringList &FullReply()
{
    static const QStringList reply = [] {
        QStringList lines;
        for (int i = 0; i < kRecords; ++i)
            lines << ReplyLine(i, 0);
        return lines;
    }();
    return reply;
}

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// What the process holds now (the reply the benchmark keeps is in it too).
double CurrentRssMb()
{
    long pages = 0, resident = 0;
    if (FILE *f = fopen("/proc/self/statm", "r")) {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024.0) / 1024.0;
}

double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// What the page does with a records reply: read on a worker thread, merged here.
// Returns the worker's CPU milliseconds.
double ReadAndMerge(TDBRecordCache &Cache, const QStringList &Payload)
{
    std::unique_ptr<TDBParsedReply> reply;
    double readMs = 0;
    std::thread worker([&] {
        const double at = ThreadCpuMs();
        reply = std::make_unique<TDBParsedReply>(TDBParsedReply::Read(Payload));
        readMs = ThreadCpuMs() - at;
    });
    worker.join();
    Cache.Merge(*reply);
    return readMs;
}

struct Navigator
{
    TDBRecordCache Cache;
    TDBRecordModel Model{Cache};
    QTableView View;
    Navigator()
    {
        Model.SetColumns(DBColumnSet::Parse(DBColumnSet::DefaultText()), nullptr);
        View.setModel(&Model);
        // The page's grid: rows of one height, one line each.
        View.verticalHeader()->setDefaultSectionSize(View.fontMetrics().height() + 6);
        View.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        View.setWordWrap(false);
        View.resize(1200, 800);
        View.show();
        QApplication::processEvents();
    }
    // The main thread's CPU milliseconds of each part, added up over the fills.
    void Fill(double *Parts = nullptr)
    {
        double at = ThreadCpuMs();
        auto part = [&](int Index) {
            const double now = ThreadCpuMs();
            if (Parts)
                Parts[Index] += now - at;
            at = now;
        };
        const double readMs = ReadAndMerge(Cache, FullReply());
        if (Parts)
            Parts[3] += readMs;
        part(0);
        Model.AddActiveItems(Cache.All());
        part(1);
        QApplication::processEvents();
        part(2);
    }
};

// The page fills its grid inside a window that has long been on screen: the fonts
// and the style are loaded before the first measured fill, not inside it.
void WarmUpWidgets()
{
    QStandardItemModel model(10, 9);
    QTableView view;
    view.setModel(&model);
    view.show();
    QApplication::processEvents();
}

void BM_FirstFill(benchmark::State &state)
{
    FullReply();
    WarmUpWidgets();
    double parts[4] = {};
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = CurrentRssMb();
        auto nav = std::make_unique<Navigator>();
        state.ResumeTiming();
        nav->Fill(parts);
        benchmark::DoNotOptimize(nav->Model.rowCount());
        state.PauseTiming();
        held = std::max(held, CurrentRssMb() - before);
        nav.reset();
        state.ResumeTiming();
    }
    const double fills = double(state.iterations());
    state.counters["merge_ms"] = parts[0] / fills;
    state.counters["rows_ms"] = parts[1] / fills;
    state.counters["paint_ms"] = parts[2] / fills;
    state.counters["read_ms"] = parts[3] / fills;
    state.counters["held_MB"] = held; // the records, the grid and what the merge left
    state.counters["rss_MB"] = PeakRssMb();
}

// Reading and merging the whole reply on one thread (korvanectl and the tests do).
void BM_FirstFillMergeOnly(benchmark::State &state)
{
    FullReply();
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = std::make_unique<TDBRecordCache>();
        state.ResumeTiming();
        cache->MergeReply(FullReply());
        state.PauseTiming();
        cache.reset();
        state.ResumeTiming();
    }
}

void BM_Regroup(benchmark::State &state)
{
    Navigator nav;
    nav.Fill();
    TTreeStructData page;
    page.Levels().push_back({QStringLiteral("plCompany"), 0});
    page.Levels().push_back({QStringLiteral("cOtd"), 0});
    TDBTreePage tree(page, nav.Cache);
    const QStringList names = nav.Cache.Names();
    for (auto _ : state) {
        tree.Invalidate({}, true);
        tree.Build(names);
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
    state.counters["rss_MB"] = PeakRssMb();
}

void BM_Merge1000Changed(benchmark::State &state)
{
    Navigator nav;
    nav.Fill();
    QList<QStringList> batches;
    for (int version = 1; version <= 5; ++version) {
        QStringList lines;
        for (int i = 0; i < 1000; ++i)
            lines << ReplyLine(i * 37 % kRecords, version);
        batches << lines;
    }
    int next = 0;
    double readMs = 0;
    for (auto _ : state) {
        readMs += ReadAndMerge(nav.Cache, batches.at(next++ % batches.size()));
        QApplication::processEvents();
    }
    state.counters["read_ms"] = readMs / double(state.iterations());
    state.counters["rss_MB"] = PeakRssMb();
}

} // namespace

BENCHMARK(BM_FirstFill)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstFillMergeOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Regroup)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Merge1000Changed)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv) { return RunGuiBenchmarks<QApplication>(argc, argv); }
