/*
 * Checks the natural cubic spline through equally spaced samples, and the tridiagonal solver
 * System_3D on its own. Sample k sits at abscissa k; piece i runs from sample i - 1 to sample i
 * and is sampled at 50 points, so point p lies at x = 0.02 (p + 1), sample 0 gets no point and
 * sample i lands on index 50 i - 1. Most tests fit a column, require ok(), then compare points,
 * slopes and pieces with values worked by hand or with the spline's defining conditions. Others
 * cover refused columns, a reused result, and sizes and magnitudes near the limits.
 */
#include "spline.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using Doubles = std::vector<double>;

namespace {

// Second derivative of piece i at t (-1 at its left node, 0 at its right).
double curvature(const SplineResult &s, size_t i, double t)
{
    // The piece is a cubic in t, so differentiating twice leaves 2q + 6ct. For samples 0, 1, 0 the
    // first piece is 1 - 1.5 t^2 - 0.5 t^3: curvature 0 at t = -1 and -3 at t = 0.
    return 2 * s.SplineQuadratic[i] + 6 * s.SplineCubic[i] * t;
}

// Returns n values in [-scale, scale). The shift keeps 53 bits, which a double holds exactly;
// times 2^-52 they fall in [0, 2). The standard fixes the output of mt19937_64, so a seed gives
// the same column with every library, which its distributions do not promise.
Doubles randomSamples(size_t n, unsigned seed, double scale)
{
    std::mt19937_64 random(seed);
    Doubles samples(n);
    for (double &y : samples)
        y = scale * (double(random() >> 11) * 0x1p-52 - 1.0);
    return samples;
}

// The tolerance is absolute up to scale 1 and proportional above it: scale 10 allows 1e-11. The
// floor of 1 keeps an all-zero column from demanding exact equality. A NaN fails, since its
// comparison is false.
bool close(double actual, double expected, double scale)
{
    return std::fabs(actual - expected) <= 1e-12 * std::max(1.0, scale);
}

} // namespace

class SplineTest : public QObject
{
    Q_OBJECT
private slots:
    void zeroOneZero();
    void straightLine();
    void twoSamplesGiveTheLine();
    void tooFewSamples_data();
    void tooFewSamples();
    void interpolatesWithContinuousDerivatives_data();
    void interpolatesWithContinuousDerivatives();
    void tridiagonalSolver_data();
    void tridiagonalSolver();
    void refilledResultEqualsFreshOne();
    void millionSamplesGiveFiftyMillionPoints();
    void columnsNearTheDoubleRange();
    void resultsBeyondTheRangeOverflow();
};

// Worked by hand: S(x) = 1.5 x - 0.5 x^3 on the first interval.
void SplineTest::zeroOneZero()
{
    const SplineResult s = spline(Doubles{0, 1, 0});
    QVERIFY2(s.ok(), qPrintable(s.error));
    QCOMPARE(s.SplinePointCount, size_t(100));
    QCOMPARE(s.SplineValues.size(), size_t(100));
    QCOMPARE(s.SplineDerivative.size(), size_t(100));
    // At x = 0.02 the value is 0.03 - 0.000004 = 0.029996 and the slope 1.5 - 1.5 * 0.0004 =
    // 1.4994.
    QVERIFY(close(s.SplineValues[0], 0.029996, 1));
    QCOMPARE(s.SplineValues[49], 1.0);
    // QCOMPARE allows doubles a relative error only, so against 0.0 nothing but an exact zero
    // passes. The slopes that merely come near zero go through close() instead.
    QCOMPARE(s.SplineValues[99], 0.0);
    QVERIFY(close(s.SplineDerivative[0], 1.4994, 1));
    QVERIFY(close(s.SplineDerivative[49], 0.0, 1));
    QVERIFY(close(s.SplineDerivative[99], -1.5, 1));
    QCOMPARE(s.SplineMaxAbs, 1.0);
    QVERIFY(close(s.SplineDerivMaxAbs, 1.5, 1));
}

// Samples on a line have no second differences, so every piece must reduce to 1 + 2x. The first
// point is at x = 0.02, hence 1.04, and the last, p = 149, is at x = 3.
void SplineTest::straightLine()
{
    const SplineResult s = spline(Doubles{1, 3, 5, 7});
    QVERIFY2(s.ok(), qPrintable(s.error));
    QCOMPARE(s.SplinePointCount, size_t(150));
    for (size_t p = 0; p < s.SplinePointCount; ++p) {
        const double x = 0.02 * double(p + 1);
        QVERIFY2(close(s.SplineValues[p], 1 + 2 * x, 7), qPrintable(QString::number(p)));
        QVERIFY2(close(s.SplineDerivative[p], 2, 2), qPrintable(QString::number(p)));
    }
    QVERIFY(close(s.SplineValues.front(), 1.04, 1));
    QCOMPARE(s.SplineValues.back(), 7.0);
}

// With no interior node there is no curvature to solve for: the single piece is the chord, with
// slope -5 throughout. The largest slope is reported as a magnitude, 5.
void SplineTest::twoSamplesGiveTheLine()
{
    const SplineResult s = spline(Doubles{2, -3});
    QVERIFY2(s.ok(), qPrintable(s.error));
    QCOMPARE(s.SplinePointCount, size_t(50));
    for (size_t p = 0; p < 50; ++p) {
        QVERIFY(close(s.SplineValues[p], 2 - 5 * 0.02 * double(p + 1), 5));
        QCOMPARE(s.SplineDerivative[p], -5.0);
    }
    QCOMPARE(s.SplineValues.back(), -3.0);
    QCOMPARE(s.SplineDerivMaxAbs, 5.0);
}

void SplineTest::tooFewSamples_data()
{
    QTest::addColumn<Doubles>("samples");
    QTest::newRow("one sample") << Doubles{4};
    QTest::newRow("no sample") << Doubles{};
}

// A refused column must carry the message and leave no points.
void SplineTest::tooFewSamples()
{
    QFETCH(Doubles, samples);
    const SplineResult s = spline(samples);
    QVERIFY(!s.ok());
    QCOMPARE(s.error, QStringLiteral("Too few numbers in column for a spline!"));
    QCOMPARE(s.SplinePointCount, size_t(0));
    QVERIFY(s.SplineValues.empty());
    QVERIFY(s.SplineDerivative.empty());
}

void SplineTest::interpolatesWithContinuousDerivatives_data()
{
    QTest::addColumn<Doubles>("samples");

    QTest::newRow("three samples") << Doubles{5, -1, 2};
    QTest::newRow("four samples") << Doubles{0, 2, -2, 1};
    QTest::newRow("alternating signs") << Doubles{1, -1, 1, -1, 1, -1, 1};
    QTest::newRow("all zero") << Doubles{0, 0, 0, 0, 0};
    QTest::newRow("large values") << Doubles{1e12, -3e12, 2e12, 5e11, -1e12};
    QTest::newRow("random, 200 samples") << randomSamples(200, 7, 10);
    QTest::newRow("random, 70000 samples (past a 16-bit index)") << randomSamples(70000, 11, 1);
}

// The natural cubic spline: passes through every sample, value, slope and
// curvature agree where two pieces meet, and the curvature is 0 at both ends.
void SplineTest::interpolatesWithContinuousDerivatives()
{
    QFETCH(Doubles, samples);
    const size_t n = samples.size();
    // The column's largest magnitude sets the tolerances below, so samples around 1e12 are not
    // held to an absolute 1e-12.
    double scale = 0;
    for (const double y : samples)
        scale = std::max(scale, std::fabs(y));

    const SplineResult s = spline(samples);
    QVERIFY2(s.ok(), qPrintable(s.error));
    QCOMPARE(s.SplinePointCount, 50 * (n - 1));
    QCOMPARE(s.SplineValues.size(), s.SplinePointCount);

    for (size_t i = 1; i < n; ++i) {
        const QByteArray where = QByteArray::number(qulonglong(i));
        // The 50th point of a piece is its right node, where t = 0 leaves the constant term alone,
        // so the sample must come back exactly. The left end sums all four terms and is checked
        // with a tolerance.
        QVERIFY2(s.SplineValues[50 * i - 1] == samples[i], where);
        QVERIFY2(close(F3(s, i, double(i - 1)), samples[i - 1], scale), where);
        // The last piece has no right neighbour to join.
        if (i + 1 < n) {
            QVERIFY2(close(F3p(s, i, double(i)), F3p(s, i + 1, double(i)), scale), where);
            QVERIFY2(close(curvature(s, i, 0), curvature(s, i + 1, -1), scale), where);
        }
        // The sampled points are the pieces' values and slopes there. F3
        // takes the abscissa u and forms t = u - i, which keeps fewer digits
        // of t the larger i is: hence the wider tolerance.
        const size_t p = 50 * (i - 1) + 20;
        // The 21st point of piece i, at u = i - 1 + 0.42: for i = 3, p = 120 and u = 2.42.
        const double u = 0.02 * double(p + 1);
        const double tolerance = 1e-14 * double(i + 100) * std::max(1.0, scale);
        QVERIFY2(std::fabs(s.SplineValues[p] - F3(s, i, u)) <= tolerance, where);
        QVERIFY2(std::fabs(s.SplineDerivative[p] - F3p(s, i, u)) <= tolerance, where);
    }
    QVERIFY(close(curvature(s, 1, -1), 0, scale));
    // At t = 0 only the quadratic term counts, so the end condition must hold exactly here; at the
    // left end two terms cancel, which leaves rounding.
    QCOMPARE(curvature(s, n - 1, 0), 0.0);
}

void SplineTest::tridiagonalSolver_data()
{
    QTest::addColumn<Doubles>("a");
    QTest::addColumn<Doubles>("b");
    QTest::addColumn<Doubles>("c");
    QTest::addColumn<Doubles>("x"); // entries 0 and the last are not unknowns

    // a, b and c are the sub-, main and superdiagonal. The 7s in a[1] and c[1] would multiply
    // entries that are not unknowns, so they must not affect the solution.
    QTest::newRow("one unknown") << Doubles{0, 7, 0} << Doubles{0, 2, 0} << Doubles{0, 7, 0}
                                 << Doubles{0, 1.5, 0};
    QTest::newRow("two unknowns") << Doubles{0, 9, 1, 0} << Doubles{0, 4, 5, 0}
                                  << Doubles{0, 2, 9, 0} << Doubles{0, 1, -2, 0};
    QTest::newRow("four unknowns") << Doubles{0, 0, 1, -1, 2, 0} << Doubles{0, 4, -5, 6, 7, 0}
                                   << Doubles{0, 1, 2, 3, 0, 0} << Doubles{0, 3, -1, 0.5, 2, 0};
}

// Multiplies the known x by the matrix to get the right-hand side, then expects System_3D to
// replace it in d with x. For two unknowns d[1] = 4 * 1 + 2 * (-2) = 0 and d[2] = 1 * 1 + 5 * (-2)
// = -9.
void SplineTest::tridiagonalSolver()
{
    QFETCH(Doubles, a);
    QFETCH(Doubles, b);
    QFETCH(Doubles, c);
    QFETCH(Doubles, x);

    const size_t last = x.size() - 2;
    Doubles d(x.size(), 0.0);
    for (size_t i = 1; i <= last; ++i) {
        d[i] = b[i] * x[i];
        if (i > 1)
            d[i] += a[i] * x[i - 1];
        if (i < last)
            d[i] += c[i] * x[i + 1];
    }
    System_3D(a, b, c, d);
    for (size_t i = 1; i <= last; ++i)
        QVERIFY2(close(d[i], x[i], 1), qPrintable(QString::number(i)));
}

// A window refills one result: nothing of a longer column may survive into a
// shorter one, and a failure leaves no points behind.
void SplineTest::refilledResultEqualsFreshOne()
{
    SplineResult refilled;
    // The order matters: long to short, then a failure, then two columns that must succeed again
    // in the same object.
    for (const Doubles &samples : {randomSamples(300, 5, 3), Doubles{0, 1, 0}, Doubles{7},
                                   Doubles{2, -3}, randomSamples(40, 9, 1)}) {
        spline(samples, refilled);
        const SplineResult fresh = spline(samples);
        QCOMPARE(refilled.error, fresh.error);
        // Vectors are compared with ==, so both calls must agree exactly, without the tolerance
        // QCOMPARE gives single doubles.
        QCOMPARE(refilled.SplineConst, fresh.SplineConst);
        QCOMPARE(refilled.Coeffs, fresh.Coeffs);
        QCOMPARE(refilled.SplineQuadratic, fresh.SplineQuadratic);
        QCOMPARE(refilled.SplineCubic, fresh.SplineCubic);
        QCOMPARE(refilled.SplinePointCount, fresh.SplinePointCount);
        QCOMPARE(refilled.SplineValues, fresh.SplineValues);
        QCOMPARE(refilled.SplineDerivative, fresh.SplineDerivative);
        QCOMPARE(refilled.SplineMaxAbs, fresh.SplineMaxAbs);
        QCOMPARE(refilled.SplineDerivMaxAbs, fresh.SplineDerivMaxAbs);
    }
}

// 16- or 32-bit counters would wrap long before this.
void SplineTest::millionSamplesGiveFiftyMillionPoints()
{
    // Values and slopes take about 400 MB each. The nodes checked include 65536, just past a
    // 16-bit index, and 999999, the very last point.
    const Doubles samples = randomSamples(1000000, 3, 100);
    const SplineResult s = spline(samples);
    QVERIFY2(s.ok(), qPrintable(s.error));
    QCOMPARE(s.SplinePointCount, size_t(49999950));
    QCOMPARE(s.SplineValues.size(), size_t(49999950));
    QCOMPARE(s.SplineDerivative.size(), size_t(49999950));
    for (const size_t i : {size_t(1), size_t(65536), size_t(500000), size_t(999999)})
        QCOMPARE(s.SplineValues[50 * i - 1], samples[i]);
    QCOMPARE(curvature(s, 999999, 0), 0.0);
}

// Twice 1E308 lies beyond the double range, which the second differences of
// these samples reach; the spline itself does not.
void SplineTest::columnsNearTheDoubleRange()
{
    constexpr double E = 1e308;
    const SplineResult s = spline(Doubles{0, E, 0});
    QVERIFY2(s.ok(), qPrintable(s.error));
    QCOMPARE(s.SplinePointCount, size_t(100));
    // Dividing by E brings the results back to those of samples 0, 1, 0. The steepest slope,
    // 1.5e308, still fits under the largest double, about 1.8e308.
    QVERIFY(close(s.SplineValues[0] / E, 0.029996, 1));
    QCOMPARE(s.SplineValues[49], E);
    QCOMPARE(s.SplineValues[99], 0.0);
    QVERIFY(close(s.SplineDerivative[0] / E, 1.4994, 1));
    QVERIFY(close(s.SplineDerivative[99] / E, -1.5, 1));
    QCOMPARE(s.SplineMaxAbs, E);
    QVERIFY(close(s.SplineDerivMaxAbs / E, 1.5, 1));

    // Adding any two of these samples would overflow, yet the constant column must come back
    // exactly, with slope 0.
    const SplineResult flat = spline(Doubles(1000, 1.7 * E));
    QVERIFY2(flat.ok(), qPrintable(flat.error));
    QCOMPARE(flat.SplineMaxAbs, 1.7 * E);
    QCOMPARE(flat.SplineDerivMaxAbs, 0.0);
    QVERIFY(std::all_of(flat.SplineValues.begin(), flat.SplineValues.end(), [&](double v) { return v == 1.7 * E; }));
}

// +-1,5E308 in turn: the spline's values stay within the range, its slopes
// (about 3 times a sample) do not. Nothing is drawn.
void SplineTest::resultsBeyondTheRangeOverflow()
{
    constexpr double E = 1.5e308;
    const SplineResult s = spline(Doubles{E, -E, E, -E, E});
    QCOMPARE(s.error, QStringLiteral("Floating point overflow"));
    QCOMPARE(s.SplinePointCount, size_t(0));
    // An overflow found during the fit must also discard the coefficients, not just the points.
    QVERIFY(s.SplineValues.empty() && s.SplineDerivative.empty() && s.SplineConst.empty());
    QCOMPARE(s.SplineMaxAbs, 0.0);
}

// Runs the slots without creating an application object. The moc include has to follow because the
// Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(SplineTest)
#include "tst_spline.moc"
