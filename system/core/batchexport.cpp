#include "batchexport.h"

#include "numberformat.h"
#include "smoothedcolumn.h"
#include "tableloader.h"
#include "textfile.h"

#include <QCommandLineParser>
#include <cstdio>
#include <span>
#include <string_view>

namespace {

const char kUsage[] = "Usage: TARVELO_system --export OUT.txt --column C "
                      "[--smoothing no|lsm|spline] [--degree D] [--derivative] IN";

constexpr unsigned kMinDegree = 1;
constexpr unsigned kMaxDegree = 10;

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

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
        if (table.cellUtf8(c, 0) == wanted)
            return c;
    }
    return std::nullopt;
}

bool writeColumn(const QString &path, std::string_view name, std::span<const double> values,
                 QString *error)
{
    // A value in the general format with its line break rarely needs more
    // than this; reserving it spares a copy of a text of hundreds of megabytes.
    constexpr size_t kBytesPerLine = 24;
    textfile::Writer writer;
    writer.reserve(qsizetype(name.size() + 2 + values.size() * kBytesPerLine));
    writer.addLine(name);
    char text[numberformat::kMaxFormattedLength];
    for (const double value : values)
        writer.addLine(std::string_view(text, size_t(numberformat::formatTo(text, value))));
    return writer.commit(path, error);
}

} // namespace

std::optional<BatchExportRequest> parseBatchExportArguments(const QStringList &arguments,
                                                           QString *error)
{
    const QCommandLineOption exportOption(QStringLiteral("export"), QString(), QStringLiteral("OUT"));
    const QCommandLineOption columnOption(QStringLiteral("column"), QString(), QStringLiteral("C"));
    const QCommandLineOption smoothingOption(QStringLiteral("smoothing"), QString(), QStringLiteral("S"),
                                             QStringLiteral("lsm"));
    const QCommandLineOption degreeOption(QStringLiteral("degree"), QString(), QStringLiteral("D"),
                                          QString::number(BatchExportRequest().degree));
    const QCommandLineOption derivativeOption(QStringLiteral("derivative"));

    QCommandLineParser parser;
    parser.addOptions({exportOption, columnOption, smoothingOption, degreeOption, derivativeOption});
    // The parser takes the program's name first.
    if (!parser.parse(QStringList(QStringLiteral("TARVELO_system")) + arguments)) {
        fail(error, parser.errorText());
        return std::nullopt;
    }

    BatchExportRequest request;
    request.outputPath = parser.value(exportOption);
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
    } else {
        fail(error, QStringLiteral("--smoothing is no, lsm or spline, not \"%1\".").arg(smoothing));
        return std::nullopt;
    }

    const QString degree = parser.value(degreeOption);
    bool degreeOk = false;
    request.degree = isAllDigits(degree) ? degree.toUInt(&degreeOk) : 0;
    if (!degreeOk || request.degree < kMinDegree || request.degree > kMaxDegree) {
        fail(error, QStringLiteral("--degree is a whole number from %1 to %2, not \"%3\".")
                        .arg(kMinDegree).arg(kMaxDegree).arg(degree));
        return std::nullopt;
    }

    request.derivative = parser.isSet(derivativeOption);
    if (request.derivative && request.smoothing == Smoothing::No) {
        fail(error, QStringLiteral("--derivative needs --smoothing lsm or spline: the raw column has no derivative."));
        return std::nullopt;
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
    QString loadError;
    const std::optional<Table> table = loadTable(request.inputPath, kindOfExtension(request.inputPath),
                                                 &loadError);
    if (!table)
        return fail(error, loadError);

    const std::optional<size_t> column = findColumn(*table, request.column);
    if (!column) {
        return fail(error, QStringLiteral("There is no column \"%1\" in \"%2\", which has %3 columns.")
                               .arg(request.column, request.inputPath)
                               .arg(table->columnCount()));
    }

    SmoothingRequest smoothing;
    smoothing.smoothing = request.smoothing;
    smoothing.degree = request.degree;
    smoothing.derivative = request.derivative;
    const SmoothedColumn curve = smoothColumn(*table, std::ptrdiff_t(*column), smoothing);
    if (!curve.ok())
        return fail(error, curve.message);
    return writeColumn(request.outputPath, table->cellUtf8(*column, 0), curve.curve(), error);
}

int runBatchExport(const QStringList &arguments)
{
    QString error;
    const std::optional<BatchExportRequest> request = parseBatchExportArguments(arguments, &error);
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
