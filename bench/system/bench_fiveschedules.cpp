#include "benchmain.h"
#include "benchwindow.h"
#include "fiveschedulesview.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

// "5 Schedules": Construct of five columns until the animation is ready to
// run (extraction, smoothing, the curves and their extremes), and the cost of
// one animation tick early and late in a run, which must not grow with the
// points already drawn.

namespace {

struct Window : BenchWindow
{
    explicit Window(size_t rows)
        : BenchWindow(6, rows)
    {
        showOn(five());
        // Channels 1 ... 5, one per chart.
        for (int k = 0; k < 5; ++k)
            five().findChild<QComboBox *>(QStringLiteral("ComboBox%1").arg(5 + k))->setCurrentIndex(2 + k);
    }
    FiveSchedulesView &five() { return window->fiveSchedulesView(); }
    void choose(bool spline)
    {
        five().findChild<QRadioButton *>(QLatin1String(spline ? "RadioButton10" : "RadioButton9"))->setChecked(true);
    }
    void construct() { five().findChild<QPushButton *>(QStringLiteral("Button9"))->click(); }
};

// Built on first use, freed before the application object.
std::map<size_t, std::unique_ptr<Window>> windows;

Window &window(size_t rows)
{
    std::unique_ptr<Window> &w = windows[rows];
    if (!w)
        w = std::make_unique<Window>(rows);
    return *w;
}

// rows of each of the five columns; spline or LSM (degree 7).
void BM_FiveConstruct(benchmark::State &state)
{
    const size_t rows = size_t(state.range(0));
    const bool spline = state.range(1) != 0;
    Window &w = window(rows);
    w.choose(spline);
    for (auto _ : state) {
        w.construct();
        state.PauseTiming();
        if (!w.five().isAnimating())
            state.SkipWithError("the animation did not start");
        w.five().Button11Click();
        state.ResumeTiming();
    }
    state.counters["points/chart"] = double(spline ? 50 * (rows - 1) : rows);
}

// One tick of the LSM animation after `start` points per chart are drawn.
void BM_FiveTick(benchmark::State &state)
{
    const size_t start = size_t(state.range(0));
    Window &w = window(1000000);
    w.choose(false);
    w.construct();
    for (size_t tick = 0; tick < start; ++tick)
        w.five().Timer4Timer();
    for (auto _ : state)
        w.five().Timer4Timer();
    w.five().Button11Click();
    state.counters["drawn/chart"] = double(start);
}

} // namespace

BENCHMARK(BM_FiveConstruct)
    ->Args({1000000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_FiveTick)->Arg(0)->Arg(900000)->Unit(benchmark::kMicrosecond)->Iterations(20000);

int main(int argc, char **argv)
{
    useOffscreenPlatform();
    QApplication app(argc, argv);
    const int result = runBenchmarks(argc, argv);
    windows.clear();
    return result;
}
