#include "batchcommand.h"

#include "curvebuilder.h"
#include "curvefile.h"

#include <QCommandLineParser>

namespace plotwright {

namespace {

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
    const Curve curve = buildCurve(parser.value("formula"), plan);
    if (!curve.complete())
        return fail(errors, curve.error);
    QString error;
    if (!saveCurve(parser.value("output"), parser.value("formula"), curve.y, &error))
        return fail(errors, error);
    return 0;
}

} // namespace

bool isBatchCommand(const QStringList &arguments)
{
    for (const QString &argument : arguments.mid(1)) {
        if (argument == "--formula" || argument.startsWith("--formula="))
            return true;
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
    });
    if (!parser.parse(arguments))
        return fail(errors, parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return fail(errors, QStringLiteral("Unexpected argument \"%1\".").arg(parser.positionalArguments().constFirst()));
    for (const char *name : {"formula", "from", "to", "step", "output"}) {
        if (!parser.isSet(name))
            return fail(errors, QStringLiteral("Missing --%1.").arg(name));
    }
    return runFormula(parser, errors);
}

} // namespace plotwright
