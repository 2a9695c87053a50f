#include "benchmain.h"
#include "benchthreads.h"
#include "benchwindow.h"
#include "phaseview.h"
#include "portraitcharts.h"
#include "trajectorycurve.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <benchmark/benchmark.h>
#include <memory>
#include <qcustomplot.h>

// The phase portrait of a 1,000,000-sample column, from Construct to the
// first paint of the portrait, then its repaints with the reduction kept and
// a zoom that rebuilds it. The window is shown on the offscreen platform at
// 1280 x 800, so the chart has the size it has on a screen.
//
// The column is a measured-looking damped oscillation (33 samples a period)
// with noise: about 30,000 turns of a spiral.

namespace {

constexpr size_t kSamples = 1000000;

struct Window : BenchWindow
{
    Window()
        : BenchWindow(2, kSamples)
    {
        showOn(phase());
        phase().findChild<QComboBox *>(QStringLiteral("ComboBox2"))->setCurrentIndex(1);
    }
    PhaseView &phase() { return window->phaseView(); }
    QCustomPlot *chart() { return phase().charts().chart(); }
    void choose(bool spline)
    {
        phase().findChild<QRadioButton *>(QLatin1String(spline ? "RadioButton5" : "RadioButton4"))->setChecked(true);
    }
    void constructAndPaint()
    {
        phase().findChild<QPushButton *>(QStringLiteral("Button5"))->click();
        phase().charts().replotNow();
    }
};

// Built on first use, freed before the application object.
std::unique_ptr<Window> shared;

Window &window()
{
    if (!shared)
        shared = std::make_unique<Window>();
    return *shared;
}

void reportDrawn(benchmark::State &state)
{
    const TrajectoryCurve *line = window().phase().trajectory();
    state.counters["points"] = double(line->pointCount());
    state.counters["drawn"] = double(line->drawnPointCount());
}

// Construct (extraction, smoothing, scaling) to the first paint: 0 LSM,
// 1 spline, 2 spline with the two curves against time shown under the
// portrait; the smoothing's loops and the scaling on the given threads.
void BM_PhaseConstructToFirstPaint(benchmark::State &state)
{
    const bool spline = state.range(0) != 0;
    const bool timeChart = state.range(0) == 2;
    const BenchThreads threads(state, int(state.range(1)));
    window().choose(spline);
    window().phase().setTimeChartVisible(timeChart);
    for (auto _ : state) {
        // A portrait still shown would lend its smoothing to the next one.
        state.PauseTiming();
        window().window->ClearC2C3();
        state.ResumeTiming();
        window().constructAndPaint();
    }
    reportDrawn(state);
    window().phase().setTimeChartVisible(false);
    state.SetLabel(spline ? (timeChart ? "spline, 50 M points, time chart shown" : "spline, 50 M points")
                          : "LSM degree 7");
}

// A full replot with the reduction cached.
void BM_PhaseRepaint(benchmark::State &state)
{
    window().choose(state.range(0) != 0);
    window().constructAndPaint();
    for (auto _ : state)
        window().chart()->replot();
    reportDrawn(state);
}

// A zoom into a quarter of the portrait and back: each rebuilds the reduction.
void BM_PhaseZoom(benchmark::State &state)
{
    window().choose(state.range(0) != 0);
    window().constructAndPaint();
    QCustomPlot *chart = window().chart();
    bool zoomed = false;
    for (auto _ : state) {
        zoomed = !zoomed;
        chart->xAxis->setRange(zoomed ? QCPRange(0.1, 0.6) : QCPRange(-1.01, 1.01));
        chart->yAxis->setRange(zoomed ? QCPRange(0.1, 0.6) : QCPRange(-1.01, 1.01));
        chart->replot();
    }
    reportDrawn(state);
    chart->xAxis->setRange(-1.01, 1.01);
    chart->yAxis->setRange(-1.01, 1.01);
}

} // namespace

BENCHMARK(BM_PhaseConstructToFirstPaint)
    ->ArgNames({"", "threads"})
    ->ArgsProduct({{0, 1, 2}, {1, omp_get_num_procs()}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_PhaseRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PhaseZoom)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(4);

int main(int argc, char **argv)
{
    useOffscreenPlatform();
    QApplication app(argc, argv);
    const int result = runBenchmarks(argc, argv);
    shared.reset();
    return result;
}
