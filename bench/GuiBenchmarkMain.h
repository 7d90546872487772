#pragma once
#include <QGuiApplication>

#include <benchmark/benchmark.h>

// The main of a benchmark program whose objects measure or paint text: that needs a
// GUI application, and the offscreen platform is enough unless another is asked for.
// Benchmarks of widgets ask for a QApplication.
template <typename TApplication = QGuiApplication> int RunGuiBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
