/*
 * Runs the plotter's two jobs from the command line: a formula evaluated over an interval, or a
 * curve's heights read off a picture, each saved as a text file. The options are parsed, the
 * thread count is set, the options the chosen job needs are checked, and that job then runs its
 * steps in order, stopping at the first failure. The message goes to the caller's stream and the
 * exit code is returned.
 */
#include "batchcommand.h"

#include "curvebuilder.h"
#include "curvefile.h"
#include "parallelfor.h"
#include "picturetrace.h"
#include "threadsoption.h"

#include <QCommandLineParser>

namespace plotwright {

namespace {

// The exit code of a --threads that is not a whole number from 1, a usage
// error as in the suite's other batch modes.
constexpr int kBadThreads = 2;

int fail(QTextStream &errors, const QString &message)
{
    errors << message << Qt::endl;
    return 1;
}

int runFormula(const QCommandLineParser &parser, QTextStream &errors)
{
    const CurvePlan plan = planCurve({parser.value("from"), parser.value("to"), parser.value("step")});
    if (!plan.ok())
        return fail(errors, plan.error);
    // No progress callback is passed, so the curve can end early only through an error; the points
    // built before it are then not written.
    const Curve curve = buildCurve(parser.value("formula"), plan);
    if (!curve.complete())
        return fail(errors, curve.error);
    QString error;
    if (!saveCurve(parser.value("output"), parser.value("formula"), curve.y, &error))
        return fail(errors, error);
    return 0;
}

int runDigitize(const QCommandLineParser &parser, QTextStream &errors)
{
    // The colour is checked before the picture is opened, so a mistyped one costs no decoding.
    const std::optional<QRgb> color = parseColor(parser.value("color"));
    if (!color)
        return fail(errors, QStringLiteral("'%1' is not a colour written as RRGGBB").arg(parser.value("color")));
    QString error;
    const std::optional<QImage> picture = loadPicture(parser.value("digitize"), &error);
    if (!picture)
        return fail(errors, error);
    // Columns without the colour add no line. In a picture 100 rows high, a topmost match in row 0
    // gives 100 and one in row 99 gives 1.
    if (!saveHeights(parser.value("output"), traceColumns(*picture, *color), &error))
        return fail(errors, error);
    return 0;
}

} // namespace

bool isBatchCommand(const QStringList &arguments)
{
    // The program name is skipped. "--formula" and "--formula=x" match, "--formulas" does not.
    for (const QString &argument : arguments.mid(1)) {
        for (const char *mode : {"--formula", "--digitize"}) {
            if (argument == QLatin1String(mode) || argument.startsWith(QLatin1String(mode) + '='))
                return true;
        }
    }
    return false;
}

int runBatchCommand(const QStringList &arguments, QTextStream &errors)
{
    QCommandLineParser parser;
    parser.addOptions({
        {"formula", "The formula y = f(x), as typed in the \"Function\" box.", "F"},
        {"from", "The first bound of the interval.", "A"},
        {"to", "The second bound of the interval.", "B"},
        {"step", "The step between points.", "H"},
        {"output", "The text file to write.", "FILE"},
        {"digitize", "The picture of a graph to digitize.", "PICTURE"},
        {"color", "The colour of the curve in the picture, as RRGGBB.", "RRGGBB"},
        {"threads", "The threads to work on (default: every core).", "N"},
    });
    // parse() hands a failure back, where process() would end the program itself.
    if (!parser.parse(arguments))
        return fail(errors, parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return fail(errors, QStringLiteral("Unexpected argument \"%1\".").arg(parser.positionalArguments().constFirst()));
    if (parser.isSet("threads")) {
        const std::optional<int> threads = parseThreadsOption(parser.value("threads"));
        if (!threads) {
            errors << threadsOptionMessage(parser.value("threads")) << Qt::endl;
            return kBadThreads;
        }
        // Set before either job starts, since both run parallel loops.
        parallel::setThreadCount(*threads);
    }
    const bool digitize = parser.isSet("digitize");
    if (digitize && parser.isSet("formula"))
        return fail(errors, QStringLiteral("Give either --formula or --digitize."));
    // Just the chosen job's options are required: --from beside --digitize is accepted and not
    // read.
    const QStringList needed = digitize ? QStringList{"color", "output"}
                                        : QStringList{"formula", "from", "to", "step", "output"};
    for (const QString &name : needed) {
        if (!parser.isSet(name))
            return fail(errors, QStringLiteral("Missing --%1.").arg(name));
    }
    return digitize ? runDigitize(parser, errors) : runFormula(parser, errors);
}

} // namespace plotwright
