// A console tab receiving 50 MB of output, side by side with `cat` of the same file
// into a pipe that is read to its end. Reports the ratio of the two and the longest
// time the event loop went without turning while the tab was busy.
#include "commands/TConsoleMemo.h"
#include "platform/ConsoleProcess.h"

#include "GuiBenchmarkMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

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
    double worstStallMs = 0, ratio = 0;
    for (auto _ : state) {
        const double catMs = CatIntoPipeMs(file);
        TConsoleMemo memo;
        memo.resize(800, 300);
        QElapsedTimer clock, gap;
        clock.start();
        gap.start();
        double stall = 0;
        memo.RunCommand(QStringLiteral("cat"), {file});
        while (memo.ProcessState() == cpNone || memo.ProcessState() == cpRun) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            stall = std::max(stall, double(gap.nsecsElapsed()) / 1e6);
            gap.restart();
        }
        const double tabMs = double(clock.nsecsElapsed()) / 1e6;
        worstStallMs = std::max(worstStallMs, stall);
        ratio = tabMs / catMs;
        state.SetIterationTime(tabMs / 1000.0);
    }
    state.counters["ratio_to_cat"] = ratio;
    state.counters["worst_stall_ms"] = worstStallMs;
}
BENCHMARK(BM_ConsoleTab50MB)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return RunGuiBenchmarks<QApplication>(argc, argv); }
