#include "compiledformula.h"
#include "threadcounts.h"

#include <QtTest>
#include <bit>

using namespace mymath;

// The formula runs over blocks of x on every core: the values, the first
// failing x and its error are those of one x at a time, for any number of
// threads, wherever among the blocks the failure lies.
class FormulaThreadsTest : public QObject
{
    Q_OBJECT
private slots:
    void sameAsOneXAtATime_data();
    void sameAsOneXAtATime();
};

void FormulaThreadsTest::sameAsOneXAtATime_data()
{
    QTest::addColumn<QString>("formula");
    // x from -2 by 0,0001, exactly 0 at index 20,000 (the fifth block of
    // 4,096) and 1 at 30,000 (the eighth).
    QTest::newRow("no failure") << "sin x*x^2+3*cos (2*x)/(1+x^2)";
    QTest::newRow("fails in a middle block") << "1/x";
    QTest::newRow("two failures: the first wins") << "1/(x-1)+1/x";
    QTest::newRow("fails at a later block only") << "1/(x-1)";
    QTest::newRow("fails at the first x") << "x^0,5";
    QTest::newRow("number next to x: read through its text") << "2x/x";
}

void FormulaThreadsTest::sameAsOneXAtATime()
{
    QFETCH(QString, formula);
    constexpr size_t kCount = 40001;
    std::vector<double> xs(kCount);
    for (size_t i = 0; i < kCount; ++i)
        xs[i] = (double(i) - 20000.0) / 10000.0;

    QString error;
    std::optional<CompiledFormula> reference = CompiledFormula::compile(formula, &error);
    QVERIFY2(reference, qPrintable(error));
    std::vector<double> expected;
    QString expectedError;
    for (const double x : xs) {
        const FormulaValue value = reference->evaluate(x);
        if (!value.ok()) {
            expectedError = value.error;
            break;
        }
        expected.push_back(value.value);
    }

    for (const int threads : kThreadCounts) {
        CompiledFormula compiled = *CompiledFormula::compile(formula, &error);
        std::vector<double> values(kCount);
        QString firstError;
        const size_t stop = withThreads(threads, [&] { return compiled.evaluateAll(xs.data(), kCount, values.data(), &firstError); });
        QCOMPARE(stop, expected.size());
        QCOMPARE(firstError, expectedError);
        for (size_t i = 0; i < stop; ++i)
            QCOMPARE(std::bit_cast<quint64>(values[i]), std::bit_cast<quint64>(expected[i]));
    }
}

QTEST_GUILESS_MAIN(FormulaThreadsTest)
#include "tst_formulathreads.moc"
