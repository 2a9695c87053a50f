#include "benchmain.h"
#include "benchwindow.h"
#include "fiveschedulesview.h"
#include "phaseview.h"
#include "pseudophaseview.h"
#include "pyramidgraph.h"
#include "scheduleview.h"
#include "trajectorycurve.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

// The animation of each graph tab at 1 ms/p, its timer in the event loop for
// a second, after the given number of points were drawn: the points it draws
// per second (1000 when it keeps the pace) and the chart's replots per
// second. The window is shown on the offscreen platform at 1280 x 800.

namespace {

// What a benchmark needs to know of one tab.
struct TabDriver
{
    std::function<GraphView &()> view;
    const char *animate;   // the "Animate" box; none on the five schedules, which always animate
    const char *smoothing; // the fastest smoothing the tab offers
    const char *speed;     // the track bar
    const char *pause;     // the Stop/Start action or button
    std::function<void()> tick;
    std::function<size_t()> drawn;
    std::function<QCustomPlot *()> chart;
};

struct Animation : BenchWindow
{
    TabDriver tab;

    Animation(size_t drawnBefore, std::function<TabDriver(MainWindow &)> makeTab)
        : BenchWindow(2, drawnBefore + 100000)
        , tab(makeTab(*window))
    {
        showOn(tab.view());
        if (tab.animate)
            find<QCheckBox>(tab.animate)->setChecked(true);
        find<QRadioButton>(tab.smoothing)->setChecked(true);
        find<QSlider>(tab.speed)->setValue(1);
        tab.view().constructButton()->click();
        for (size_t i = 0; i < drawnBefore; ++i)
            tab.tick();
        tab.chart()->replot(QCustomPlot::rpImmediateRefresh);
        // Stop and Start: the pace counts from here, not from the ticks above.
        pause();
        pause();
    }
    ~Animation() { tab.view().abortAnimation(); }

    void pause()
    {
        if (QAction *action = find<QAction>(tab.pause))
            executeAction(action);
        else
            find<QPushButton>(tab.pause)->click();
    }
};

void animateForASecond(benchmark::State &state, const std::function<TabDriver(MainWindow &)> &makeTab)
{
    Animation animation(size_t(state.range(0)), makeTab);
    size_t replots = 0;
    const QMetaObject::Connection counting
        = QObject::connect(animation.tab.chart(), &QCustomPlot::afterReplot, [&replots] { ++replots; });
    size_t points = 0;
    double seconds = 0;
    for (auto _ : state) {
        const size_t before = animation.tab.drawn();
        const auto start = std::chrono::steady_clock::now();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        points += animation.tab.drawn() - before;
    }
    QObject::disconnect(counting);
    state.counters["points drawn/s"] = double(points) / seconds;
    state.counters["replots/s"] = double(replots) / seconds;
}

TabDriver scheduleTab(MainWindow &w)
{
    ScheduleView &v = w.scheduleView();
    return {[&v]() -> GraphView & { return v; }, "CheckBox1", "RadioButton3", "TrackBar1", "SSAction",
            [&v] { v.Timer1Timer(); }, [&v] { return size_t(v.series(0)->dataCount()); },
            [&v] { return v.chart(); }};
}

TabDriver phaseTab(MainWindow &w)
{
    PhaseView &v = w.phaseView();
    return {[&v]() -> GraphView & { return v; }, "CheckBox2", "RadioButton4", "TrackBar2", "Button3",
            [&v] { v.Timer2Timer(); }, [&v] { return v.trajectory()->pointCount(); },
            [&v] { return v.charts().chart(); }};
}

TabDriver pseudoPhaseTab(MainWindow &w)
{
    PseudoPhaseView &v = w.pseudoPhaseView();
    return {[&v]() -> GraphView & { return v; }, "CheckBox3", "RadioButton6", "TrackBar3", "Button8",
            [&v] { v.Timer3Timer(); }, [&v] { return v.trajectory()->pointCount(); },
            [&v] { return v.charts().chart(); }};
}

TabDriver fiveSchedulesTab(MainWindow &w)
{
    FiveSchedulesView &v = w.fiveSchedulesView();
    return {[&v]() -> GraphView & { return v; }, nullptr, "RadioButton8", "TrackBar4", "Button10",
            [&v] { v.Timer4Timer(); }, [&v] { return size_t(v.series(0)->dataCount()); },
            [&v] { return v.chart(0); }};
}

void BM_ScheduleAt1msPerPoint(benchmark::State &state) { animateForASecond(state, scheduleTab); }
void BM_PhaseAt1msPerPoint(benchmark::State &state) { animateForASecond(state, phaseTab); }
void BM_PseudoPhaseAt1msPerPoint(benchmark::State &state) { animateForASecond(state, pseudoPhaseTab); }
void BM_FiveSchedulesAt1msPerPoint(benchmark::State &state)
{
    animateForASecond(state, [](MainWindow &w) {
        // Chart 1 draws the first column.
        w.findChild<QComboBox *>(QStringLiteral("ComboBox5"))->setCurrentIndex(1);
        return fiveSchedulesTab(w);
    });
}

#define PACE_BENCHMARK(name) \
    BENCHMARK(name)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)
PACE_BENCHMARK(BM_ScheduleAt1msPerPoint);
PACE_BENCHMARK(BM_PhaseAt1msPerPoint);
PACE_BENCHMARK(BM_PseudoPhaseAt1msPerPoint);
PACE_BENCHMARK(BM_FiveSchedulesAt1msPerPoint);

} // namespace

int main(int argc, char **argv)
{
    useOffscreenPlatform();
    QApplication application(argc, argv);
    return runBenchmarks(argc, argv);
}
