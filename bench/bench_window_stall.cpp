// The window on a large project, as a user drives it: open the 50 MB project of
// bench_project, look at the map list until every preview is fresh, open each map's
// tab, go back to the list, search all maps for a text none holds, show the template
// panel, save, change every map and save again, open the project again over itself. A 1 ms timer on the main thread
// measures how long the event loop went without a turn; the longest gap over the
// timer's own period is the counter max_stall_ms (goal: under 50). On a loaded
// machine the wall gaps grow with the waits for a core, so the main thread's CPU time
// between two turns is counted too (max_cpu_stall_ms). For each step it reports the
// main thread's CPU time (<step>_cpu_ms), its wall time and its longest stalls;
// list_usable_ms is the wall time from the open's end to the first turn in which the
// map list is on screen. KORVANE_BENCH_REPORT_TURNS_OVER_MS=N prints every turn over N ms
// of CPU with its time on CLOCK_MONOTONIC, for `perf report --time`.
#include "LargeProject.h"

#include "app/TKorvaneMainForm.h"
#include "app/TFindCombo.h"
#include "app/TMapListPage.h"
#include "app/TShablonTreeView.h"
#include "editor/TGObjEditor.h"
#include "editor/TThumbnailQueue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <time.h>

namespace {

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Gaps between the turns of the main thread's event loop: in wall time, and in the
// main thread's own CPU time, which a loaded machine does not stretch.
class TStallMeter
{
public:
    TStallMeter()
    {
        FTimer.setTimerType(Qt::PreciseTimer);
        FTimer.setInterval(1);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
        FTimer.start();
        FClock.start();
    }
    void Reset()
    {
        FMax = 0;
        FMaxCpu = 0;
        FLast = FClock.nsecsElapsed();
        FLastCpu = ThreadCpuMs();
    }
    double MaxStallMs() const { return FMax; }
    double MaxCpuStallMs() const { return FMaxCpu; }

private:
    void Tick()
    {
        const qint64 now = FClock.nsecsElapsed();
        FMax = std::max(FMax, (now - FLast) / 1e6 - 1.0);
        FLast = now;
        const double cpu = ThreadCpuMs();
        FMaxCpu = std::max(FMaxCpu, cpu - FLastCpu);
        // For profiles: each turn over the given CPU time, stamped on the clock perf uses.
        if (FReportOverMs > 0 && cpu - FLastCpu > FReportOverMs) {
            timespec t{};
            clock_gettime(CLOCK_MONOTONIC, &t);
            fprintf(stderr, "  long turn %.1f ms cpu, ended at %ld.%06ld\n", cpu - FLastCpu, long(t.tv_sec),
                    long(t.tv_nsec / 1000));
        }
        FLastCpu = cpu;
    }
    const double FReportOverMs = qEnvironmentVariableIntValue("KORVANE_BENCH_REPORT_TURNS_OVER_MS");
    QTimer FTimer;
    QElapsedTimer FClock;
    qint64 FLast = 0;
    double FMax = 0;
    double FLastCpu = 0;
    double FMaxCpu = 0;
};

// Runs the event loop until Done holds (checked every turn) or the limit passes.
bool RunUntil(const std::function<bool()> &done, int limitMs = 900000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Lets the loop run a while, so that paints and deferred work of a step happen in it.
void RunFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    RunUntil([&] { return clock.elapsed() >= ms; });
}

struct TStep
{
    const char *Name;
    double CpuMs = 0;
    double WallMs = 0;
    double StallMs = 0;
    double CpuStallMs = 0;
};

void BM_WindowSession(benchmark::State &state)
{
    largeproject::Project();
    const QString path = largeproject::FilePath();
    QTemporaryDir out;
    const QString saved = out.filePath(QStringLiteral("saved.net"));
    for (auto _ : state) {
        TKorvaneMainForm form;
        // Arg 0 reads and writes the project file in one turn, as the window did before
        // it learnt slices: the two rows side by side show what the slices cost and save.
        if (state.range(0) == 0)
            form.SetLargeProjectBytes(std::numeric_limits<qint64>::max());
        TShellHooks &hooks = form.Hooks();
        hooks.Ask = [](QWidget *, QMessageBox::Icon, const QString &, const QString &, QMessageBox::StandardButtons) {
            return QMessageBox::No;
        };
        hooks.EndProcess = [] {};
        hooks.OpenUrl = [](const QUrl &) {};
        form.resize(1280, 900);
        form.show();
        RunFor(200);

        TStallMeter meter;
        TMapListPage *list = form.MapListPage();
        int drawn = 0;
        QObject::connect(list->Previews(), &TThumbnailQueue::ThumbnailReady, [&] { ++drawn; });
        std::vector<TStep> steps;
        const auto measure = [&](const char *name, const std::function<void()> &act,
                                 const std::function<bool()> &done) {
            TStep step{name};
            timespec t{};
            clock_gettime(CLOCK_MONOTONIC, &t);
            // For profiles: perf report --time can cut out one step.
            fprintf(stderr, "step %s at %ld.%06ld\n", name, long(t.tv_sec), long(t.tv_nsec / 1000));
            meter.Reset();
            const double cpu = ThreadCpuMs();
            QElapsedTimer wall;
            wall.start();
            QTimer::singleShot(0, &form, act);
            if (!RunUntil(done))
                state.SkipWithError(QStringLiteral("%1 did not finish (%2 previews drawn)")
                                        .arg(QLatin1String(name)).arg(drawn).toUtf8().constData());
            RunFor(50);
            step.WallMs = wall.nsecsElapsed() / 1e6;
            step.CpuMs = ThreadCpuMs() - cpu;
            step.StallMs = meter.MaxStallMs();
            step.CpuStallMs = meter.MaxCpuStallMs();
            fprintf(stderr, "  cpu %.1f ms, longest turn %.1f ms cpu, %.1f ms wall\n", step.CpuMs, step.CpuStallMs,
                    step.StallMs);
            steps.push_back(step);
        };
        const auto previewsDone = [&] { return list->isVisible() && list->Previews()->Idle(); };

        double listUsable = 0;
        QElapsedTimer sinceOpen;
        measure("open", [&] { form.OpenProject(path, false); },
                [&] { return !form.Opening() && form.FileName() == path; });
        // The open step ends after the loop has run on; what it measured of the list
        // already counts here, so the first turn with the list shown follows the open.
        sinceOpen.start();
        RunUntil([&] { return list->isVisible(); });
        listUsable = sinceOpen.nsecsElapsed() / 1e6;
        measure("list", [] {}, previewsDone);
        for (TGObjEditor *map : form.Maps())
            measure("tabs", [&form, map] { form.ShowMap(map, true); }, [map] { return map->isVisible(); });
        measure("back", [&] { form.MapSelectorView(); }, previewsDone);
        measure("find", [&] {
            form.FindCombo()->setCurrentText(QStringLiteral("nowhere-on-any-map"));
            form.FindNext();
        }, [&] { return !form.FindRunning(); });
        TShablonTreeView *templates = form.ShablonTreeView();
        measure("templates", [&] {
            templates->parentWidget()->show();
            templates->Rebuild();
        }, [&] { return templates->isVisible(); });
        QFile::remove(saved);
        measure("save", [&] { form.mSaveAs(saved); }, [&] { return !form.Saving() && QFile::exists(saved); });
        // Every map changed: each needs its preview drawn anew for the file.
        const QString changed = out.filePath(QStringLiteral("changed.net"));
        measure("save_changed", [&] {
            for (TGObjEditor *map : form.Maps())
                map->SetColor(map->Color() ^ 0x000010);
            form.mSaveAs(changed);
        }, [&] { return !form.Saving() && QFile::exists(changed); });
        // Opening over a large project frees that one's maps too.
        bool reopened = false;
        measure("reopen", [&] {
            form.OpenProject(path, false);
            reopened = true;
        }, [&] { return reopened && !form.Opening(); });

        double maxStall = 0;
        double maxCpuStall = 0;
        std::map<std::string, TStep> total;
        for (const TStep &s : steps) {
            TStep &t = total[s.Name];
            t.CpuMs += s.CpuMs;
            t.WallMs += s.WallMs;
            t.StallMs = std::max(t.StallMs, s.StallMs);
            t.CpuStallMs = std::max(t.CpuStallMs, s.CpuStallMs);
            maxStall = std::max(maxStall, s.StallMs);
            maxCpuStall = std::max(maxCpuStall, s.CpuStallMs);
        }
        state.counters["max_stall_ms"] = maxStall;
        state.counters["max_cpu_stall_ms"] = maxCpuStall;
        state.counters["list_usable_ms"] = listUsable;
        state.counters["previews_drawn"] = drawn;
        for (const auto &[name, t] : total) {
            state.counters[name + "_cpu_ms"] = t.CpuMs;
            state.counters[name + "_wall_ms"] = t.WallMs;
            state.counters[name + "_stall_ms"] = t.StallMs;
            state.counters[name + "_cpu_stall_ms"] = t.CpuStallMs;
        }
        form.hide();
    }
}
BENCHMARK(BM_WindowSession)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window's settings go to a folder of its own, and no node is pinged.
    QTemporaryDir config;
    qputenv("KORVANE_CONFIG_DIR", config.path().toLocal8Bit());
    qputenv("KORVANE_PING_ENGINE", "off");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QFile::remove(largeproject::FilePath());
    return 0;
}
