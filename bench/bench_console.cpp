// A console tab receiving 50 MB of output, side by side with `cat` of the same file
// into a pipe that is read to its end, each iteration measuring both. Reports the
// ratios of the totals, by the wall clock and by CPU time (this process and its
// children: the machine may be loaded), and the longest time the event loop went
// without turning while the tab was busy.
#include "commands/TConsoleMemo.h"
#include "platform/ConsoleProcess.h"

#include "GuiBenchmarkMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr qint64 kBytes = 50 * 1024 * 1024;

QString TextFile(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray line = "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.045 ms ......\n";
    QByteArray block;
    while (block.size() < 1024 * 1024)
        block += line;
    for (qint64 written = 0; written < kBytes; written += block.size())
        f.write(block);
    return path;
}

double CpuMs()
{
    double ms = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage u{};
        getrusage(who, &u);
        ms += double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    }
    return ms;
}

double CatIntoPipeMs(const QString &file)
{
    QElapsedTimer t;
    t.start();
    ConsoleProcess cat;
    cat.Start(QStringLiteral("cat"), {file});
    static char buffer[64 * 1024];
    while (cat.Read(buffer, sizeof buffer, 100) >= 0) {
    }
    cat.EndGroup(0);
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_ConsoleTab50MB(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = TextFile(dir);
    double worstStallMs = 0, catTotal = 0, tabTotal = 0, catCpu = 0, tabCpu = 0;
    for (auto _ : state) {
        double cpu = CpuMs();
        catTotal += CatIntoPipeMs(file);
        catCpu += CpuMs() - cpu;
        cpu = CpuMs();
        TConsoleMemo memo;
        memo.resize(800, 300);
        QElapsedTimer clock, gap;
        clock.start();
        gap.start();
        double stall = 0;
        // The loop waits for events as the window's does; the timer makes it turn every
        // 5 ms, so a longer gap is time the window could not answer.
        QTimer tick;
        tick.start(5);
        memo.RunCommand(QStringLiteral("cat"), {file});
        while (memo.ProcessState() == cpNone || memo.ProcessState() == cpRun) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            stall = std::max(stall, double(gap.nsecsElapsed()) / 1e6);
            gap.restart();
        }
        const double tabMs = double(clock.nsecsElapsed()) / 1e6;
        tabCpu += CpuMs() - cpu;
        worstStallMs = std::max(worstStallMs, stall);
        tabTotal += tabMs;
        state.SetIterationTime(tabMs / 1000.0);
    }
    state.counters["ratio_to_cat"] = tabTotal / catTotal;
    state.counters["cpu_ratio_to_cat"] = tabCpu / catCpu;
    state.counters["worst_stall_ms"] = worstStallMs;
}
BENCHMARK(BM_ConsoleTab50MB)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return RunGuiBenchmarks<QApplication>(argc, argv); }
