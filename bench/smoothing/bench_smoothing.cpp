#include "benchthreads.h"
#include "lsm.h"
#include "spline.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

// Every figure is also reported as ns/sample, per input sample, so that
// linear growth shows as a flat column across the sizes.
//
// "fresh" 1 builds each result in new storage, as the first construction on a
// column does; 0 refills one result, as the window does with its long-lived
// results afterwards. The difference is the cost of first touching memory.
//
// "threads" is the number of threads the fit's sums and the sampling run on:
// 1, and every core. Times are wall-clock times.

namespace {

std::vector<double> noisySine(size_t n)
{
    std::mt19937_64 random(1);
    std::vector<double> samples(n);
    for (size_t k = 0; k < n; ++k)
        samples[k] = std::sin(6 * M_PI * double(k) / double(n)) + 0.1 * (double(random() >> 11) * 0x1p-53);
    return samples;
}

void reportPerSample(benchmark::State &state, size_t n)
{
    state.counters["ns/sample"] = benchmark::Counter(
        double(n) / 1e9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Fit, values, derivative and their maxima.
void BM_Mnk(benchmark::State &state)
{
    const size_t degree = size_t(state.range(0));
    const size_t n = size_t(state.range(1));
    const bool fresh = state.range(2) != 0;
    const BenchThreads threads(state, int(state.range(3)));
    const std::vector<double> samples = noisySine(n);
    LsmResult result;
    mnk(samples, degree, result);
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            result = LsmResult();
            state.ResumeTiming();
        }
        mnk(samples, degree, result);
        benchmark::DoNotOptimize(result.LsmValues.data());
        benchmark::DoNotOptimize(result.LsmDerivative.data());
    }
    reportPerSample(state, n);
}

// The tridiagonal system and the four coefficient arrays.
void BM_SplineConstruction(benchmark::State &state)
{
    const size_t n = size_t(state.range(0));
    const std::vector<double> samples = noisySine(n);
    SplineResult result;
    for (auto _ : state) {
        SetSystem3D(samples, result);
        benchmark::DoNotOptimize(result.SplineCubic.data());
    }
    reportPerSample(state, n);
}

// All 50 (n - 1) values and derivatives with their maxima.
void BM_SplineSampling(benchmark::State &state)
{
    const size_t n = size_t(state.range(0));
    const bool fresh = state.range(1) != 0;
    const BenchThreads threads(state, int(state.range(2)));
    const std::vector<double> samples = noisySine(n);
    SplineResult result;
    SetSystem3D(samples, result);
    sampleSpline(result);
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            SampledPoints().swap(result.SplineValues);
            SampledPoints().swap(result.SplineDerivative);
            state.ResumeTiming();
        }
        sampleSpline(result);
        benchmark::DoNotOptimize(result.SplineValues.data());
        benchmark::DoNotOptimize(result.SplineDerivative.data());
    }
    reportPerSample(state, n);
}

} // namespace

BENCHMARK(BM_Mnk)
    ->ArgNames({"degree", "n", "fresh", "threads"})
    ->ArgsProduct({{3, 10}, {10000, 100000, 1000000}, {0, 1}, {1, omp_get_num_procs()}})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SplineConstruction)
    ->ArgNames({"n"})
    ->Arg(10000)->Arg(100000)->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplineSampling)
    ->ArgNames({"n", "fresh", "threads"})
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}, {1, omp_get_num_procs()}})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
