#include "benchmain.h"
#include "benchthreads.h"
#include "benchwindow.h"
#include "phaseview.h"
#include "portraitcharts.h"
#include "projectfile.h"
#include "pseudophaseview.h"
#include "scheduleview.h"
#include "trajectorycurve.h"

#include <QApplication>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <memory>

// A project of a 10-column x 1,000,000-row table with six LSM graphs: the
// save, the reading of the file, and the open with its replay; and the open
// of a project of the same table that replays two spline portraits.

namespace {

constexpr size_t kRows = 1000000;

struct Project : BenchWindow
{
    QString path = folder.filePath(QStringLiteral("bench.tsp"));

    Project()
        : BenchWindow(10, kRows)
    {
        for (long long column = 1; column <= 6; ++column)
            window->scheduleView().replayRecord({column, 2, 0, 7, 0});
    }
    bool save(QString *error)
    {
        const SystemState &state = window->state();
        return writeProjectFile(path, {window->table(), state.ProjectLog, {}, {}}, error);
    }
};

std::unique_ptr<Project> sharedProject; // built once; freed by main() before the application

Project &project()
{
    if (!sharedProject)
        sharedProject = std::make_unique<Project>();
    return *sharedProject;
}

// The table's lines are written in pieces on the given threads.
void BM_SaveProject(benchmark::State &state)
{
    const BenchThreads threads(state, int(state.range(0)));
    Project &p = project();
    QString error;
    for (auto _ : state) {
        if (!p.save(&error))
            state.SkipWithError(qPrintable(error));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(p.path).size());
}
BENCHMARK(BM_SaveProject)->Apply(oneThreadAndEveryCore)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadProject(benchmark::State &state)
{
    Project &p = project();
    QString error;
    p.save(&error);
    for (auto _ : state)
        benchmark::DoNotOptimize(readProjectFile(p.path, &error));
    state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(p.path).size());
}
BENCHMARK(BM_ReadProject)->Unit(benchmark::kMillisecond);

void BM_OpenProjectWithReplay(benchmark::State &state)
{
    Project &p = project();
    QString error;
    p.save(&error);
    for (auto _ : state) {
        p.dialogs.fileAnswers.append({p.path, {}});
        p.window->actions().OpenProjectAction->trigger();
    }
    state.counters["graphs"] = p.window->state().SeriesSlot;
}
BENCHMARK(BM_OpenProjectWithReplay)->Unit(benchmark::kMillisecond)->Iterations(3);

// The phase portrait of one column and the pseudo-phase portrait of it
// against another, both by the spline (50 M points each) and with their
// curves against time shown, to their first paint; the reading, the
// smoothing and the scaling on the given threads.
void BM_OpenProjectReplayingPortraits(benchmark::State &state)
{
    const BenchThreads threads(state, int(state.range(0)));
    Project &p = project();
    const QString path = p.folder.filePath(QStringLiteral("portraits.tsp"));
    const PortraitRecord phase{1, -1, 2, 7, 0, {}};
    const PortraitRecord pseudo{1, 2, 2, 7, 0, {}};
    QString error;
    if (!writeProjectFile(path, {p.window->table(), {}, phase, pseudo}, &error))
        state.SkipWithError(qPrintable(error));
    PhaseView &phaseView = p.window->phaseView();
    PseudoPhaseView &pseudoView = p.window->pseudoPhaseView();
    phaseView.setTimeChartVisible(true);
    pseudoView.setTimeChartVisible(true);
    for (auto _ : state) {
        p.dialogs.fileAnswers.append({path, {}});
        p.window->actions().OpenProjectAction->trigger();
        phaseView.charts().replotNow();
        pseudoView.charts().replotNow();
    }
    state.counters["portrait points"] = double(phaseView.trajectory()->pointCount()
                                               + pseudoView.trajectory()->pointCount());
    phaseView.setTimeChartVisible(false);
    pseudoView.setTimeChartVisible(false);
}
BENCHMARK(BM_OpenProjectReplayingPortraits)->Apply(oneThreadAndEveryCore)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    useOffscreenPlatform();
    QApplication application(argc, argv);
    const int result = runBenchmarks(argc, argv);
    sharedProject.reset();
    return result;
}
