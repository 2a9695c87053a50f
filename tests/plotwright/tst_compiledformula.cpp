/*
 * Checks that a compiled formula gives the same result as evaluateByTextReduction, which serves as
 * the reference. Formulas come from the shared case table, from two random generators and from a
 * few very deep or long texts. Each is compiled, evaluated and compared bit for bit, or by error
 * text when it fails. compareAtSampleX does this over a fixed set of x, one at a time and then in
 * a single evaluateAll call.
 */
#include "compiledformula.h"
#include "formula.h"
#include "formulacases.h"

#include <QtTest>
#include <bit>
#include <random>

using namespace mymath;

class CompiledFormulaTest : public QObject
{
    Q_OBJECT

private slots:
    void sameAsTextReduction_data();
    void sameAsTextReduction();
    void sameAsTextReductionForGeneratedFormulas_data();
    void sameAsTextReductionForGeneratedFormulas();
    void compileErrors_data();
    void compileErrors();
    void deepAndLongFormulas_data();
    void deepAndLongFormulas();
};

namespace {

// Zero comes first, so a formula that fails at 0 stops the bulk evaluation at index 0. The rest
// mix signs, very small and very large magnitudes, and 0.1 + 0.2, whose double is not the one
// nearest to 0.3.
const double kSampleX[] = {0.0, 1.0, -1.0, 3.0, -3.0, 0.5, -0.5, 2.25, -10.0, 1e-5, -1e-7, 1e16,
                           123456.789, 1e-40, 31.0, 0.1 + 0.2, 1.7976931348623157e308};

// A compile error is returned as a value of 0.0 with the error text, so that same can compare it
// with the reference like an evaluation error.
FormulaValue compiledValue(const QString &formula, double x)
{
    QString error;
    std::optional<CompiledFormula> compiled = CompiledFormula::compile(formula, &error);
    if (!compiled)
        return {0.0, error};
    return compiled->evaluate(x);
}

// Bit for bit the value, or the same error text.
bool same(const FormulaValue &a, const FormulaValue &b)
{
    // Comparing bits tells -0.0 from 0.0 and accepts no rounding difference, which == or a
    // tolerance would let pass.
    return a.error == b.error && std::bit_cast<quint64>(a.value) == std::bit_cast<quint64>(b.value);
}

QString describe(const FormulaValue &v)
{
    // 17 significant digits tell any two different doubles apart, so a mismatch in the last bit
    // still shows in the message.
    return v.ok() ? QString::number(v.value, 'g', 17) : v.error;
}

// QFAIL and QCOMPARE return from this function only, so a caller that loops has to ask
// currentTestFailed itself.
void compareAtSampleX(const QString &formula)
{
    QString error;
    std::optional<CompiledFormula> compiled = CompiledFormula::compile(formula, &error);
    for (const double x : kSampleX) {
        const FormulaValue reference = evaluateByTextReduction(formula, x);
        // A formula that does not compile must fail in the reference at each sample x too, with
        // the compiler's error text.
        const FormulaValue fast = compiled ? compiled->evaluate(x) : FormulaValue{0.0, error};
        if (!same(reference, fast))
            QFAIL(qPrintable(QStringLiteral("«%1» at x = %2: text reduction %3, compiled %4")
                                 .arg(formula).arg(x, 0, 'g', 17).arg(describe(reference), describe(fast))));
    }
    if (!compiled)
        return;

    // Many x at once: the same values up to the first failing x, and its error.
    const size_t count = std::size(kSampleX);
    std::vector<double> values(count);
    QString firstError;
    // For x*x*x the first failing sample is 1e16 at index 11: stop must be 11, the eleven values
    // before it must match, and nothing after it is looked at.
    const size_t stop = compiled->evaluateAll(kSampleX, count, values.data(), &firstError);
    for (size_t i = 0; i < count; ++i) {
        const FormulaValue reference = evaluateByTextReduction(formula, kSampleX[i]);
        if (!reference.ok()) {
            QCOMPARE(stop, i);
            QCOMPARE(firstError, reference.error);
            return;
        }
        QCOMPARE(std::bit_cast<quint64>(values[i]), std::bit_cast<quint64>(reference.value));
    }
    QCOMPARE(stop, count);
}

// The generators below index these tables with the literal sizes 7, 7 and 8, so a changed table
// needs its pick changed too. The empty operator sets two terms side by side, and the blank after
// a function name keeps its argument apart.
const char *const kOperators[] = {"+", "-", "*", "/", "^", "\\", ""};
const char *const kFunctions[] = {"sin ", "cos ", "tan ", "ctg ", "log ", "sinh ", "cosh "};
const char *const kNumbers[] = {"1", "2", "0,5", "3,25", ",5", "10", "0", "7"};

// Well-formed formulas from the evaluator's grammar.
QString grammarFormula(std::mt19937 &random, int depth)
{
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // The lambda receives itself as self because an auto lambda cannot name itself. At level 0
    // only the three leaf cases can be picked, which ends the recursion. A formula from here may
    // still fail to evaluate, for example with a minus after ^; both sides then have to fail
    // alike.
    auto term = [&](auto &&self, int level) -> QString {
        switch (level > 0 ? pick(7) : pick(3)) {
        case 0: return "x";
        case 1: return kNumbers[pick(8)];
        case 2: return QString(kNumbers[pick(8)]) + "x";
        case 3: return "(" + grammarFormula(random, level - 1) + ")";
        case 4: return QString(kFunctions[pick(7)]) + self(self, level - 1);
        case 5: return "-" + self(self, level - 1);
        default: return "(" + grammarFormula(random, level - 1) + ")" + self(self, level - 1);
        }
    };
    QString formula = term(term, depth);
    const int count = pick(4);
    for (int i = 0; i < count; ++i)
        formula += kOperators[pick(7)] + term(term, depth);
    return formula;
}

// Anything at all from the evaluator's characters and a few it does not know.
QString noiseFormula(std::mt19937 &random)
{
    // Pieces listed twice, such as x and the parentheses, are drawn twice as often.
    static const char *const pieces[] = {"x", "X", "1", "2", "0", ",", "+", "-", "*", "/", "^", "\\", "&",
                                         "~", "(", ")", " ", "sin ", "cos ", "log ", "sinh ", "sin", "E",
                                         "a", "(", ")", "x", "9"};
    QString formula;
    const int length = 1 + int(random() % 12);
    for (int i = 0; i < length; ++i)
        formula += pieces[random() % (sizeof pieces / sizeof *pieces)];
    return formula;
}

} // namespace

void CompiledFormulaTest::sameAsTextReduction_data()
{
    formulacases::addColumns();
    formulacases::addRows();
    // The 0.0 and the empty error only fill the row: this test fetches formula and x and takes its
    // expected result from the text reduction.
    QTest::newRow("sine, cosine, powers and a quotient together") << "sin x*x^2+3*cos (2*x)/(1+x^2)" << 0.0 << 0.0 << QString();
}

void CompiledFormulaTest::sameAsTextReduction()
{
    QFETCH(QString, formula);
    QFETCH(double, x);
    QVERIFY(same(compiledValue(formula, x), evaluateByTextReduction(formula, x)));
    compareAtSampleX(formula);
}

void CompiledFormulaTest::sameAsTextReductionForGeneratedFormulas_data()
{
    QTest::addColumn<bool>("wellFormed");
    QTest::newRow("from the grammar") << true;
    QTest::newRow("noise") << false;
}

void CompiledFormulaTest::sameAsTextReductionForGeneratedFormulas()
{
    QFETCH(bool, wellFormed);
    // Fixed seeds repeat the same formulas in each run of one build, so a failure can be
    // reproduced.
    std::mt19937 random(wellFormed ? 7 : 11);
    for (int i = 0; i < 3000 && !QTest::currentTestFailed(); ++i)
        compareAtSampleX(wellFormed ? grammarFormula(random, 3) : noiseFormula(random));
}

void CompiledFormulaTest::compileErrors_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("error");
    QTest::newRow("unbalanced") << "((x)" << "Unbalanced parentheses";
    QTest::newRow("too long") << QString(kMaxFormulaLength + 1, '1') << formulaTooLongMessage();
}

void CompiledFormulaTest::compileErrors()
{
    QFETCH(QString, formula);
    QFETCH(QString, error);
    QString message;
    QVERIFY(!CompiledFormula::compile(formula, &message));
    QCOMPARE(message, error);
}

void CompiledFormulaTest::deepAndLongFormulas_data()
{
    QTest::addColumn<QString>("formula");
    const int depth = 10000;
    QTest::newRow("10000 nested groups") << QString(depth, '(') + "x+1" + QString(depth, ')');
    QTest::newRow("10000 nested functions") << QString("sin (").repeated(depth) + "x" + QString(depth, ')');
    QString chain = "x";
    // The length grows 1, 3, 5 and stops at 2999, which is 1500 x joined by 1499 plus signs.
    while (chain.size() + 2 <= 3000)
        chain += "+x";
    QTest::newRow("long chain") << chain;
    // The integer division keeps whole three-character groups and never exceeds the length limit.
    QTest::newRow("longest groups") << QString("(x)").repeated(kMaxFormulaLength / 3);
}

void CompiledFormulaTest::deepAndLongFormulas()
{
    QFETCH(QString, formula);
    for (const double x : {2.0, -0.5}) {
        const FormulaValue fast = compiledValue(formula, x);
        QVERIFY2(same(fast, evaluateByTextReduction(formula, x)), qPrintable(describe(fast)));
    }
}

QTEST_GUILESS_MAIN(CompiledFormulaTest)
#include "tst_compiledformula.moc"
