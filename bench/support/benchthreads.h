#pragma once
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

// OpenMP's thread count while a benchmark runs; the count before comes back
// afterwards.
class BenchThreads
{
public:
    explicit BenchThreads(benchmark::State &state, int threads) : m_before(omp_get_max_threads())
    {
        omp_set_num_threads(threads);
        state.counters["threads"] = threads;
    }
    ~BenchThreads() { omp_set_num_threads(m_before); }
    BenchThreads(const BenchThreads &) = delete;
    BenchThreads &operator=(const BenchThreads &) = delete;

private:
    int m_before;
};
