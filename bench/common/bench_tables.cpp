// Loading, extracting and showing a million-row table.
//
// Aims: loading at 300 MB/s or more on one core and 1.5 GB/s on every core
// (the data base reader reads the body in pieces on each), table memory at
// most twice the file's size, a jump to row 900,000 with its repaint under
// 16 ms.

#include "benchdata.h"
#include "benchmain.h"
#include "benchthreads.h"
#include "columnextract.h"
#include "conversion.h"
#include "database.h"
#include "peakmemory.h"
#include "tablemodel.h"

#include <QApplication>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kColumns = 10;
constexpr size_t kRows = 1000000;

struct Inputs
{
    QString dataBase;
    QString textColumn;
};
const Inputs *inputs = nullptr;

void reportLoad(benchmark::State &state, const QString &path, const std::optional<Table> &table)
{
    const double fileBytes = double(QFileInfo(path).size());
    state.SetBytesProcessed(int64_t(state.iterations() * int64_t(fileBytes)));
    size_t cells = 0;
    for (size_t c = 0; c < table->storedColumns(); ++c)
        cells += table->storedRows(c);
    state.counters["memory_bytes_per_cell"] = double(table->memoryBytes()) / double(cells);
    state.counters["memory_per_file_byte"] = double(table->memoryBytes()) / fileBytes;
    state.counters["file_MB"] = fileBytes / 1e6;
}

template<typename Loader>
void benchLoad(benchmark::State &state, const QString &path, Loader load)
{
    std::optional<Table> table;
    QString error;
    for (auto _ : state) {
        table.reset(); // one table at a time, as the peak memory shows it
        table = load(path, &error);
        benchmark::DoNotOptimize(table);
        if (!table) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    reportLoad(state, path, table);
}

// peak_RSS_MB: the process's peak while it loads, the file's mapping
// included.
void BM_LoadDataBase(benchmark::State &state)
{
    const BenchThreads threads(state, int(state.range(0)));
    resetPeakMemory();
    benchLoad(state, inputs->dataBase, LoadDataBase);
    state.counters["peak_RSS_MB"] = peakMegabytes();
}
BENCHMARK(BM_LoadDataBase)->Apply(oneThreadAndEveryCore)->Unit(benchmark::kMillisecond)->UseRealTime();

// Writing the table back: the data base writer's lines, and the
// converter's clean-up of every cell before it (blanks out, points to
// commas); both in pieces on the given threads. The file is in the page
// cache: the disk's own time is not in it.
template<typename Save>
void benchSave(benchmark::State &state, Save save)
{
    const BenchThreads threads(state, int(state.range(0)));
    QString error;
    const std::optional<Table> table = LoadDataBase(inputs->dataBase, &error);
    if (!table) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const QString path = inputs->dataBase + QStringLiteral(".saved.tsdb");
    resetPeakMemory();
    for (auto _ : state) {
        if (!save(*table, path, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.counters["peak_RSS_MB"] = peakMegabytes();
    state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(path).size());
}

void BM_SaveDataBase(benchmark::State &state)
{
    benchSave(state, SaveDataBase);
}
BENCHMARK(BM_SaveDataBase)->Apply(oneThreadAndEveryCore)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertToDataBase(benchmark::State &state)
{
    benchSave(state, [](const Table &table, const QString &path, QString *error) {
        const Conversion conversion = convertToDataBase(table, path);
        if (error)
            *error = conversion.error;
        return conversion.ok();
    });
}
BENCHMARK(BM_ConvertToDataBase)->Apply(oneThreadAndEveryCore)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadTextColumn(benchmark::State &state)
{
    benchLoad(state, inputs->textColumn, LoadTextColumn);
}
BENCHMARK(BM_LoadTextColumn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExtractColumn(benchmark::State &state)
{
    QString error;
    const std::optional<Table> table = LoadDataBase(inputs->dataBase, &error);
    if (!table) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state) {
        ColumnExtraction column = CM(*table, 3);
        benchmark::DoNotOptimize(column);
        if (column.status != ColumnExtraction::Status::Ok) {
            state.SkipWithError(qPrintable(column.message));
            return;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kRows));
}
BENCHMARK(BM_ExtractColumn)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration jumps between row 900,000 and row 100,000 and repaints the
// whole view (cells and both headers), as the grid does when the user jumps.
void BM_JumpAndRepaint(benchmark::State &state)
{
    QString error;
    std::optional<Table> table = LoadDataBase(inputs->dataBase, &error);
    if (!table) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    TableModel model;
    model.setTable(std::move(*table));
    QTableView view;
    view.setModel(&model);
    view.resize(1280, 800);
    view.show();
    QApplication::processEvents();

    int target = 900000;
    for (auto _ : state) {
        view.scrollTo(model.index(target, 0), QAbstractItemView::PositionAtTop);
        view.repaint();
        state.PauseTiming();
        if (view.indexAt(QPoint(2, 2)).row() != target) {
            state.SkipWithError("the view did not jump to the row");
            return;
        }
        target = target == 900000 ? 100000 : 900000;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_JumpAndRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    useOffscreenPlatform();
    QApplication app(argc, argv);

    // The inputs are written once per run into a folder that goes with it.
    QTemporaryDir dir;
    Inputs files{dir.filePath("bench.tsdb"), dir.filePath("bench.txt")};
    QString error;
    if (!dir.isValid() || !writeBenchDataBase(files.dataBase, kColumns, kRows, &error)
        || !writeBenchTextColumn(files.textColumn, kRows, &error)) {
        std::fprintf(stderr, "cannot write the benchmark's files: %s\n", qPrintable(error));
        return EXIT_FAILURE;
    }
    inputs = &files;

    return runBenchmarks(argc, argv);
}
