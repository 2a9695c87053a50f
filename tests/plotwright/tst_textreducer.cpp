/*
 * Tests the evaluator that works out a formula by rewriting its text, and the steps it is made of.
 * PrepareFormula marks implicit products and signs, ExpandExponent writes out numbers in E
 * notation, and NormalizeNumber brings a number into its plain form. Numbers use a decimal comma
 * throughout. The steps are checked on small texts, the whole through evaluateByTextReduction,
 * including its limits on length and nesting.
 */
#include "formula.h"
#include "formulacases.h"
#include "textreducer.h"

#include <QtTest>
#include <bit>

using namespace mymath;

class TextReducerTest : public QObject
{
    Q_OBJECT

private slots:
    void examples_data() { formulacases::addColumns(); formulacases::addRows(); }
    void examples();
    void prepare_data();
    void prepare();
    void expandExponent_data();
    void expandExponent();
    void normalizeNumber_data();
    void normalizeNumber();
    void formulaLengthIsBounded();
    void deepNestingEvaluates();
};

void TextReducerTest::examples()
{
    QFETCH(QString, formula);
    QFETCH(double, x);
    QFETCH(double, value);
    QFETCH(QString, error);

    const FormulaValue result = evaluateByTextReduction(formula, x);
    QCOMPARE(result.error, error);
    // QCOMPARE on doubles allows a small relative error; comparing the bits also catches a
    // difference in the last place or in the sign of zero.
    if (error.isEmpty())
        QCOMPARE(std::bit_cast<quint64>(result.value), std::bit_cast<quint64>(value));
}

void TextReducerTest::prepare_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("prepared");
    // An implicit product is written as & and not as *, which keeps it distinct from a typed one;
    // before a function name a plain * is put in.
    QTest::newRow("implicit product with x") << "2x" << "2&x";
    QTest::newRow("implicit product of groups") << "(1)(2)" << "(1)&(2)";
    QTest::newRow("leading zero") << "(,5)" << "(0,5)";
    QTest::newRow("star before function") << "2sin x" << "2*sin x";
    QTest::newRow("star before hyperbolic") << "(1)cosh x" << "(1)*cosh x";
    // A minus after an opening bracket, *, + or / is a sign and becomes ~, so it cannot be
    // mistaken for a subtraction.
    QTest::newRow("sign markers") << "(-1*-2+-3/-4)" << "(~1*~2+~3/~4)";
    QTest::newRow("only the first of two minus signs") << "(--3)" << "(~-3)";
    QTest::newRow("no marker after power") << "2^-1" << "2^-1";
    QTest::newRow("no marker at position 1") << "-1" << "-1";
    QTest::newRow("upper-case X takes no product") << "2X" << "2X";
}

void TextReducerTest::prepare()
{
    QFETCH(QString, text);
    QFETCH(QString, prepared);
    const PreparedFormula result = PrepareFormula(text.toStdString());
    QVERIFY(result.error.isEmpty());
    QCOMPARE(QString::fromStdString(result.text), prepared);
}

void TextReducerTest::expandExponent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expanded");
    QTest::newRow("positive exponent") << "1E16" << "10000000000000000";
    QTest::newRow("digits after the comma") << "1,5E16" << "15000000000000000";
    QTest::newRow("comma stays inside") << "1,23456E3" << "1234,56";
    QTest::newRow("negative exponent") << "1,5E-7" << "0,00000015";
    QTest::newRow("negative mantissa") << "~2,5E-7" << "~0,00000025";
    // The last exponent written out: 29 zeros after the comma and then the 1. One step further the
    // result is 0, and the sign goes too.
    QTest::newRow("exponent -30 stays") << "1E-30" << "0,000000000000000000000000000001";
    QTest::newRow("exponent -31 is 0") << "~1E-31" << "0";
    QTest::newRow("exponent 31 overflows") << "1E31" << "";
}

void TextReducerTest::expandExponent()
{
    QFETCH(QString, text);
    QFETCH(QString, expanded);
    const std::string input = text.toStdString();
    // The second argument is the position of the E, so each text in the rows must contain one.
    const std::optional<std::string> result = ExpandExponent(input, input.find('E'));
    QCOMPARE(QString::fromStdString(result.value_or(std::string())), expanded);
}

void TextReducerTest::normalizeNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normal");
    QTest::newRow("leading and trailing zeros") << "-007,50" << "-7,5";
    QTest::newRow("empty") << "" << "0";
    QTest::newRow("only zeros") << "000" << "0";
    QTest::newRow("zero with comma") << "-0,0" << "0";
    QTest::newRow("comma first") << ",5" << "0,5";
    QTest::newRow("trailing zeros of an integer stay") << "1500" << "1500";
}

void TextReducerTest::normalizeNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, normal);
    // NormalizeNumber changes its argument in place, hence the local copy.
    std::string s = text.toStdString();
    NormalizeNumber(s);
    QCOMPARE(QString::fromStdString(s), normal);
}

void TextReducerTest::formulaLengthIsBounded()
{
    // A 1 followed by kMaxFormulaLength - 1 zeros is exactly as long as allowed; one more
    // character below must bring the length message instead.
    const QString longest = "1" + QString(kMaxFormulaLength - 1, '0');
    // Accepted, and then too large a number for a double.
    QCOMPARE(evaluateByTextReduction(longest, 0).error,
             formulacases::notANumber(longest));
    QCOMPARE(evaluateByTextReduction(longest + "0", 0).error, formulaTooLongMessage());
}

void TextReducerTest::deepNestingEvaluates()
{
    const int depth = 10000;
    // The 20,003 characters must stay within kMaxFormulaLength, or the test would meet the length
    // limit instead of the nesting. The value is 2 + 1 = 3.
    const QString formula = QString(depth, '(') + "x+1" + QString(depth, ')');
    const FormulaValue result = evaluateByTextReduction(formula, 2);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.value, 3.0);
}

QTEST_GUILESS_MAIN(TextReducerTest)
#include "tst_textreducer.moc"
