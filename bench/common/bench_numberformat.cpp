// Writing numbers: the general format alone, and a one-column text file of a
// million values through the atomic writer, as Plotwright, the converter and
// the batch export write them.
//
// Aim: such a file at 100 MB/s or more on one core.

#include "numberformat.h"
#include "textfile.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <charconv>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t kValues = 1000000;

// Values that already have at most 15 digits, as Plotwright's evaluator and
// the readers of the suite's files produce them, from 0,0001 to 1E15 where
// the format is plain.
std::vector<double> fifteenDigitValues()
{
    std::mt19937_64 random(15);
    std::uniform_int_distribution<long long> digits(100000000000000, 999999999999999);
    std::uniform_int_distribution<int> exponent(-18, 0);
    std::vector<double> values(kValues);
    for (double &value : values) {
        const std::string text = std::to_string(digits(random)) + "e" + std::to_string(exponent(random));
        std::from_chars(text.data(), text.data() + text.size(), value);
        if (random() & 1)
            value = -value;
    }
    return values;
}

// Measured-looking values with all 17 digits: results of arithmetic.
std::vector<double> arbitraryValues()
{
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> uniform(-1000.0, 1000.0);
    std::vector<double> values(kValues);
    for (double &value : values)
        value = uniform(random);
    return values;
}

void benchFormat(benchmark::State &state, const std::vector<double> &values)
{
    char text[numberformat::kMaxFormattedLength];
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const double value : values) {
            bytes += size_t(numberformat::formatTo(text, value));
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations() * int64_t(values.size())));
    state.SetBytesProcessed(int64_t(state.iterations() * int64_t(bytes)));
}

void BM_FormatFifteenDigits(benchmark::State &state)
{
    benchFormat(state, fifteenDigitValues());
}

void BM_FormatArbitrary(benchmark::State &state)
{
    benchFormat(state, arbitraryValues());
}

// Format, collect and write atomically, to the file system of the temporary
// folder: the time a "Save as..." of a million values takes.
void BM_WriteNumberFile(benchmark::State &state)
{
    const std::vector<double> values = arbitraryValues();
    QTemporaryDir folder;
    const QString path = folder.filePath("values.txt");
    QString error;
    for (auto _ : state) {
        textfile::Writer writer;
        writer.reserve(qsizetype(values.size()) * 20);
        writer.addLine(std::string_view("values"));
        char text[numberformat::kMaxFormattedLength];
        for (const double value : values)
            writer.addLine(std::string_view(text, size_t(numberformat::formatTo(text, value))));
        if (!writer.commit(path, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(path).size());
}

} // namespace

BENCHMARK(BM_FormatFifteenDigits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatArbitrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteNumberFile)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
