#pragma once
#include "parallelfor.h"

#include <benchmark/benchmark.h>
#include <omp.h>

// Parallel work is measured twice in one run, on one thread and on every
// core, so that each figure stands beside its single-thread one.

// Adds the runs "threads:1" and "threads:N" (N the cores) as the
// benchmark's last argument.
inline void oneThreadAndEveryCore(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgName("threads")->Arg(1)->Arg(omp_get_num_procs());
}

// The threads of the suite's parallel loops while a benchmark runs, on
// every thread of the process (work the window runs on a worker too); the
// count before comes back afterwards.
class BenchThreads
{
public:
    explicit BenchThreads(benchmark::State &state, int threads)
    {
        parallel::setThreadCount(threads);
        state.counters["threads"] = threads;
    }
    ~BenchThreads() { parallel::setThreadCount(0); }
    BenchThreads(const BenchThreads &) = delete;
    BenchThreads &operator=(const BenchThreads &) = delete;
};
