// "Construct" of 1,000,000 points shown on the chart, and the save of their
// file (reported in bytes per second).
#include "curvebuilder.h"
#include "curvefile.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

namespace {

const QString kFormula = QStringLiteral("sin x*x^2+3*cos (2*x)/(1+x^2)");

plotwright::CurvePlan millionPoints()
{
    // The fields are text with a decimal comma: a span of 20 at steps of 0,00002 makes 1,000,000
    // steps.
    return plotwright::planCurve({"-10", "10", "0,00002"});
}

void constructAndShow(benchmark::State &state)
{
    QCustomPlot chart;
    chart.resize(600, 460);
    QCPGraph *series = chart.addGraph();
    for (auto _ : state) {
        const plotwright::Curve curve = plotwright::buildCurve(kFormula, millionPoints());
        // The final true tells QCustomPlot that x is already ascending, so it skips its own sort.
        series->setData(QVector<double>(curve.x.begin(), curve.x.end()),
                        QVector<double>(curve.y.begin(), curve.y.end()), true);
        chart.rescaleAxes();
        chart.replot();
        // toPixmap draws the chart once more after replot, so each iteration times two drawings
        // besides the building of the curve.
        benchmark::DoNotOptimize(chart.toPixmap());
    }
    state.counters["points"] = double(millionPoints().pointCount);
}

void saveCurveFile(benchmark::State &state)
{
    const plotwright::Curve curve = plotwright::buildCurve(kFormula, millionPoints());
    QTemporaryDir dir;
    const QString path = dir.filePath("curve.txt");
    QString error;
    for (auto _ : state) {
        if (!plotwright::saveCurve(path, kFormula, curve.y, &error))
            state.SkipWithError(qPrintable(error));
    }
    // The passes share one path, so the file's size after the loop is that of a single save.
    state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(path).size());
}

} // namespace

BENCHMARK(constructAndShow)->Unit(benchmark::kMillisecond);
BENCHMARK(saveCurveFile)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Qt reads this variable while QApplication is constructed, so it must be set first; offscreen
    // lets the chart widget draw without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
