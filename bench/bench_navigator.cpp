// The database navigator over 50,000 records: the first fill of the grid from the
// server's reply, a regrouping of a two-level grouping page, and a merge of 1,000
// changed records. CPU time is the main thread's; rss_MB is the process's peak.
#include "GuiBenchmarkMain.h"

#include "core/TValueList.h"
#include "navigator/TDBColumnSet.h"
#include "navigator/TDBRecordCache.h"
#include "navigator/TDBRecordModel.h"
#include "navigator/TDBTreePage.h"

#include <QApplication>
#include <QTableView>

#include <sys/resource.h>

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

double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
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
        View.resize(1200, 800);
    }
    void Fill()
    {
        Cache.MergeReply(FullReply());
        Model.SetListActiveItems(Cache.Names());
        View.show();
        QApplication::processEvents();
    }
};

void BM_FirstFill(benchmark::State &state)
{
    FullReply();
    for (auto _ : state) {
        state.PauseTiming();
        auto nav = std::make_unique<Navigator>();
        state.ResumeTiming();
        nav->Fill();
        benchmark::DoNotOptimize(nav->Model.rowCount());
        state.PauseTiming();
        nav.reset();
        state.ResumeTiming();
    }
    state.counters["rss_MB"] = PeakRssMb();
}

// The parts of the first fill: reading the reply into the cache, then the grid.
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
    for (auto _ : state) {
        const int changed = nav.Cache.MergeReply(batches.at(next++ % batches.size()));
        QApplication::processEvents();
        benchmark::DoNotOptimize(changed);
    }
    state.counters["rss_MB"] = PeakRssMb();
}

} // namespace

BENCHMARK(BM_FirstFill)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstFillMergeOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Regroup)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Merge1000Changed)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv) { return RunGuiBenchmarks<QApplication>(argc, argv); }
