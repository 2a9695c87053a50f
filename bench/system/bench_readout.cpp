#include "benchmain.h"
#include "benchwindow.h"
#include "chartreadout.h"
#include "graphlegend.h"
#include "pyramidgraph.h"
#include "scheduleview.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <benchmark/benchmark.h>
#include <memory>
#include <qcustomplot.h>

// The read-out under the mouse on the Schedule chart of a 1,000,000-sample
// column smoothed by the spline (49,999,950 points drawn), with the
// column's values beside it (two graphs, 10^8 points in all): the cost of
// one mouse move, from the event to the repainted chart (the read-out's
// lookups, its layer redrawn and the widget's paint of its pictures). The
// window is shown on the offscreen platform at 1280 x 800.

namespace {

constexpr size_t kSamples = 1000000;

std::unique_ptr<BenchWindow> sharedWindow;

BenchWindow &window()
{
    if (!sharedWindow) {
        sharedWindow = std::make_unique<BenchWindow>(2, kSamples);
        BenchWindow &w = *sharedWindow;
        w.showOn(w.window->scheduleView());
        w.find<QComboBox>("ComboBox1")->setCurrentIndex(1);
        for (const char *radio : {"RadioButton2", "RadioButton3"}) {
            w.find<QRadioButton>(radio)->setChecked(true);
            w.window->scheduleView().consGraphClick();
        }
        w.window->scheduleView().chart()->replot(QCustomPlot::rpImmediateRefresh);
    }
    return *sharedWindow;
}

void BM_ReadoutMouseMove(benchmark::State &state)
{
    BenchWindow &w = window();
    QCustomPlot *chart = w.window->scheduleView().chart();
    const QRect plot = chart->axisRect()->rect();
    ChartReadout *readout = w.window->scheduleView().legend().readout();
    int step = 0;
    for (auto _ : state) {
        // Across the plot and back, a pixel at a time, as a hand moves.
        const int x = plot.left() + 1 + (step++ % (plot.width() - 2));
        QMouseEvent move(QEvent::MouseMove, QPointF(x, plot.center().y()), chart->mapToGlobal(QPointF(x, 10)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &move);
        chart->repaint();
        benchmark::DoNotOptimize(readout->lines().size());
    }
    state.counters["points drawn"] = double(w.window->scheduleView().series(0)->dataCount()
                                            + w.window->scheduleView().series(1)->dataCount());
    state.counters["lines"] = double(readout->lines().size());
}
BENCHMARK(BM_ReadoutMouseMove)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    useOffscreenPlatform();
    QApplication application(argc, argv);
    const int result = runBenchmarks(argc, argv);
    sharedWindow.reset(); // its window and temporary folder go before the application
    return result;
}
