#pragma once
#include <QString>

// What Plotwright asks of the evaluator: y = f(x) for a formula as typed.
namespace mymath {

// Longer formulas are refused; positions inside the evaluator never wrap.
constexpr qsizetype kMaxFormulaLength = 65535;

// "The formula is longer than 65535 characters"
QString formulaTooLongMessage();

struct FormulaValue {
    double value = 0.0;
    QString error;   // empty on success: the evaluator's conversion or arithmetic error
    bool ok() const { return error.isEmpty(); }
};

// The reference: prepares the formula, writes x into it (plain notation, sign
// folded as in preparation::substituteX), reduces the text and reads the
// resulting number.
FormulaValue evaluateByTextReduction(const QString &formula, double x);

} // namespace mymath
