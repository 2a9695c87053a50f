#include "benchthreads.h"
#include "benchwindow.h"
#include "projectfile.h"
#include "scheduleview.h"

#include <QApplication>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <memory>

// A project of a 10-column x 1,000,000-row table with six LSM graphs: the
// save, the reading of the file, and the open with its replay.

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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedProject.reset();
    return 0;
}
