// Evaluating one formula at 1,000,000 x: the compiled form on one thread and
// on every core (blocks of x on each), against the text reducer it
// reproduces, measured in the same run. Prints the one-thread ratio at the
// end. ns/x: wall-clock nanoseconds per x.
#include "benchthreads.h"
#include "compiledformula.h"
#include "formula.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

const QString kFormula = QStringLiteral("sin x*x^2+3*cos (2*x)/(1+x^2)");
constexpr int kPoints = 1000000;
double g_secondsPerPoint[2] = {0.0, 0.0};   // compiled, text reducer

double xAt(int i) { return -10.0 + i * (20.0 / kPoints); }

void recordTime(benchmark::State &state, int points)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * points);
}

void compiledFormula(benchmark::State &state)
{
    const BenchThreads threads(state, int(state.range(0)));
    QString error;
    mymath::CompiledFormula formula = *mymath::CompiledFormula::compile(kFormula, &error);
    std::vector<double> xs(kPoints);
    std::vector<double> ys(kPoints);
    for (int i = 0; i < kPoints; ++i)
        xs[size_t(i)] = xAt(i);
    for (auto _ : state) {
        benchmark::DoNotOptimize(formula.evaluateAll(xs.data(), xs.size(), ys.data(), &error));
        benchmark::DoNotOptimize(ys.data());
    }
    recordTime(state, kPoints);
    state.counters["ns/x"] = benchmark::Counter(double(kPoints) / 1e9, benchmark::Counter::kIsIterationInvariantRate
                                                                           | benchmark::Counter::kInvert);
}

// The reducer is far slower: a tenth of the points, every tenth x.
void textReducer(benchmark::State &state)
{
    const int points = kPoints / 10;
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < points; ++i)
            sum += mymath::evaluateByTextReduction(kFormula, xAt(i * 10)).value;
        benchmark::DoNotOptimize(sum);
    }
    recordTime(state, points);
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const bool compiled = run.benchmark_name().find("compiled") != std::string::npos;
            if (compiled && run.benchmark_name().find("threads:1/") == std::string::npos)
                continue;
            const double secondsPerIteration = run.GetAdjustedRealTime() / 1e3;   // reported in ms
            g_secondsPerPoint[compiled ? 0 : 1] = secondsPerIteration / (compiled ? kPoints : kPoints / 10);
        }
    }
};

} // namespace

BENCHMARK(compiledFormula)->Apply(oneThreadAndEveryCore)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(textReducer)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_secondsPerPoint[0] > 0 && g_secondsPerPoint[1] > 0) {
        std::printf("1,000,000 x: compiled %.3f s, text reducer %.3f s, ratio %.1f\n",
                    g_secondsPerPoint[0] * kPoints, g_secondsPerPoint[1] * kPoints,
                    g_secondsPerPoint[1] / g_secondsPerPoint[0]);
    }
    benchmark::Shutdown();
}
