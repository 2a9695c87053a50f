// The batch export as a user runs it: TARVELO_system --export of a
// single-column text file of 10^8 samples (about 0.9 GB), smoothed by the
// least-squares polynomial of degree 10, on one thread and on every core.
//
// Aim on 15 threads: at most 4 s from start to exit and at most 1.5 GB peak
// resident memory.
//
// The program runs as a child process, so that wall_s is what the user
// waits for (start, reading, smoothing, writing, the atomic replace) and
// peak_RSS_MB is the export's own high-water mark, from wait4()'s rusage.
// The input is written once per run into a folder that goes with it and is
// in the page cache when the export reads it; the output goes beside it.
//
// BENCH_EXPORT_SAMPLES=N gives a smaller (or larger) file for a quick run.

#include "benchdata.h"
#include "benchmain.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char **environ;

namespace {

constexpr size_t kDefaultSamples = 100000000;

struct Inputs
{
    QString textColumn;
    QString output;
    size_t samples = 0;
};
const Inputs *inputs = nullptr;

size_t samplesToWrite()
{
    const char *given = std::getenv("BENCH_EXPORT_SAMPLES");
    if (!given || !*given)
        return kDefaultSamples;
    char *end = nullptr;
    const unsigned long long samples = std::strtoull(given, &end, 10);
    return *end == '\0' && samples > 10 ? size_t(samples) : kDefaultSamples;
}

struct ChildRun
{
    bool ok = false;
    std::string failure;
    double seconds = 0.0;
    double peakMegabytes = 0.0; // of 10^6 bytes
    double cpuSeconds = 0.0;    // user and system time of all its threads
};

// Runs the program with the arguments and waits for it; its peak resident
// memory comes from the kernel's account of the child (ru_maxrss, in KiB).
ChildRun runChild(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(TARVELO_SYSTEM_PROGRAM));
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, TARVELO_SYSTEM_PROGRAM, nullptr, nullptr, argv.data(), environ) != 0) {
        run.failure = "cannot start " TARVELO_SYSTEM_PROGRAM;
        return run;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        run.failure = "lost the child process";
        return run;
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMegabytes = double(usage.ru_maxrss) * 1024.0 / 1e6;
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                   + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.ok)
        run.failure = "the export failed, exit status " + std::to_string(status);
    return run;
}

void BM_ExportLsmDegree10(benchmark::State &state)
{
    const int threads = int(state.range(0));
    const std::vector<std::string> arguments{
        "--export", inputs->output.toStdString(), "--column", "0", "--smoothing", "lsm", "--degree", "10",
        "--threads", std::to_string(threads), inputs->textColumn.toStdString()};
    double load = 0.0;
    ChildRun run;
    for (auto _ : state) {
        // Each run writes a new file, as a first export does.
        QFile::remove(inputs->output);
        getloadavg(&load, 1);
        run = runChild(arguments);
        if (!run.ok) {
            state.SkipWithError(run.failure.c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
    }
    state.counters["threads"] = threads;
    state.counters["samples"] = double(inputs->samples);
    state.counters["wall_s"] = run.seconds;
    state.counters["peak_RSS_MB"] = run.peakMegabytes;
    state.counters["export_CPU_s"] = run.cpuSeconds;
    state.counters["load_1min"] = load;
    state.counters["input_MB"] = double(QFileInfo(inputs->textColumn).size()) / 1e6;
    state.counters["output_MB"] = double(QFileInfo(inputs->output).size()) / 1e6;
}
BENCHMARK(BM_ExportLsmDegree10)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(int(std::thread::hardware_concurrency()))
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    Inputs files{dir.filePath(QStringLiteral("signal.txt")), dir.filePath(QStringLiteral("signal-lsm.txt")),
                 samplesToWrite()};
    QString error;
    if (!dir.isValid() || !writeBenchTextColumn(files.textColumn, files.samples, &error)) {
        std::fprintf(stderr, "cannot write the benchmark's file: %s\n", qPrintable(error));
        return EXIT_FAILURE;
    }
    inputs = &files;

    return runBenchmarks(argc, argv);
}
