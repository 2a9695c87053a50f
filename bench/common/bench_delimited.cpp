// Reading and writing a million-row table as delimited text, beside the data
// base reader on the same numbers.
//
// Aims: the delimited reader at least as fast as LoadDataBase (MB/s of the
// file read), its peak resident memory no more than LoadDataBase's for the
// same table. The CSV files are written from the data base file's table, so
// every reader holds the same cells. The writer also writes the CSV of a
// long column beside 200,000 columns of one cell (a data base with decimal
// points), whose time and peak memory should follow its 400 MB of bytes.
//
// peak_RSS_MB: the growth of resident memory during one load, from the
// resident memory before it to the kernel's high-water mark (reset before the
// load), the file's mapped pages included. Run one benchmark per process
// (--benchmark_filter) for figures untouched by the heap of another.

#include "benchdata.h"
#include "benchmain.h"
#include "database.h"
#include "delimitedtext.h"
#include "delimitedwriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>

namespace {

constexpr size_t kColumns = 10;
constexpr size_t kRows = 1000000;

struct Inputs
{
    QString dataBase;
    QString commaCsv; // ';' and the decimal comma
    QString pointCsv; // ',' and the decimal point
    QString output;
};
const Inputs *inputs = nullptr;

// A value of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when unknown.
double statusBytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    const QByteArray wanted = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(wanted))
            return line.mid(wanted.size()).trimmed().split(' ').value(0).toDouble() * 1024.0;
    }
    return 0.0;
}

// The growth of resident memory while work runs once, in bytes.
template<typename Work>
double peakResidentGrowth(Work work)
{
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        return 0.0; // the high-water mark cannot be reset here
    clearRefs.close();
    const double before = statusBytes("VmRSS");
    work();
    return statusBytes("VmHWM") - before;
}

template<typename Loader>
void benchLoad(benchmark::State &state, const QString &path, Loader load)
{
    QString error;
    bool loaded = true;
    const double peak = peakResidentGrowth([&] {
        const std::optional<Table> table = load(path, &error);
        loaded = table.has_value();
    });
    if (!loaded) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    std::optional<Table> table;
    for (auto _ : state) {
        table.reset();
        table = load(path, &error);
        benchmark::DoNotOptimize(table);
    }
    const double fileBytes = double(QFileInfo(path).size());
    state.SetBytesProcessed(int64_t(state.iterations() * int64_t(fileBytes)));
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["table_MB"] = double(table->memoryBytes()) / 1e6;
    state.counters["peak_RSS_MB"] = peak / 1e6;
}

std::optional<Table> loadDelimited(const QString &path, QString *error)
{
    std::optional<delimited::DelimitedTable> read = delimited::readDelimitedFile(path, {}, error);
    if (!read)
        return std::nullopt;
    return std::move(read->table);
}

void BM_LoadDataBase(benchmark::State &state)
{
    benchLoad(state, inputs->dataBase, LoadDataBase);
}
BENCHMARK(BM_LoadDataBase)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadDelimitedDecimalComma(benchmark::State &state)
{
    benchLoad(state, inputs->commaCsv, loadDelimited);
}
BENCHMARK(BM_LoadDelimitedDecimalComma)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadDelimitedDecimalPoint(benchmark::State &state)
{
    benchLoad(state, inputs->pointCsv, loadDelimited);
}
BENCHMARK(BM_LoadDelimitedDecimalPoint)->Unit(benchmark::kMillisecond)->UseRealTime();

void benchWrite(benchmark::State &state, delimited::CsvStyle style)
{
    QString error;
    const std::optional<Table> table = LoadDataBase(inputs->dataBase, &error);
    if (!table) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state) {
        if (!delimited::writeDelimited(*table, style, inputs->output, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * QFileInfo(inputs->output).size()));
}

void BM_WriteDelimitedDecimalComma(benchmark::State &state)
{
    benchWrite(state, delimited::CsvStyle::DecimalComma);
}
BENCHMARK(BM_WriteDelimitedDecimalComma)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteDelimitedDecimalPoint(benchmark::State &state)
{
    benchWrite(state, delimited::CsvStyle::DecimalPoint);
}
BENCHMARK(BM_WriteDelimitedDecimalPoint)->Unit(benchmark::kMillisecond)->UseRealTime();

// The table of a data base whose values are written with a decimal point,
// which the data base reader takes for names: a column of whole numbers
// ("1", "2", ...) keeps its rows, and every "1.25" starts a column of one
// cell. Its CSV is rows × columns fields, nearly all of them empty.
Table longColumnBesideShortOnes(size_t rows, size_t shortColumns)
{
    Table table;
    table.setCell(0, 0, std::string_view("N"));
    for (size_t r = 1; r < rows; ++r)
        table.setCell(0, r, std::to_string(r));
    for (size_t c = 1; c <= shortColumns; ++c)
        table.setCell(c, 0, std::to_string(c % 400) + ".25");
    return table;
}

// state.range(0) rows, state.range(1) short columns.
void BM_WriteDelimitedLongColumnBesideShortOnes(benchmark::State &state)
{
    const Table table = longColumnBesideShortOnes(size_t(state.range(0)), size_t(state.range(1)));
    QString error;
    bool written = true;
    const double peak = peakResidentGrowth([&] {
        written = delimited::writeDelimited(table, delimited::CsvStyle::DecimalComma, inputs->output, &error);
    });
    if (!written) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state) {
        if (!delimited::writeDelimited(table, delimited::CsvStyle::DecimalComma, inputs->output, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    const double fileBytes = double(QFileInfo(inputs->output).size());
    state.SetBytesProcessed(int64_t(state.iterations() * int64_t(fileBytes)));
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["peak_RSS_MB"] = peak / 1e6;
}
BENCHMARK(BM_WriteDelimitedLongColumnBesideShortOnes)
    ->Args({2000, 200000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

bool writeInputs(const Inputs &files, QString *error)
{
    if (!writeBenchDataBase(files.dataBase, kColumns, kRows, error))
        return false;
    const std::optional<Table> table = LoadDataBase(files.dataBase, error);
    return table && delimited::writeDelimited(*table, delimited::CsvStyle::DecimalComma, files.commaCsv, error)
        && delimited::writeDelimited(*table, delimited::CsvStyle::DecimalPoint, files.pointCsv, error);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    // The inputs are written once per run into a folder that goes with it.
    QTemporaryDir dir;
    const Inputs files{dir.filePath("bench.tsdb"), dir.filePath("comma.csv"), dir.filePath("point.csv"),
                       dir.filePath("written.csv")};
    QString error;
    if (!dir.isValid() || !writeInputs(files, &error)) {
        std::fprintf(stderr, "cannot write the benchmark's files: %s\n", qPrintable(error));
        return EXIT_FAILURE;
    }
    inputs = &files;

    return runBenchmarks(argc, argv);
}
