// Reading a 10-column x 100,000-row .xlsx into the grid and writing it back.
//
// Aims: at least 1,000,000 cells per second each way on one core and
// 5,000,000 on every core (threads:1 and threads:N; the sheet is parsed and
// written in pieces, deflated in blocks, on each), and at least 5 times the
// speed of openpyxl (Debian's python3-openpyxl, default modes) on the same
// file, when /usr/bin/python3 has it. After the Google Benchmark runs, one
// timed run of each side (on every core) is printed with the ratio.
// peak_RSS_MB: the process's peak while it works, the table written included.

#include "benchthreads.h"
#include "peakmemory.h"
#include "spreadsheet.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kColumns = 10;
constexpr size_t kRows = 100000;
constexpr double kCells = double(kColumns * kRows);

// A header row, then measured-looking values in the suite's format.
Table makeTable()
{
    Table table;
    for (size_t c = 0; c < kColumns; ++c) {
        table.setCell(c, 0, QStringLiteral("Signal %1").arg(c + 1));
        for (size_t r = 1; r < kRows; ++r) {
            const double value = double(r) * 0.001 + double(c) * 1.25 - 3.0 / double(r + c);
            table.setCell(c, r, QString::number(value, 'g', 9).replace(QLatin1Char('.'), QLatin1Char(',')));
        }
    }
    return table;
}

struct Inputs
{
    QTemporaryDir dir;
    Table table = makeTable();
    QString workbook = dir.filePath(QStringLiteral("table.xlsx"));
};
Inputs *inputs = nullptr;

void readWorkbook(benchmark::State &state)
{
    const BenchThreads threads(state, int(state.range(0)));
    resetPeakMemory();
    QString error;
    for (auto _ : state) {
        std::optional<Table> grid = ExcelToGrid(inputs->workbook, &error);
        if (!grid)
            state.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(grid);
    }
    state.counters["cells_per_s"] = benchmark::Counter(kCells, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_RSS_MB"] = peakMegabytes();
}

void writeWorkbook(benchmark::State &state)
{
    const BenchThreads threads(state, int(state.range(0)));
    resetPeakMemory();
    QString error;
    const QString target = inputs->dir.filePath(QStringLiteral("written.xlsx"));
    for (auto _ : state) {
        const bool written = GridToExcel(inputs->table, target, &error);
        if (!written)
            state.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(written);
    }
    state.counters["cells_per_s"] = benchmark::Counter(kCells, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_RSS_MB"] = peakMegabytes();
}

BENCHMARK(readWorkbook)->Apply(oneThreadAndEveryCore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(writeWorkbook)->Apply(oneThreadAndEveryCore)->Unit(benchmark::kMillisecond)->UseRealTime();

template<typename Work>
double secondsOf(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reads every cell of the workbook and writes the values into a new one,
// printing the two times.
const char *const kOpenpyxlScript = R"(
import sys, time, openpyxl
start = time.perf_counter()
book = openpyxl.load_workbook(sys.argv[1])
rows = [[cell.value for cell in row] for row in book.worksheets[0].iter_rows()]
read = time.perf_counter() - start
start = time.perf_counter()
out = openpyxl.Workbook()
sheet = out.active
for row in rows:
    sheet.append(row)
out.save(sys.argv[2])
print(read, time.perf_counter() - start)
)";

void compareWithOpenpyxl()
{
    QString error;
    const double ours[2] = {
        secondsOf([&] { benchmark::DoNotOptimize(ExcelToGrid(inputs->workbook, &error)); }),
        secondsOf([&] { benchmark::DoNotOptimize(GridToExcel(inputs->table, inputs->dir.filePath("again.xlsx"), &error)); }),
    };
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(kOpenpyxlScript), inputs->workbook,
                  inputs->dir.filePath(QStringLiteral("openpyxl.xlsx"))});
    const bool ran = python.waitForFinished(600000) && python.exitCode() == 0;
    const QStringList theirs = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char(' '));
    const char *const names[2] = {"read", "write"};
    for (int i = 0; i < 2; ++i) {
        std::printf("%-5s ours:     %8.3f s  %12.0f cells/s\n", names[i], ours[i], kCells / ours[i]);
        if (!ran || theirs.size() != 2) {
            std::printf("%-5s openpyxl: not available (%s)\n", names[i],
                        qPrintable(QString::fromUtf8(python.readAllStandardError()).trimmed().left(200)));
            continue;
        }
        const double seconds = theirs[i].toDouble();
        std::printf("%-5s openpyxl: %8.3f s  %12.0f cells/s  ratio %.1fx\n", names[i], seconds, kCells / seconds,
                    seconds / ours[i]);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Inputs prepared;
    inputs = &prepared;
    QString error;
    if (!GridToExcel(prepared.table, prepared.workbook, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return EXIT_FAILURE;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    compareWithOpenpyxl();
    return EXIT_SUCCESS;
}
