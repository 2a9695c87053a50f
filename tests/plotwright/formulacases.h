/*
 * Fills a Qt Test data table with formulas, the x to evaluate them at, and the value or error text
 * to expect. A test's _data slot calls addColumns first and addRows after it, because each row
 * streams its four cells in the column order formula, x, value, error. An expected value that is
 * not a short exact decimal goes through written, so that it carries the same rounding as the
 * evaluator's own result. An empty error cell marks a row that must succeed.
 */
#pragma once
#include "numberformat.h"

#include <QString>
#include <QtTest>
#include <cmath>

// The evaluator's worked examples and edge cases: formula, x, and either the
// value or the error text. Shared by the text reducer's test (which checks the
// values) and the compiled form's test (which checks it gives the same).
namespace formulacases {

// A value as the evaluator writes it: 15 significant digits, read back.
inline double written(double v)
{
    // The parsed result is dereferenced at once, so v must be a number whose written form can be
    // read back.
    return *numberformat::parse(numberformat::format(v));
}

inline QString notANumber(const QString &text)
{
    return numberformat::invalidNumberMessage(text);
}

inline void addColumns()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("error");
}

inline void addRows()
{
    const QString divisionByZero = "Floating point division by zero";
    const QString invalid = "Invalid floating point operation";
    const QString overflow = "Floating point overflow";
    // The parameters are doubles so that a literal such as -10 reaches the table as a double; Qt
    // Test rejects a cell whose type differs from its column's.
    auto value = [](const char *name, const char *formula, double x, double v) {
        QTest::newRow(name) << QString::fromUtf8(formula) << x << v << QString();
    };
    auto error = [](const char *name, const char *formula, double x, const QString &message) {
        QTest::newRow(name) << QString::fromUtf8(formula) << x << 0.0 << message;
    };

    // Worked examples.
    value("x^2 at -10", "x^2", -10, 100);
    value("-x+1 at 3", "-x+1", 3, -2);
    // Each step of the evaluation rounds its own result, so written is nested: first the sine,
    // then the doubled sine. Rounding only once at the end could differ in the last digit.
    value("sin x*2 at 1", "sin x*2", 1, written(written(std::sin(1.0)) * 2));
    value("2x+1 at 3", "2x+1", 3, 7);
    value("2^(-1)", "2^(-1)", 0, 0.5);
    value("x^2 at 1E8 expands 1E16", "x^2", 1e8, 1e16);

    // Priorities and grouping.
    value("power groups from the left", "2^3^2", 0, 64);
    value("quotient groups from the left", "8/2/2", 0, 2);
    value("difference groups from the left", "1-2-3", 0, -4);
    // The minus belongs to the operand: (-3)^2 = 9, not -(3^2) = -9.
    value("unary minus binds tightest", "-x^2", 3, 9);
    value("implicit product binds tighter than sin", "sin 2x", 1, written(std::sin(2.0)));
    value("star binds looser than sin", "sin 2*x", 3, written(written(std::sin(2.0)) * 3));
    value("backslash found before implicit product", "2\\4x", 1, 0.5);
    value("sin (x)*2", "sin (x)*2", 1, written(written(std::sin(1.0)) * 2));
    value("parenthesised x", "(x)", 3, 3);
    value("double parentheses", "((x+1))", 3, 4);
    value("product of groups", "(x)(x)", 2, 4);
    value("digit before group", "3(x+1)", 1, 6);
    value("digit before function", "2sin x", 1, written(2 * written(std::sin(1.0))));
    value("leading comma", ",5+x", 1, 1.5);
    value("sinh x", "sinh x", 1, written(std::sinh(1.0)));
    value("cosh x", "cosh x", 1, written(std::cosh(1.0)));
    value("tan x", "tan x", 1, written(std::sin(1.0) / std::cos(1.0)));
    value("ctg x", "ctg x", 1, written(std::cos(1.0) / std::sin(1.0)));
    value("log x", "log x", 1000, 3);
    value("negative base, integral power", "(0-2)^3", 0, -8);
    value("0^0 is 1", "0^0", 0, 1);
    value("fractional power", "x^0,5", 2, written(std::pow(2.0, 0.5)));
    // Only the exponent separates this from "0 to a negative power" below: 0 to -0,5 gives 0,
    // while 0 to -1 is a division by zero.
    value("zero base, fractional power", "0^(0-0,5)", 0, 0);

    // Digits next to x join it.
    value("x2 at 3 gives 32", "x2", 3, 32);
    // A capital X next to a digit joins it as text, 2 and 3 making 23, whereas the small x in 2x+1
    // above multiplies: 2*3+1 = 7.
    value("2X at 3 gives 23", "2X", 3, 23);
    value("xx at 3 gives 33", "xx", 3, 33);
    value("x2 at -3 gives -32", "x2", -3, -32);

    // Limits of the written numbers.
    value("10^x at 20", "10^x", 20, 1e20);
    value("10^x at 30", "10^x", 30, 1e30);
    value("x^2 at 0,001 from 1E-6", "x^2", 0.001, 1e-6);
    // The square is 1E-32, under the smallest magnitude kept, so it turns into 0 without an error.
    // The next row lands exactly on 1E-30 and survives.
    value("below 1E-30 becomes 0", "x^2", 1e-16, 0);
    value("1E-30 stays", "x^2", 1e-15, 1e-30);
    error("10^x at 31 overflows", "10^x", 31, overflow);
    error("product reaching 1E31 overflows", "x*x*x", 1e11, overflow);
    error("power beyond the range overflows", "0,1^(0-400)", 0, overflow);

    // x in any notation, any sign, is one operand.
    value("x = 0,00001 written plainly", "x+1", 1e-5, 1.00001);
    value("x = 1E16 written plainly", "x", 1e16, 1e16);
    value("x = 1E-40 written plainly", "x*1", 1e-40, 0);
    value("-x+1 at -3", "-x+1", -3, 4);
    value("2*-x at -3", "2*-x", -3, 6);
    value("2^x at -1", "2^x", -1, 0.5);
    value("2^x at -2", "2^x", -2, 0.25);
    value("1-x at -3", "1-x", -3, 4);
    value("x^x at -2", "x^x", -2, 0.25);
    // An == comparison cannot tell -0.0 from 0.0; only a comparison of the bits sees the sign.
    value("-x at 0 is minus zero", "-x", 0, -0.0);

    // Errors of the evaluation.
    error("sin(x) without a blank", "sin(x)*2", 1, notANumber("sin2sin2"));
    // The exponent needs parentheses: 2^(-1) above gives 0,5, while the bare minus here leaves an
    // empty operand. A negative x is different, as 2^x at -1 works.
    error("2^-1 has an empty operand", "2^-1", 0, notANumber(""));
    error("2^-x stays an empty operand", "2^-x", -1, notANumber(""));
    error("exponent notation in a formula", "1E3", 0, notANumber("1E31E3"));
    error("double sign", "(--3)", 0, notANumber("-"));
    // The sine of -1 is negative, and the expected text shows that computed sign as ~ behind the
    // formula's own minus.
    error("-sin x where sin x is negative", "-sin x", -1, notANumber("-~0,841470984807897"));
    error("-(x+1) where x+1 is negative", "-(x+1)", -3, notANumber("-~2"));
    error("function of a function without parentheses", "sin sin x", 1, notANumber(""));
    error("letter that is not a function", "a+x", 1, notANumber(""));
    error("empty formula", "", 0, notANumber(""));
    error("1/x at 0", "1/x", 0, divisionByZero);
    // 0/0 is told apart from 1/0: an invalid operation here, a division by zero in the row above.
    error("0/x at 0", "0/x", 0, invalid);
    error("log x at 0", "log x", 0, divisionByZero);
    error("log x below 0", "log x", -1, invalid);
    error("ctg x at 0", "ctg x", 0, divisionByZero);
    error("0 to a negative power", "0^(0-1)", 0, divisionByZero);
    error("fractional power of a negative number", "x^0,5", -4, invalid);
    error("sinh overflows", "sinh x", 1000, overflow);
    error("unbalanced, open", "(1+2", 0, "Unbalanced parentheses");
    error("unbalanced, close", "x+1)", 0, "Unbalanced parentheses");
    error("close before open", "x)+(1", 0, "Unbalanced parentheses");
}

} // namespace formulacases
