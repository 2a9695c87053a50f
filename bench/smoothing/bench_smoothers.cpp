#include "peakmemory.h"
#include "savgol.h"
#include "smoothingspline.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

// Savitzky-Golay and the smoothing spline on a damped oscillation with
// noise, 33 samples a period: the measured signal they are made for.
//
// Figures per input sample ("ns/sample") show linear growth as a flat column
// across the sizes. "fresh" 1 builds each result in new storage, as the first
// construction on a column does; 0 refills one result, as the window does
// with its long-lived results. "peak MB" is the process's peak resident
// memory during the benchmark, the column itself (8 bytes a sample) included.

namespace {

std::vector<double> dampedOscillation(size_t n)
{
    std::mt19937_64 random(1);
    std::normal_distribution<double> noise;
    std::vector<double> samples(n);
    for (size_t k = 0; k < n; ++k) {
        const double t = double(k);
        samples[k] = std::exp(-t / double(n)) * std::sin(2 * M_PI * t / 33.0) + 0.1 * noise(random);
    }
    return samples;
}

void reportPerSample(benchmark::State &state, size_t n)
{
    state.counters["ns/sample"] = benchmark::Counter(
        double(n) / 1e9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Values and derivative at every sample, with their maxima.
void BM_SavGol(benchmark::State &state)
{
    const size_t window = size_t(state.range(0));
    const size_t order = size_t(state.range(1));
    const size_t n = size_t(state.range(2));
    const bool fresh = state.range(3) != 0;
    const std::vector<double> samples = dampedOscillation(n);
    resetPeakMemory();
    SavGolResult result;
    savgol(samples, window, order, result);
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            result = SavGolResult();
            state.ResumeTiming();
        }
        savgol(samples, window, order, result);
        benchmark::DoNotOptimize(result.SavGolValues.data());
        benchmark::DoNotOptimize(result.SavGolDerivative.data());
    }
    if (!result.ok())
        state.SkipWithError(result.error.toStdString().c_str());
    reportPerSample(state, n);
    state.counters["peak MB"] = peakMegabytes();
}

// The whole construction with lambda = auto: the search, the fit, and all
// 50 (n - 1) values and derivatives with their maxima.
void BM_SmoothingSplineAuto(benchmark::State &state)
{
    const size_t n = size_t(state.range(0));
    const bool fresh = state.range(1) != 0;
    const std::vector<double> samples = dampedOscillation(n);
    resetPeakMemory();
    SmoothingSplineResult result;
    smoothingSpline(samples, SmoothingSplineOptions{}, result);
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            result = SmoothingSplineResult();
            state.ResumeTiming();
        }
        smoothingSpline(samples, SmoothingSplineOptions{}, result);
        benchmark::DoNotOptimize(result.spline.SplineValues.data());
        benchmark::DoNotOptimize(result.spline.SplineDerivative.data());
    }
    if (!result.ok())
        state.SkipWithError(result.spline.error.toStdString().c_str());
    reportPerSample(state, n);
    state.counters["lambda"] = result.lambda;
    state.counters["peak MB"] = peakMegabytes();
}

// The same with lambda given (the search's choice): fit and sampling alone.
void BM_SmoothingSplineGiven(benchmark::State &state)
{
    const size_t n = size_t(state.range(0));
    const std::vector<double> samples = dampedOscillation(n);
    SmoothingSplineResult result;
    smoothingSpline(samples, SmoothingSplineOptions{}, result);
    SmoothingSplineOptions options;
    options.lambda = result.lambda;
    resetPeakMemory();
    for (auto _ : state) {
        smoothingSpline(samples, options, result);
        benchmark::DoNotOptimize(result.spline.SplineValues.data());
    }
    reportPerSample(state, n);
    state.counters["peak MB"] = peakMegabytes();
}

// One score of the search, for a lambda whose rotations settle at once and
// for the largest, whose transient is longest.
void BM_SmoothingSplineGcvScore(benchmark::State &state)
{
    const size_t n = size_t(state.range(0));
    const double lambda = std::pow(10.0, double(state.range(1)));
    const std::vector<double> samples = dampedOscillation(n);
    for (auto _ : state)
        benchmark::DoNotOptimize(smoothingSplineGcvScore(samples, lambda));
    reportPerSample(state, n);
}

} // namespace

BENCHMARK(BM_SavGol)
    ->ArgNames({"window", "order", "n", "fresh"})
    ->Args({51, 3, 10000, 0})
    ->Args({51, 3, 100000, 0})
    ->Args({51, 3, 1000000, 0})
    ->Args({51, 3, 1000000, 1})
    ->Args({51, 10, 1000000, 0})
    ->Args({1001, 3, 1000000, 0})
    ->Args({100001, 3, 1000000, 0})
    ->Args({100001, 10, 1000000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothingSplineAuto)
    ->ArgNames({"n", "fresh"})
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothingSplineGiven)->ArgNames({"n"})->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothingSplineGcvScore)
    ->ArgNames({"n", "log10 lambda"})
    ->Args({1000000, 1})
    ->Args({1000000, 15})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
