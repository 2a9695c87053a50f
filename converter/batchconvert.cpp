/*
 * Runs one conversion from the command line: the arguments become a Request, openByContent reads
 * the input into a table, and the writer for the chosen target saves it. The arguments are read in
 * a fixed order: --to and the format, then --csv-style, then --threads, then the two names.
 * Results are kept apart for scripts: the written name goes to out, everything else to err, and
 * the exit code tells a bad command line from a failed conversion.
 */
#include "batchconvert.h"

#include "conversion.h"
#include "parallelfor.h"
#include "threadsoption.h"

#include <QTextStream>
#include <new>
#include <optional>

namespace {

constexpr int kConverted = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const QString kOption = QStringLiteral("--to");
const QString kStyleOption = QStringLiteral("--csv-style");
const QString kThreadsOption = QStringLiteral("--threads");

enum class Target { DataBase, Workbook, Delimited };

struct Request
{
    // Has no default: parse() sets it from the format or returns nothing, so no Request leaves
    // parse() without it.
    Target target;
    delimited::CsvStyle style = delimited::CsvStyle::DecimalComma;
    int threads = 0; // parallel::setThreadCount; 0: every core
    QString input;
    QString output;
};

// error: what is wrong with the command line, when it can say more than
// the usage does.
std::optional<Request> parse(const QStringList &arguments, QString *error)
{
    // The shortest valid line has four arguments: --to, the format and the two names. The test
    // also keeps the reads of arguments[1] and arguments[2] below in range.
    if (arguments.size() < 4 || arguments[0] != kOption)
        return std::nullopt;
    Request request;
    const QString &format = arguments[1];
    if (format == QLatin1String("tsdb"))
        request.target = Target::DataBase;
    else if (format == QLatin1String("xlsx"))
        request.target = Target::Workbook;
    else if (format == QLatin1String("csv"))
        request.target = Target::Delimited;
    else
        return std::nullopt;
    // The first argument not yet used; each option found moves it on by two, past the option and
    // its value.
    qsizetype next = 2;
    if (arguments[next] == kStyleOption) {
        if (request.target != Target::Delimited || arguments.size() < next + 2)
            return std::nullopt;
        const QString &style = arguments[next + 1];
        if (style == QLatin1String("point"))
            request.style = delimited::CsvStyle::DecimalPoint;
        else if (style != QLatin1String("comma"))
            return std::nullopt;
        next += 2;
    }
    // The bound is tested first because next can be at the end: "--to csv --csv-style point" has
    // four arguments and leaves next at 4.
    if (next < arguments.size() && arguments[next] == kThreadsOption) {
        if (arguments.size() < next + 2)
            return std::nullopt;
        const std::optional<int> threads = parseThreadsOption(arguments[next + 1]);
        if (!threads) {
            *error = threadsOptionMessage(arguments[next + 1]);
            return std::nullopt;
        }
        request.threads = *threads;
        next += 2;
    }
    // Exactly the two names must remain. With both options next is 6, so eight arguments are
    // needed; --threads before --csv-style fails here, as next stops at 4.
    if (arguments.size() != next + 2)
        return std::nullopt;
    request.input = arguments[next];
    request.output = arguments[next + 1];
    return request;
}

Conversion convert(const Table &table, const Request &request)
{
    switch (request.target) {
    case Target::DataBase:
        return convertToDataBase(table, request.output);
    case Target::Workbook:
        return convertToWorkbook(table, request.output);
    case Target::Delimited:
        break;
    }
    return convertToDelimited(table, request.output, request.style);
}

} // namespace

bool isBatchCommandLine(const QStringList &arguments)
{
    return !arguments.isEmpty() && arguments.constFirst() == kOption;
}

int runBatchConvert(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QString usageError;
    const std::optional<Request> request = parse(arguments, &usageError);
    if (!request) {
        if (!usageError.isEmpty())
            err << usageError << '\n';
        err << "Usage: TARVELO_converter --to tsdb|xlsx|csv [--csv-style comma|point] [--threads N] INPUT OUTPUT\n"
               "Converts INPUT (a workbook, a .tsdb data base, a .txt text file or a .csv or .tsv\n"
               "table) into a data base file, a workbook or a CSV file named OUTPUT, and prints the\n"
               "name written. A CSV has ';' and the decimal comma, or with --csv-style point ','\n"
               "and the decimal point. --threads N: the threads it reads and writes on (default:\n"
               "every core).\n";
        return kUsage;
    }
    // 0 means that --threads was not given, and the thread count is then left as it is.
    if (request->threads > 0)
        parallel::setThreadCount(request->threads);

    // Memory that runs out while a table is read or written fails the
    // conversion, as the window's guard of its commands does; the target is
    // replaced only by a finished file.
    try {
        QString error;
        QString info;
        const std::optional<Table> table = openByContent(request->input, &error, &info);
        if (!table) {
            err << error << '\n';
            return kFailed;
        }
        if (!info.isEmpty())
            err << info << '\n';
        const Conversion conversion = convert(*table, *request);
        if (!conversion.ok()) {
            err << conversion.error << '\n';
            return kFailed;
        }
        // The name comes from the conversion, not the request, as the naming rules may change it:
        // "out" converted to tsdb prints "out.tsdb".
        out << conversion.written << '\n';
        return kConverted;
    } catch (const std::bad_alloc &) {
        err << "Out of memory.\n";
        return kFailed;
    }
}
