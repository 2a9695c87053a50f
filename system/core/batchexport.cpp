/*
 * Runs the command-line export: one column of a table file, raw or smoothed, written out as lines
 * of text. runBatchExport() has the arguments parsed into a BatchExportRequest, passes it to
 * exportColumn() and turns the outcome into an exit code. exportColumn() first tries the short way
 * for single-column text files, which skips the table; when that does not apply it loads the
 * table, finds the column, smooths it and writes the curve. Errors travel up as text through the
 * error pointer and are printed only at the top. Both ways must agree on which column a name or
 * index means.
 */
#include "batchexport.h"

#include "numberformat.h"
#include "numberlines.h"
#include "parallelfor.h"
#include "smoothedcolumn.h"
#include "tableloader.h"
#include "textcolumnsamples.h"
#include "textfile.h"
#include "threadsoption.h"

#include <QCommandLineParser>
#include <cmath>
#include <cstdio>
#include <span>
#include <string_view>

namespace {

const char kUsage[] = "Usage: TARVELO_system --export OUT.txt --column C "
                      "[--smoothing no|lsm|spline|savgol|sspline] [--degree D] "
                      "[--window W --order P] [--lambda L|auto] [--derivative] [--threads N] IN";

// Each later smoothing's own options, and the smoothing that reads them.
struct OwnOption
{
    // Without the leading dashes: the parser looks options up by this form, and the message adds
    // the dashes itself.
    const char *name;
    Smoothing smoothing;
    const char *smoothingName;
};
constexpr OwnOption kOwnOptions[] = {
    {"window", Smoothing::SavGol, "savgol"},
    {"order", Smoothing::SavGol, "savgol"},
    {"lambda", Smoothing::SmoothingSpline, "sspline"},
};

constexpr unsigned kMinDegree = 1;
constexpr unsigned kMaxDegree = 10;

// Returns false so that a bool function can store its message and leave in one statement. The
// parser below calls it for the message alone and returns nullopt itself.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// Guards the number conversions, which would also take a sign or surrounding spaces, such as "+3".
// Empty text passes here, so callers still need the conversion's own ok flag to refuse it.
bool isAllDigits(const QString &text)
{
    for (const QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            return false;
    }
    return true;
}

// The grid column that the --column text names: an index when it is all
// digits, otherwise the first column whose row-0 cell is that name.
std::optional<size_t> findColumn(const Table &table, const QString &column)
{
    // Digits mean an index even if a column bears that name: "2" is the third column, never one
    // called "2". A number too large to convert gives no column and does not fall back to the name
    // search.
    if (isAllDigits(column)) {
        bool ok = false;
        const qulonglong index = column.toULongLong(&ok);
        if (!ok || index >= table.columnCount())
            return std::nullopt;
        return size_t(index);
    }
    const QByteArray name = column.toUtf8();
    const std::string_view wanted(name.constData(), size_t(name.size()));
    for (size_t c = 0; c < table.storedColumns(); ++c) {
        // The comparison is of exact UTF-8 bytes, so case and spaces count.
        if (table.cellUtf8(c, 0) == wanted)
            return c;
    }
    return std::nullopt;
}

// The values' lines, formatted a block at a time on every core and written
// as they are done, so that the text is never held whole (5·10^7 lines of a
// spline would take 900 MB); the file is the same bytes for any number of
// threads.
bool writeColumn(const QString &path, std::string_view name, std::span<const double> values,
                 QString *error)
{
    textfile::StreamWriter writer(path);
    if (!writer.open(name, error))
        return false;
    const bool written = numberformat::writeNumberLines(values, [&](std::string_view lines) {
        return writer.write(lines, error);
    });
    // The commit is reached only when the lines were written; after a failed write the && skips
    // it, and error keeps the writer's message.
    return written && writer.commit(error);
}

// Whether the --column text names column 0 of a table whose row 0 there
// holds name, as findColumn() finds it.
bool namesFirstColumn(const QString &column, std::string_view name)
{
    if (isAllDigits(column)) {
        bool ok = false;
        // A failed conversion also returns 0, so without ok a number too long for 64 bits would
        // pass for column 0. The left side runs first and sets ok before it is read. "0" and "00"
        // match here; "1" does not, even when the column is named "1", just as in findColumn().
        return column.toULongLong(&ok) == 0 && ok;
    }
    const QByteArray wanted = column.toUtf8();
    return std::string_view(wanted.constData(), size_t(wanted.size())) == name;
}

// The least-squares polynomial of the samples or its derivative, computed
// a block at a time as it is written: mnk()'s values and slopes, checked
// as smoothColumn() checks them, without holding either whole.
bool writeLsm(const QString &path, std::string_view name, std::span<const double> samples,
              const BatchExportRequest &request, QString *error)
{
    const LsmFit fit(samples, request.parameters.degree);
    // The fit is checked before the writer is opened, so samples that cannot be fitted never get
    // as far as the output file.
    if (!fit.error().isEmpty())
        return fail(error, fit.error());
    textfile::StreamWriter writer(path);
    if (!writer.open(name, error))
        return false;
    // The formatting call returns false both for a value that overflowed and for a failed write.
    // This flag and the separate writeError keep the two apart, so that the right message is
    // reported afterwards.
    bool finite = true;
    QString writeError;
    const bool written = numberformat::writeComputedNumberLines(
        fit.count(),
        [&](size_t first, std::span<double> values, std::span<double> work) {
            // evaluate() yields the polynomial and its slopes together, and only the span named
            // values is written out. Swapping the two arguments puts the slopes there for a
            // derivative and leaves the polynomial in the scratch span.
            const bool ok = request.derivative ? fit.evaluate(first, work, values) : fit.evaluate(first, values, work);
            if (!ok)
                finite = false;
            return ok;
        },
        [&](std::string_view lines) { return writer.write(lines, &writeError); });
    // Tested before written, because an overflow stops the output without any write error, and
    // writeError would then be an empty message.
    if (!finite)
        return fail(error, overflowMessage());
    if (!written)
        return fail(error, writeError);
    return writer.commit(error);
}

// The export of a single-column text file's samples raw or by the LSM, read
// and smoothed without the table (textcolumnsamples.h): whether it
// succeeded, or nothing when the request is not one of those or the file
// not such a one, which the table's way then reads into the same file or
// the same message.
std::optional<bool> exportTextColumn(const BatchExportRequest &request, QString *error)
{
    // nullopt means "not handled here, use the table", while false means the export was tried and
    // failed. The other smoothings need the table's way, so they leave before the file is read.
    if (kindOfExtension(request.inputPath) != TableFileKind::Text
        || (request.smoothing != Smoothing::No && request.smoothing != Smoothing::Lsm))
        return std::nullopt;
    const std::optional<TextColumnSamples> column = readTextColumnSamples(request.inputPath);
    if (!column || !namesFirstColumn(request.column, column->name))
        return std::nullopt;
    // The span only views the column's samples, so column has to stay alive until the writing
    // below has returned.
    const std::span<const double> samples(column->samples.data(), column->samples.size());
    if (request.smoothing == Smoothing::No)
        return writeColumn(request.outputPath, column->name, samples, error);
    return writeLsm(request.outputPath, column->name, samples, request, error);
}

} // namespace

std::optional<BatchExportRequest> parseBatchExportArguments(const QStringList &arguments,
                                                           QString *error)
{
    const QCommandLineOption exportOption(QStringLiteral("export"), QString(), QStringLiteral("OUT"));
    const QCommandLineOption columnOption(QStringLiteral("column"), QString(), QStringLiteral("C"));
    const QCommandLineOption smoothingOption(QStringLiteral("smoothing"), QString(), QStringLiteral("S"),
                                             QStringLiteral("lsm"));
    // The defaults of the numeric options come from the parameters struct, so an option left out
    // passes through the same checks below as one that was typed.
    const SmoothingParameters defaults;
    const QCommandLineOption degreeOption(QStringLiteral("degree"), QString(), QStringLiteral("D"),
                                          QString::number(defaults.degree));
    const QCommandLineOption windowOption(QStringLiteral("window"), QString(), QStringLiteral("W"),
                                          QString::number(defaults.window));
    const QCommandLineOption orderOption(QStringLiteral("order"), QString(), QStringLiteral("P"),
                                         QString::number(defaults.order));
    const QCommandLineOption lambdaOption(QStringLiteral("lambda"), QString(), QStringLiteral("L"),
                                          QStringLiteral("auto"));
    const QCommandLineOption derivativeOption(QStringLiteral("derivative"));
    const QCommandLineOption threadsOption(QStringLiteral("threads"), QString(), QStringLiteral("N"));

    // parse() reports a bad command line by returning false, where process() would print and end
    // the program itself; the caller thus decides on the output and the exit code.
    QCommandLineParser parser;
    parser.addOptions({exportOption, columnOption, smoothingOption, degreeOption, windowOption, orderOption,
                       lambdaOption, derivativeOption, threadsOption});
    // The parser takes the program's name first.
    if (!parser.parse(QStringList(QStringLiteral("TARVELO_system")) + arguments)) {
        fail(error, parser.errorText());
        return std::nullopt;
    }

    BatchExportRequest request;
    request.outputPath = parser.value(exportOption);
    // This option has no default, so an empty value covers both a missing option and one given as
    // empty text.
    if (request.outputPath.isEmpty()) {
        fail(error, QStringLiteral("Name the file to write with --export OUT.txt."));
        return std::nullopt;
    }
    request.column = parser.value(columnOption);
    if (request.column.isEmpty()) {
        fail(error, QStringLiteral("Name the column with --column, by its index from 0 or by its name."));
        return std::nullopt;
    }

    const QString smoothing = parser.value(smoothingOption);
    if (smoothing == u"no") {
        request.smoothing = Smoothing::No;
    } else if (smoothing == u"lsm") {
        request.smoothing = Smoothing::Lsm;
    } else if (smoothing == u"spline") {
        request.smoothing = Smoothing::Spline;
    } else if (smoothing == u"savgol") {
        request.smoothing = Smoothing::SavGol;
    } else if (smoothing == u"sspline") {
        request.smoothing = Smoothing::SmoothingSpline;
    } else {
        fail(error, QStringLiteral("--smoothing is no, lsm, spline, savgol or sspline, not \"%1\".").arg(smoothing));
        return std::nullopt;
    }

    // isSet() tells a typed option from its default, so only typed ones are refused. For example,
    // "--window 7" without --smoothing fails, because the smoothing is then lsm and the window
    // belongs to savgol.
    for (const OwnOption &own : kOwnOptions) {
        if (parser.isSet(QLatin1String(own.name)) && request.smoothing != own.smoothing) {
            fail(error, QStringLiteral("--%1 goes with --smoothing %2 only.")
                            .arg(QLatin1String(own.name), QLatin1String(own.smoothingName)));
            return std::nullopt;
        }
    }
    if (parser.isSet(degreeOption) && hasParameterLine(request.smoothing)) {
        fail(error, QStringLiteral("--degree goes with --smoothing lsm; savgol takes --window and --order, "
                                   "sspline --lambda."));
        return std::nullopt;
    }

    const QString degree = parser.value(degreeOption);
    bool degreeOk = false;
    // Text that is not all digits leaves degreeOk false and is refused below, as are empty text
    // and numbers too large for the conversion. The message quotes the typed text, not the 0
    // stored here.
    request.parameters.degree = isAllDigits(degree) ? degree.toUInt(&degreeOk) : 0;
    if (!degreeOk || request.parameters.degree < kMinDegree || request.parameters.degree > kMaxDegree) {
        fail(error, QStringLiteral("--degree is a whole number from %1 to %2, not \"%3\".")
                        .arg(kMinDegree).arg(kMaxDegree).arg(degree));
        return std::nullopt;
    }

    const QString window = parser.value(windowOption);
    const QString order = parser.value(orderOption);
    bool windowOk = false;
    bool orderOk = false;
    request.parameters.window = isAllDigits(window) ? window.toUInt(&windowOk) : 0;
    request.parameters.order = isAllDigits(order) ? order.toUInt(&orderOk) : 0;
    // A reference, so the checks see the values just stored. They run for every smoothing, but the
    // options loop has already refused a typed window or order that does not belong, so otherwise
    // only the defaults are tested.
    const SmoothingParameters &p = request.parameters;
    if (!windowOk || p.window < kSavGolMinWindow || p.window > kSavGolMaxWindow || p.window % 2 == 0) {
        fail(error, QStringLiteral("--window is an odd whole number from %1 to %2, not \"%3\".")
                        .arg(kSavGolMinWindow).arg(kSavGolMaxWindow).arg(window));
        return std::nullopt;
    }
    // The window is known to be valid by now, so the order can be measured against it: with window
    // 5, order 5 is refused. A typed order without --window is compared with the default window.
    if (!orderOk || p.order > kSavGolMaxOrder || p.order >= p.window) {
        fail(error, QStringLiteral("--order is a whole number from 0 to %1 and below the window, not \"%2\".")
                        .arg(kSavGolMaxOrder).arg(order));
        return std::nullopt;
    }

    const QString lambda = parser.value(lambdaOption);
    if (lambda != u"auto") {
        const std::optional<double> value = numberformat::parse(lambda);
        // Written as a negated "inside the range" so that a NaN, for which both comparisons are
        // false, is refused as well.
        if (!value || !(*value >= kSmoothingMinLambda && *value <= kSmoothingMaxLambda)) {
            fail(error, QStringLiteral("--lambda is auto or a number from 1E-12 to 1E15 (with a decimal comma), "
                                       "not \"%1\".").arg(lambda));
            return std::nullopt;
        }
        // Reached only for a typed number; "auto" leaves the lambda the parameters struct starts
        // with.
        request.parameters.lambda = *value;
    }

    request.derivative = parser.isSet(derivativeOption);
    // Has to come after the smoothing is known. It also lets exportTextColumn() write raw samples
    // without looking at the derivative flag.
    if (request.derivative && request.smoothing == Smoothing::No) {
        fail(error, QStringLiteral("--derivative needs --smoothing lsm, spline, savgol or sspline: "
                                   "the raw column has no derivative."));
        return std::nullopt;
    }

    if (parser.isSet(threadsOption)) {
        const std::optional<int> threads = parseThreadsOption(parser.value(threadsOption));
        if (!threads) {
            fail(error, threadsOptionMessage(parser.value(threadsOption)));
            return std::nullopt;
        }
        request.threads = *threads;
    }

    const QStringList inputs = parser.positionalArguments();
    if (inputs.isEmpty()) {
        fail(error, QStringLiteral("Name the file to read after the options."));
        return std::nullopt;
    }
    if (inputs.size() > 1) {
        fail(error, QStringLiteral("Name one file to read, not \"%1\".").arg(inputs.join(QStringLiteral("\", \""))));
        return std::nullopt;
    }
    request.inputPath = inputs.front();
    return request;
}

bool exportColumn(const BatchExportRequest &request, QString *error)
{
    // Set before either way starts, so that reading, smoothing and formatting all run under it. A
    // count that is not positive leaves the current setting alone.
    if (request.threads > 0)
        parallel::setThreadCount(request.threads);
    // The test is whether there is an answer, not whether it is true: a false here is a final
    // failure with its message already in error, and the table is not tried after it.
    if (const std::optional<bool> exported = exportTextColumn(request, error))
        return *exported;
    QString loadError;
    const std::optional<Table> table = loadTable(request.inputPath, kindOfExtension(request.inputPath),
                                                 &loadError);
    if (!table)
        return fail(error, loadError);

    const std::optional<size_t> column = findColumn(*table, request.column);
    if (!column) {
        // The message gives the column count, so someone who typed an index can see the range:
        // with 3 columns, 0 to 2 are valid.
        return fail(error, QStringLiteral("There is no column \"%1\" in \"%2\", which has %3 columns.")
                               .arg(request.column, request.inputPath)
                               .arg(table->columnCount()));
    }

    SmoothingRequest smoothing;
    smoothing.smoothing = request.smoothing;
    smoothing.parameters = request.parameters;
    smoothing.derivative = request.derivative;
    const SmoothedColumn curve = smoothColumn(*table, std::ptrdiff_t(*column), smoothing);
    if (!curve.ok())
        return fail(error, curve.message);
    // The heading is the column's row-0 cell, not the --column text, so a column chosen by index
    // is still written under its own name.
    return writeColumn(request.outputPath, table->cellUtf8(*column, 0), curve.curve(), error);
}

int runBatchExport(const QStringList &arguments)
{
    QString error;
    const std::optional<BatchExportRequest> request = parseBatchExportArguments(arguments, &error);
    // Only a bad command line prints the usage after the message. A failed export prints its
    // message alone and returns a different code, so a script can tell the two apart.
    if (!request) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(error), kUsage);
        return kBatchExportBadUsage;
    }
    if (!exportColumn(*request, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return kBatchExportFailed;
    }
    return kBatchExportOk;
}
