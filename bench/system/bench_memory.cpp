#include "benchdata.h"
#include "benchmain.h"
#include "benchwindow.h"
#include "graphview.h"
#include "peakmemory.h"
#include "phaseview.h"
#include "pseudophaseview.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <benchmark/benchmark.h>

// The memory of one 10^6-sample column shown with the spline on the
// Schedule, Phase portrait and Pseudo-phase portrait tabs together (the
// portraits with their two curves against time, the pseudo-phase portrait of
// the column against itself), and what Clear and opening another table of
// the same size give back: Clear empties the Schedule, the new table the
// portraits. The peak is the process's high-water mark, so run this
// benchmark on its own.

namespace {

constexpr size_t kSamples = 1000000;

void BM_ThreeSplineViews(benchmark::State &state)
{
    for (auto _ : state) {
        BenchWindow w(2, kSamples);
        const QString other = w.folder.filePath(QStringLiteral("other.tsdb"));
        QString error;
        if (!writeBenchDataBase(other, 2, kSamples, &error))
            qFatal("%s", qPrintable(error));
        w.window->phaseView().setTimeChartVisible(true);
        w.window->pseudoPhaseView().setTimeChartVisible(true);
        w.showOn(*w.window->views().front());
        const double table = residentMegabytes();
        w.find<QRadioButton>("RadioButton2")->setChecked(true);
        w.find<QPushButton>("consGraph")->click();
        w.find<QRadioButton>("RadioButton5")->setChecked(true);
        w.find<QPushButton>("Button5")->click();
        w.find<QRadioButton>("RadioButton7")->setChecked(true);
        w.find<QPushButton>("Button6")->click();
        QApplication::processEvents();
        const double threeViews = residentMegabytes();
        executeAction(w.action("ClearAction"));
        w.dialogs.fileAnswers.append({other, QStringLiteral("TARVELO system data base (*.tsdb)")});
        w.action("OpenAction")->trigger();
        const double otherTable = residentMegabytes();
        state.counters["table MB"] = table;
        state.counters["three spline views MB"] = threeViews;
        state.counters["after Clear and another table MB"] = otherTable;
        state.counters["peak MB"] = peakMegabytes();
    }
}
BENCHMARK(BM_ThreeSplineViews)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    useOffscreenPlatform();
    QApplication application(argc, argv);
    return runBenchmarks(argc, argv);
}
