#pragma once
#include <QByteArray>
#include <benchmark/benchmark.h>
#include <cstdlib>

// What every benchmark program's main() does.

// A benchmark of windows draws on the offscreen platform, so that it runs
// without a display and its charts have the size they are given; call it
// before the application is made.
inline void useOffscreenPlatform()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Runs the benchmarks the command line names (all by default); an argument
// it does not know is refused rather than ignored.
inline int runBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
