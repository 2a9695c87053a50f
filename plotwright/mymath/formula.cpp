/*
 * Evaluates a formula at one x purely by rewriting text: each step works on the previous one's
 * output, and the first error ends the evaluation with value 0.
 */
#include "formula.h"

#include "numbertext.h"
#include "preparation.h"
#include "textreducer.h"

namespace mymath {

QString formulaTooLongMessage()
{
    return QStringLiteral("The formula is longer than %1 characters").arg(kMaxFormulaLength);
}

FormulaValue evaluateByTextReduction(const QString &formula, double x)
{
    // Counts UTF-16 units, so the UTF-8 text made below can be longer than the limit.
    if (formula.size() > kMaxFormulaLength)
        return {0.0, formulaTooLongMessage()};
    const QByteArray utf8 = formula.toUtf8();
    const PreparedFormula prepared = PrepareFormula(std::string_view(utf8.constData(), size_t(utf8.size())));
    if (!prepared.error.isEmpty())
        return {0.0, prepared.error};

    const std::string xText = operandText(x);
    std::string negatedXText = xText;
    // Both signs are made once, before substitution: at x = -2 they are "~2" and "2", so a leading
    // "-x" is written as "2".
    negateOperandText(negatedXText);
    std::string written;
    preparation::substituteX(prepared.text, written, [&](std::string &out, bool negated) {
        out += negated ? negatedXText : xText;
    });

    TextReducer reducer;
    const Reduction reduction = reducer.EvaluateFormula(written);
    if (!reduction.error.isEmpty())
        return {0.0, reduction.error};
    QString error;
    const std::optional<double> value = readNumberText(reduction.text, &error);
    if (!value)
        return {0.0, error};
    return {*value, QString()};
}

} // namespace mymath
