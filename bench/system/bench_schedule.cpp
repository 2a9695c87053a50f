#include "benchmain.h"
#include "benchthreads.h"
#include "benchwindow.h"
#include "pyramidgraph.h"
#include "scheduleview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSlider>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <qcustomplot.h>

// The Schedule view on a 1,000,000-sample column: Construct to the first
// finished paint with least squares (degree 7) and with the spline (50 M
// points), repaints of the full and of a zoomed 50 M-point graph, and the
// animation at 1 ms/p: the cost of a frame's ticks and replot (its pace in
// the event loop is measured with the other tabs' in bench_animationpace).
// The window is shown on the offscreen platform at 1280 x 800.

namespace {

constexpr size_t kSamples = 1000000;

struct Window : BenchWindow
{
    explicit Window(size_t samples = kSamples)
        : BenchWindow(2, samples)
    {
        showOn(view());
        find<QComboBox>("ComboBox1")->setCurrentIndex(1);
    }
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
    // One construction before the timed ones: the first in a process also
    // waits for the kernel to find it free huge pages, which the later ones
    // reuse.
    w.view().consGraphClick();
    executeAction(w.window->actions().ClearAction);
    for (auto _ : state) {
        w.view().consGraphClick();
        w.paint();
        state.PauseTiming();
        executeAction(w.window->actions().ClearAction);
        state.ResumeTiming();
    }
    w.view().consGraphClick();
    state.counters["points"] = double(w.view().series(0)->dataCount());
}

void BM_ConstructLsm(benchmark::State &state) { constructAndPaint(state, "RadioButton1"); }
// The spline's sums, sampling and measures run on the given threads.
void BM_ConstructSpline(benchmark::State &state)
{
    const BenchThreads threads(state, int(state.range(0)));
    constructAndPaint(state, "RadioButton2");
}
BENCHMARK(BM_ConstructLsm)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConstructSpline)->Apply(oneThreadAndEveryCore)->Unit(benchmark::kMillisecond)->Iterations(3);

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

// Animations with "No" (one point per tick) and the track bar at 1 ms/p.
struct Animation
{
    Window w;
    explicit Animation(size_t drawnBefore)
        : w(drawnBefore + 100000)
    {
        w.choose("RadioButton3", true);
        w.find<QSlider>("TrackBar1")->setValue(1);
        w.view().consGraphClick();
        for (size_t i = 0; i < drawnBefore; ++i)
            w.view().Timer1Timer();
        w.paint();
        // Stop and Start: the animation's pace counts from here, not from
        // its start before the ticks above.
        executeAction(w.window->actions().SSAction);
        executeAction(w.window->actions().SSAction);
    }
    ~Animation() { executeAction(w.window->actions().AbortAction); }
    size_t drawn() const { return size_t(w.window->scheduleView().series(0)->dataCount()); }
};

// The work of one 16 ms screen frame, timed apart: the 16 ticks due at
// 1 ms/p and the one replot that shows their points. A frame keeps up when
// the two fit in 16 ms.
void BM_AnimationFrame(benchmark::State &state)
{
    Animation animation(size_t(state.range(0)));
    Window &w = animation.w;
    double tickSeconds = 0;
    double replotSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int tick = 0; tick < 16; ++tick)
            w.view().Timer1Timer();
        const auto ticked = std::chrono::steady_clock::now();
        w.paint();
        tickSeconds += std::chrono::duration<double>(ticked - start).count();
        replotSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - ticked).count();
    }
    const double frames = double(state.iterations());
    state.counters["ticks ms/frame"] = 1000.0 * tickSeconds / frames;
    state.counters["replot ms/frame"] = 1000.0 * replotSeconds / frames;
}
BENCHMARK(BM_AnimationFrame)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    useOffscreenPlatform();
    QApplication application(argc, argv);
    const int result = runBenchmarks(argc, argv);
    sharedSplineWindow.reset(); // its window and temporary folder go before the application
    return result;
}
