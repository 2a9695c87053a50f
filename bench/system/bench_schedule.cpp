#include "benchdata.h"
#include "dialogs.h"
#include "mainwindow.h"
#include "pyramidgraph.h"
#include "scheduleview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <qcustomplot.h>

// The Schedule view on a 1,000,000-sample column: Construct to the first
// finished paint with least squares (degree 7) and with the spline (50 M
// points), repaints of the full and of a zoomed 50 M-point graph, and the
// cost of an animation tick and of the replot that follows a frame of them.
// The window is shown on the offscreen platform at 1280 x 800.

namespace {

constexpr size_t kSamples = 1000000;

struct Window
{
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;

    explicit Window(size_t samples = kSamples)
    {
        const QString path = folder.filePath(QStringLiteral("bench.tsdb"));
        QString error;
        if (!writeBenchDataBase(path, 2, samples, &error))
            qFatal("%s", qPrintable(error));
        window = std::make_unique<MainWindow>(dialogs, folder.path());
        window->FormCreate({path});
        window->resize(1280, 800);
        window->show();
        window->pageControl().setCurrentWidget(&window->scheduleView());
        QApplication::processEvents();
        find<QComboBox>("ComboBox1")->setCurrentIndex(1);
    }
    template<typename T>
    T *find(const char *name) { return window->findChild<T *>(QLatin1String(name)); }
    ScheduleView &view() { return window->scheduleView(); }
    void choose(const char *radio, bool animate)
    {
        find<QRadioButton>(radio)->setChecked(true);
        find<QCheckBox>("CheckBox1")->setChecked(animate);
    }
    void paint() { view().chart()->replot(QCustomPlot::rpImmediateRefresh); }
};

void constructAndPaint(benchmark::State &state, const char *radio)
{
    Window w;
    w.choose(radio, false);
    for (auto _ : state) {
        w.view().consGraphClick();
        w.paint();
        state.PauseTiming();
        executeAction(w.window->actions().ClearAction);
        state.ResumeTiming();
    }
    w.view().consGraphClick();
    state.counters["points"] = double(w.view().series(0)->dataCount());
    state.counters["chart bytes/point"] = 16.0; // QCPGraphData; the pyramid adds 1/60 of that
}

void BM_ConstructLsm(benchmark::State &state) { constructAndPaint(state, "RadioButton1"); }
void BM_ConstructSpline(benchmark::State &state) { constructAndPaint(state, "RadioButton2"); }
BENCHMARK(BM_ConstructLsm)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConstructSpline)->Unit(benchmark::kMillisecond)->Iterations(2);

std::unique_ptr<Window> sharedSplineWindow;

void BM_RepaintSpline(benchmark::State &state)
{
    // Built once for both arguments; freed by main() before the application.
    if (!sharedSplineWindow) {
        sharedSplineWindow = std::make_unique<Window>();
        sharedSplineWindow->choose("RadioButton2", false);
        sharedSplineWindow->view().consGraphClick();
    }
    Window &w = *sharedSplineWindow;
    const bool zoomed = state.range(0) != 0;
    QCustomPlot *chart = w.view().chart();
    chart->xAxis->setRange(zoomed ? QCPRange(0.4, 0.45) : QCPRange(0, 1));
    for (auto _ : state)
        w.paint();
    state.SetLabel(zoomed ? "zoomed to 5 %" : "full view");
}
BENCHMARK(BM_RepaintSpline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One tick per point at 1 ms/p, a replot per 16 ms frame: points per second
// is 16 / (16 x tick + replot) x 1000 when the machine keeps up.
void BM_AnimationFrame(benchmark::State &state)
{
    const size_t drawnBefore = size_t(state.range(0));
    Window w(drawnBefore + 100000);
    w.choose("RadioButton3", true);
    w.view().consGraphClick();
    for (size_t i = 0; i < drawnBefore; ++i)
        w.view().Timer1Timer();
    double tickSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int tick = 0; tick < 16; ++tick)
            w.view().Timer1Timer();
        tickSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        w.paint();
    }
    state.counters["points/s"] = benchmark::Counter(16.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["ms of ticks/frame"] = 1000.0 * tickSeconds / double(state.iterations());
    executeAction(w.window->actions().AbortAction);
}
BENCHMARK(BM_AnimationFrame)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedSplineWindow.reset(); // its window and temporary folder go before the application
    return 0;
}
