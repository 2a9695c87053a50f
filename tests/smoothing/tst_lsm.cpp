#include "grambasis.h"
#include "lsm.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using Doubles = std::vector<double>;

namespace {

// Largest |actual - expected| over the largest |expected|, so that a curve is
// judged against its own size, as the chart that scales it by its maximum is.
template <typename Expected>
double relativeError(const Doubles &actual, const std::vector<Expected> &expected)
{
    long double worst = 0;
    long double size = 0;
    for (size_t k = 0; k < expected.size(); ++k) {
        worst = std::max(worst, std::fabs((long double)actual[k] - (long double)expected[k]));
        size = std::max(size, std::fabs((long double)expected[k]));
    }
    return double(size > 0 ? worst / size : worst);
}

bool near(const Doubles &actual, const Doubles &expected, double tolerance)
{
    if (actual.size() != expected.size())
        return false;
    for (size_t i = 0; i < actual.size(); ++i) {
        if (std::fabs(actual[i] - expected[i]) > tolerance * std::max(1.0, std::fabs(expected[i])))
            return false;
    }
    return true;
}

QString listText(const Doubles &values)
{
    QStringList parts;
    for (const double v : values)
        parts << QString::number(v, 'g', 17);
    return parts.join(QStringLiteral(", "));
}

} // namespace

class LsmTest : public QObject
{
    Q_OBJECT
private slots:
    void smallColumns_data();
    void smallColumns();
    void polynomialsOfLowerDegreeAreReproduced_data();
    void polynomialsOfLowerDegreeAreReproduced();
    void degreeTooHigh_data();
    void degreeTooHigh();
    void refilledResultEqualsFreshOne();
    void millionSamplesMatchReference_data();
    void millionSamplesMatchReference();
    void columnsNearTheDoubleRange_data();
    void columnsNearTheDoubleRange();
};

void LsmTest::smallColumns_data()
{
    QTest::addColumn<Doubles>("samples");
    QTest::addColumn<int>("degree");
    QTest::addColumn<Doubles>("coeffs");
    QTest::addColumn<Doubles>("values");
    QTest::addColumn<Doubles>("derivative");

    QTest::newRow("line 1 3 5 7, degree 1")
        << Doubles{1, 3, 5, 7} << 1 << Doubles{1, 2} << Doubles{1, 3, 5, 7} << Doubles{2, 2, 2, 2};
    QTest::newRow("three samples, degree 2: the parabola through them")
        << Doubles{2, 1, 6} << 2 << Doubles{2, -4, 3} << Doubles{2, 1, 6} << Doubles{-4, 2, 8};
    QTest::newRow("zeros, degree 2")
        << Doubles{0, 0, 0, 0} << 2 << Doubles{0, 0, 0} << Doubles{0, 0, 0, 0} << Doubles{0, 0, 0, 0};
    // The least-squares line of 0, 1, 0, 1: slope 1/5, through the mean 0.5 at k = 1.5.
    QTest::newRow("zigzag, degree 1: the least-squares line")
        << Doubles{0, 1, 0, 1} << 1 << Doubles{0.2, 0.2} << Doubles{0.2, 0.4, 0.6, 0.8}
        << Doubles{0.2, 0.2, 0.2, 0.2};
    QTest::newRow("two samples, degree 1")
        << Doubles{-3, 5} << 1 << Doubles{-3, 8} << Doubles{-3, 5} << Doubles{8, 8};
}

void LsmTest::smallColumns()
{
    QFETCH(Doubles, samples);
    QFETCH(int, degree);
    QFETCH(Doubles, coeffs);
    QFETCH(Doubles, values);
    QFETCH(Doubles, derivative);

    const LsmResult fit = mnk(samples, size_t(degree));
    QVERIFY2(fit.ok(), qPrintable(fit.error));
    QVERIFY2(near(fit.Coeffs, coeffs, 1e-12), qPrintable(listText(fit.Coeffs)));
    QVERIFY2(near(fit.LsmValues, values, 1e-12), qPrintable(listText(fit.LsmValues)));
    QVERIFY2(near(fit.LsmDerivative, derivative, 1e-12), qPrintable(listText(fit.LsmDerivative)));

    const auto maxAbs = [](const Doubles &v) {
        double m = 0;
        for (const double x : v)
            m = std::max(m, std::fabs(x));
        return m;
    };
    QVERIFY(std::fabs(fit.LsmMaxAbs - maxAbs(values)) <= 1e-12 * std::max(1.0, maxAbs(values)));
    QVERIFY(std::fabs(fit.LsmDerivMaxAbs - maxAbs(derivative)) <= 1e-12 * std::max(1.0, maxAbs(derivative)));
}

void LsmTest::polynomialsOfLowerDegreeAreReproduced_data()
{
    QTest::addColumn<Doubles>("polynomial"); // coefficients in powers of k
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("degree");

    QTest::newRow("cubic, degree 3, 8 samples") << Doubles{1, -2, 0.5, 0.25} << 8 << 3;
    QTest::newRow("cubic, degree 5, 8 samples") << Doubles{1, -2, 0.5, 0.25} << 8 << 5;
    QTest::newRow("cubic, degree 7 = n - 1, 8 samples") << Doubles{1, -2, 0.5, 0.25} << 8 << 7;
    QTest::newRow("quadratic, degree 10, 11 samples") << Doubles{-4, 3, -0.5} << 11 << 10;
    QTest::newRow("constant, degree 1, 1000 samples") << Doubles{42} << 1000 << 1;
    QTest::newRow("quintic, degree 10, 50 samples") << Doubles{0, 1, 0, -0.01, 0, 1e-5} << 50 << 10;
}

void LsmTest::polynomialsOfLowerDegreeAreReproduced()
{
    QFETCH(Doubles, polynomial);
    QFETCH(int, count);
    QFETCH(int, degree);

    Doubles samples(static_cast<size_t>(count));
    Doubles slopes(samples.size());
    for (size_t k = 0; k < samples.size(); ++k) {
        double value = 0;
        double slope = 0;
        for (size_t i = polynomial.size(); i-- > 0;) {
            slope = slope * double(k) + value;
            value = value * double(k) + polynomial[i];
        }
        samples[k] = value;
        slopes[k] = slope;
    }

    const LsmResult fit = mnk(samples, size_t(degree));
    QVERIFY2(fit.ok(), qPrintable(fit.error));
    QVERIFY2(relativeError(fit.LsmValues, samples) < 1e-10, qPrintable(listText(fit.LsmValues)));
    QVERIFY2(relativeError(fit.LsmDerivative, slopes) < 1e-10, qPrintable(listText(fit.LsmDerivative)));
    QCOMPARE(fit.Coeffs.size(), size_t(degree) + 1);
}

void LsmTest::degreeTooHigh_data()
{
    QTest::addColumn<Doubles>("samples");
    QTest::addColumn<int>("degree");

    QTest::newRow("one sample, degree 1") << Doubles{5} << 1;
    QTest::newRow("three samples, degree 3") << Doubles{1, 2, 3} << 3;
    QTest::newRow("five samples, degree 10") << Doubles{1, 2, 3, 4, 5} << 10;
    QTest::newRow("no sample") << Doubles{} << 1;
}

void LsmTest::degreeTooHigh()
{
    QFETCH(Doubles, samples);
    QFETCH(int, degree);

    const LsmResult fit = mnk(samples, size_t(degree));
    QVERIFY(!fit.ok());
    QCOMPARE(fit.error, QStringLiteral("Too few numbers in column for this degree!"));
    QVERIFY(fit.Coeffs.empty());
    QVERIFY(fit.LsmValues.empty());
    QVERIFY(fit.LsmDerivative.empty());
}

// A window refills one result: nothing of a longer column or a higher degree
// may survive into the next fit, and a failure leaves no curve behind.
void LsmTest::refilledResultEqualsFreshOne()
{
    struct Call
    {
        Doubles samples;
        size_t degree;
    };
    Doubles longColumn(1000);
    for (size_t k = 0; k < longColumn.size(); ++k)
        longColumn[k] = std::sin(0.01 * double(k));
    LsmResult refilled;
    for (const Call &call : {Call{longColumn, 10}, Call{{1, 3, 5, 7}, 1}, Call{{5}, 1},
                             Call{{2, 1, 6}, 2}, Call{longColumn, 3}}) {
        mnk(call.samples, call.degree, refilled);
        const LsmResult fresh = mnk(call.samples, call.degree);
        QCOMPARE(refilled.error, fresh.error);
        QCOMPARE(refilled.Coeffs, fresh.Coeffs);
        QCOMPARE(refilled.LsmValues, fresh.LsmValues);
        QCOMPARE(refilled.LsmDerivative, fresh.LsmDerivative);
        QCOMPARE(refilled.LsmMaxAbs, fresh.LsmMaxAbs);
        QCOMPARE(refilled.LsmDerivMaxAbs, fresh.LsmDerivMaxAbs);
    }
}

// Normal equations in powers of k lose every digit here (sum of k^20 is
// about 5e118 for n = 1e6), so a regression to them fails at once.
void LsmTest::millionSamplesMatchReference_data()
{
    QTest::addColumn<int>("degree");
    QTest::addColumn<bool>("onPolynomial");

    for (int degree = 1; degree <= 10; ++degree) {
        QTest::addRow("polynomial of degree %d", degree) << degree << true;
        QTest::addRow("noisy sine, degree %d", degree) << degree << false;
    }
}

void LsmTest::millionSamplesMatchReference()
{
    QFETCH(int, degree);
    QFETCH(bool, onPolynomial);
    constexpr size_t n = 1000000;

    Doubles samples(n);
    std::vector<long double> values(n);
    std::vector<long double> slopes(n);
    if (onPolynomial) {
        // P(u) = sum of (-1)^i (1 + i/4) u^i on u = 2k/(n-1) - 1 in [-1, 1]: a
        // polynomial of the full degree whose terms all matter, given exactly
        // in long double; the fit must give it back.
        const long double half = (long double)(n - 1) / 2;
        for (size_t k = 0; k < n; ++k) {
            const long double u = ((long double)k - half) / half;
            long double value = 0;
            long double slope = 0;
            for (int i = degree; i >= 0; --i) {
                slope = slope * u + value;
                value = value * u + (i % 2 ? -1 : 1) * (1 + (long double)i / 4);
            }
            samples[k] = double(value);
            values[k] = value;
            slopes[k] = slope / half; // per sample step
        }
    } else {
        // Three periods of a sine under uniform noise of amplitude 0.1; the
        // reference is the same fit carried out in long double.
        std::mt19937_64 random(20261220);
        for (size_t k = 0; k < n; ++k) {
            const double noise = double(random() >> 11) * 0x1p-52 - 1.0;
            samples[k] = std::sin(6 * M_PI * double(k) / double(n)) + 0.1 * noise;
        }
        const GramBasis<long double> reference(n, size_t(degree));
        reference.evaluate(reference.project(samples), values.data(), slopes.data());
    }

    const LsmResult fit = mnk(samples, size_t(degree));
    QVERIFY2(fit.ok(), qPrintable(fit.error));
    const double valueError = relativeError(fit.LsmValues, values);
    const double slopeError = relativeError(fit.LsmDerivative, slopes);
    QVERIFY2(valueError < 1e-9, qPrintable(QStringLiteral("values off by %1").arg(valueError)));
    QVERIFY2(slopeError < 1e-9, qPrintable(QStringLiteral("derivative off by %1").arg(slopeError)));
}

void LsmTest::columnsNearTheDoubleRange_data()
{
    QTest::addColumn<Doubles>("samples");
    QTest::addColumn<int>("degree");
    QTest::addColumn<Doubles>("coeffs"); // all three empty: the fit overflows
    QTest::addColumn<Doubles>("values");
    QTest::addColumn<Doubles>("derivative");
    QTest::addColumn<double>("slopeTolerance"); // relative to the slopes' own size

    // y = 1,5 (-1)^k E308: the least-squares parabola is (81/70 - 12/7 k + 3/7 k^2) E308
    // (exact fractions; numpy.polyfit of y / 1E308 times 1E308 gives the same
    // 1,157...E308 / -1,285...E307 / -5,571...E307), though the sums of the
    // samples' squares and products lie far beyond the double range.
    constexpr double E = 1e308;
    QTest::newRow("parabola of +-1,5E308")
        << Doubles{1.5 * E, -1.5 * E, 1.5 * E, -1.5 * E, 1.5 * E} << 2
        << Doubles{81.0 / 70 * E, -12.0 / 7 * E, 3.0 / 7 * E}
        << Doubles{81.0 / 70 * E, -9.0 / 70 * E, -39.0 / 70 * E, -9.0 / 70 * E, 81.0 / 70 * E}
        << Doubles{-12.0 / 7 * E, -6.0 / 7 * E, 0, 6.0 / 7 * E, 12.0 / 7 * E} << 1e-13;
    Doubles line(100000);
    for (size_t k = 0; k < line.size(); ++k)
        line[k] = 1.7 * E - double(k) * 1e303;
    // Its slope is 1E-5 of its values, which the fit's rounding is relative to.
    QTest::newRow("line from 1,7E308, degree 7")
        << line << 7 << Doubles{1.7 * E, -1e303, 0, 0, 0, 0, 0, 0} << line << Doubles(line.size(), -1e303) << 1e-9;
    QTest::newRow("subnormal line, degree 1")
        << Doubles{1e-320, 2e-320, 3e-320, 4e-320} << 1 << Doubles{1e-320, 1e-320}
        << Doubles{1e-320, 2e-320, 3e-320, 4e-320} << Doubles{1e-320, 1e-320, 1e-320, 1e-320} << 1e-13;
    // The line of M, M, -M, -M (M the largest double) starts at 1,2 M.
    const double M = std::numeric_limits<double>::max();
    QTest::newRow("fitted line beyond the range")
        << Doubles{M, M, -M, -M} << 1 << Doubles() << Doubles() << Doubles() << 0.0;
}

void LsmTest::columnsNearTheDoubleRange()
{
    QFETCH(Doubles, samples);
    QFETCH(int, degree);
    QFETCH(Doubles, coeffs);
    QFETCH(Doubles, values);
    QFETCH(Doubles, derivative);
    QFETCH(double, slopeTolerance);

    const LsmResult fit = mnk(samples, size_t(degree));
    if (values.empty()) {
        QCOMPARE(fit.error, QStringLiteral("Floating point overflow"));
        QVERIFY(fit.LsmValues.empty() && fit.LsmDerivative.empty() && fit.Coeffs.empty());
        QCOMPARE(fit.LsmMaxAbs, 0.0);
        return;
    }
    QVERIFY2(fit.ok(), qPrintable(fit.error));
    // Judged against each curve's own size, as the charts scale it.
    QVERIFY2(relativeError(fit.LsmValues, values) < 1e-13, qPrintable(listText(fit.LsmValues)));
    QVERIFY2(relativeError(fit.LsmDerivative, derivative) < slopeTolerance, qPrintable(listText(fit.LsmDerivative)));
    QVERIFY2(relativeError(fit.Coeffs, coeffs) < 1e-13, qPrintable(listText(fit.Coeffs)));
    const double largest = *std::max_element(values.begin(), values.end(),
                                             [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    QVERIFY(std::fabs(fit.LsmMaxAbs - std::fabs(largest)) <= 1e-13 * std::fabs(largest));
}

QTEST_APPLESS_MAIN(LsmTest)
#include "tst_lsm.moc"
