#pragma once
#include <QGuiApplication>

#include <benchmark/benchmark.h>

// The main of a benchmark program whose objects measure or paint text: that needs a
// GUI application, and the offscreen platform is enough unless another is asked for.
inline int RunGuiBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
