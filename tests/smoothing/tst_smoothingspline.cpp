#include "fixturesamples.h"
#include "smoothingspline.h"

#include <QTest>
#include <cmath>
#include <limits>
#include <vector>

using Doubles = std::vector<double>;

namespace {

// Value and slope of the spline at node k: node 0 is the left end of piece
// 1, every other node the right end of its own piece.
double nodeValue(const SplineResult &s, size_t k)
{
    return k == 0 ? F3(s, 1, 0.0) : s.SplineConst[k];
}

double nodeSlope(const SplineResult &s, size_t k)
{
    return k == 0 ? F3p(s, 1, 0.0) : s.Coeffs[k];
}

// Second derivative of piece i at t (-1 at its left node, 0 at its right).
double curvature(const SplineResult &s, size_t i, double t)
{
    return 2.0 * s.SplineQuadratic[i] + 6.0 * s.SplineCubic[i] * t;
}

SmoothingSplineResult fitted(const Doubles &y, double lambda)
{
    SmoothingSplineOptions options;
    options.lambda = lambda;
    return smoothingSpline(y, options);
}

QString offBy(const char *what, size_t k, double error)
{
    return QStringLiteral("%1 at node %2 off by %3 of the column's largest magnitude").arg(what).arg(k).arg(error);
}

// The rotations keep the fit within about 1e-14 of the column's size for
// every lambda, so the references are held to 1e-12: the normal equations
// of Reinsch's method (LAPACK's banded Cholesky) miss by up to 1.5e-11 on the
// 200-sample column.
constexpr double kTolerance = 1e-12;

} // namespace

class SmoothingSplineTest : public QObject
{
    Q_OBJECT
private slots:
    void matchesExtendedPrecision_data();
    void matchesExtendedPrecision();
    void longColumnMatchesExtendedPrecision_data();
    void longColumnMatchesExtendedPrecision();
    void tendsToTheLineAndToTheInterpolatingSpline();
    void piecesJoinSmoothlyWithNaturalEnds_data();
    void piecesJoinSmoothlyWithNaturalEnds();
    void twoSamplesGiveTheLine();
    void gcvScoreMatchesExtendedPrecision_data();
    void gcvScoreMatchesExtendedPrecision();
    void automaticLambdaMatchesScipy();
    void refused_data();
    void refused();
    void refilledResultEqualsFreshOne();
};

// data/sspline_n200.txt: Reinsch's system solved in mpmath with 60 digits,
// values and slopes at the nodes for ten lambdas.
void SmoothingSplineTest::matchesExtendedPrecision_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("lambda");

    const double lambdas[] = {1e-12, 1e-8, 1e-4, 1, 1e2, 1e4, 1e6, 1e9, 1e12, 1e15};
    for (int i = 0; i < 10; ++i)
        QTest::addRow("lambda %g", lambdas[i]) << i << lambdas[i];
}

void SmoothingSplineTest::matchesExtendedPrecision()
{
    QFETCH(int, column);
    QFETCH(double, lambda);

    const Doubles y = fixture::samples(200, 2, 64, 1.0);
    const auto rows = fixture::readRows(QFINDTESTDATA("data/sspline_n200.txt"));
    QCOMPARE(rows.size(), y.size());

    const SmoothingSplineResult fit = fitted(y, lambda);
    QVERIFY2(fit.ok(), qPrintable(fit.spline.error));
    QCOMPARE(fit.lambda, lambda);
    const double scale = fixture::largestMagnitude(y);
    for (size_t k = 0; k < y.size(); ++k) {
        const double valueError = std::fabs(nodeValue(fit.spline, k) - rows[k][2 * column]) / scale;
        const double slopeError = std::fabs(nodeSlope(fit.spline, k) - rows[k][2 * column + 1]) / scale;
        QVERIFY2(valueError <= kTolerance, qPrintable(offBy("value", k, valueError)));
        QVERIFY2(slopeError <= kTolerance, qPrintable(offBy("slope", k, slopeError)));
    }
}

// data/sspline_n5000.txt, every 25th node. Over a long column the
// rotations settle after a transient and the rest of the column takes the
// settled ones: the fit must not drift from the exact one there.
void SmoothingSplineTest::longColumnMatchesExtendedPrecision_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("lambda");

    QTest::newRow("lambda 1e-6, settled at once") << 0 << 1e-6;
    QTest::newRow("lambda 1e2, settled after some 90 nodes") << 1 << 1e2;
    QTest::newRow("lambda 1e6, settled after some 800 nodes") << 2 << 1e6;
    QTest::newRow("lambda 1e9, settled near the end") << 3 << 1e9;
    QTest::newRow("lambda 1e10, never settled") << 4 << 1e10;
}

void SmoothingSplineTest::longColumnMatchesExtendedPrecision()
{
    QFETCH(int, column);
    QFETCH(double, lambda);

    const Doubles y = fixture::samples(5000, 3, 256, 1.0);
    const auto rows = fixture::readRows(QFINDTESTDATA("data/sspline_n5000.txt"));
    QCOMPARE(rows.size(), size_t(200));

    const SmoothingSplineResult fit = fitted(y, lambda);
    QVERIFY2(fit.ok(), qPrintable(fit.spline.error));
    const double scale = fixture::largestMagnitude(y);
    for (const auto &row : rows) {
        const size_t k = size_t(row[0]);
        const double valueError = std::fabs(nodeValue(fit.spline, k) - row[1 + 2 * column]) / scale;
        const double slopeError = std::fabs(nodeSlope(fit.spline, k) - row[2 + 2 * column]) / scale;
        QVERIFY2(valueError <= kTolerance, qPrintable(offBy("value", k, valueError)));
        QVERIFY2(slopeError <= kTolerance, qPrintable(offBy("slope", k, slopeError)));
    }
}

// As lambda grows the fit closes in on the least-squares line; as it falls
// it becomes the interpolating spline of spline.h, point for point.
void SmoothingSplineTest::tendsToTheLineAndToTheInterpolatingSpline()
{
    const Doubles y = fixture::samples(200, 2, 64, 1.0);
    const double scale = fixture::largestMagnitude(y);

    // The least-squares line over the sample index, about its mean.
    const double n = double(y.size());
    const double centre = (n - 1.0) / 2.0;
    double mean = 0.0, sxy = 0.0, sxx = 0.0;
    for (size_t k = 0; k < y.size(); ++k)
        mean += y[k] / n;
    for (size_t k = 0; k < y.size(); ++k) {
        sxy += (double(k) - centre) * (y[k] - mean);
        sxx += (double(k) - centre) * (double(k) - centre);
    }
    const double rise = sxy / sxx;

    double previousDistance = std::numeric_limits<double>::infinity();
    for (const double lambda : {1e6, 1e9, 1e12, 1e15}) {
        const SmoothingSplineResult fit = fitted(y, lambda);
        QVERIFY2(fit.ok(), qPrintable(fit.spline.error));
        double distance = 0.0;
        for (size_t p = 0; p < fit.spline.SplinePointCount; ++p) {
            const double x = 0.02 * double(p + 1);
            distance = std::max(distance, std::fabs(fit.spline.SplineValues[p] - (mean + rise * (x - centre))));
            distance = std::max(distance, std::fabs(fit.spline.SplineDerivative[p] - rise));
        }
        distance /= scale;
        QVERIFY2(distance < previousDistance, qPrintable(QStringLiteral("lambda %1: %2").arg(lambda).arg(distance)));
        previousDistance = distance;
    }
    // The exact fit with lambda 1e15 is 2.6e-10 of the column's size from the line.
    QVERIFY2(previousDistance < 1e-9, qPrintable(QString::number(previousDistance)));

    const SplineResult interpolating = spline(y);
    const SmoothingSplineResult fit = fitted(y, kSmoothingMinLambda);
    QCOMPARE(fit.spline.SplinePointCount, interpolating.SplinePointCount);
    double distance = 0.0;
    for (size_t p = 0; p < interpolating.SplinePointCount; ++p) {
        distance = std::max(distance, std::fabs(fit.spline.SplineValues[p] - interpolating.SplineValues[p]));
        distance = std::max(distance, std::fabs(fit.spline.SplineDerivative[p] - interpolating.SplineDerivative[p]));
    }
    QVERIFY2(distance / scale < 1e-9, qPrintable(QString::number(distance / scale)));
}

// The pieces are the interpolating spline's: 50 points per interval, the
// 50th on the node; values, slopes and second derivatives meet at every node
// and the second derivative vanishes at both ends.
void SmoothingSplineTest::piecesJoinSmoothlyWithNaturalEnds_data()
{
    QTest::addColumn<double>("lambda");

    QTest::newRow("lambda 1e-3") << 1e-3;
    QTest::newRow("lambda 10") << 10.0;
    QTest::newRow("lambda 1e5") << 1e5;
    QTest::newRow("lambda 1e15") << 1e15;
}

void SmoothingSplineTest::piecesJoinSmoothlyWithNaturalEnds()
{
    QFETCH(double, lambda);

    const Doubles y = fixture::samples(300, 8, 50, 2.0);
    const SmoothingSplineResult fit = fitted(y, lambda);
    const SplineResult &s = fit.spline;
    QVERIFY2(fit.ok(), qPrintable(s.error));
    const size_t n = y.size();
    QCOMPARE(s.SplinePointCount, 50 * (n - 1));
    QCOMPARE(s.SplineValues.size(), s.SplinePointCount);
    QCOMPARE(s.SplineDerivative.size(), s.SplinePointCount);
    const double scale = fixture::largestMagnitude(y);
    const auto near = [scale](double a, double b) { return std::fabs(a - b) <= 1e-12 * scale; };
    for (size_t i = 1; i < n; ++i) {
        QVERIFY(near(s.SplineValues[50 * i - 1], s.SplineConst[i]));
        QVERIFY(near(s.SplineDerivative[50 * i - 1], s.Coeffs[i]));
        if (i + 1 < n) {
            QVERIFY2(near(F3(s, i + 1, double(i)), s.SplineConst[i]), qPrintable(QString::number(i)));
            QVERIFY2(near(F3p(s, i + 1, double(i)), s.Coeffs[i]), qPrintable(QString::number(i)));
            QVERIFY2(near(curvature(s, i + 1, -1.0), curvature(s, i, 0.0)), qPrintable(QString::number(i)));
        }
    }
    QVERIFY(near(curvature(s, 1, -1.0), 0.0));
    QVERIFY(near(curvature(s, n - 1, 0.0), 0.0));
    QCOMPARE(s.SplineMaxAbs, fixture::largestMagnitude(s.SplineValues));
    QCOMPARE(s.SplineDerivMaxAbs, fixture::largestMagnitude(s.SplineDerivative));
}

void SmoothingSplineTest::twoSamplesGiveTheLine()
{
    for (const double lambda : {kSmoothingMinLambda, 1.0, kSmoothingMaxLambda}) {
        const SmoothingSplineResult fit = fitted(Doubles{-3, 5}, lambda);
        QVERIFY2(fit.ok(), qPrintable(fit.spline.error));
        QCOMPARE(fit.spline.SplinePointCount, size_t(50));
        for (size_t p = 0; p < 50; ++p) {
            const double x = 0.02 * double(p + 1);
            QVERIFY(std::fabs(fit.spline.SplineValues[p] - (-3 + 8 * x)) <= 1e-13);
            QVERIFY(std::fabs(fit.spline.SplineDerivative[p] - 8) <= 1e-13);
        }
    }
}

// data/sspline_gcv_n200.txt: the score with the trace from the central band
// of the inverse of Reinsch's matrix (Hutchinson and de Hoog), in mpmath.
// Near interpolation the score's two differences (n - trace and the
// residuals, both of order lambda) lose digits as 1e-17 / lambda.
void SmoothingSplineTest::gcvScoreMatchesExtendedPrecision_data()
{
    QTest::addColumn<int>("row");

    for (int i = 0; i < 10; ++i)
        QTest::addRow("row %d", i) << i;
}

void SmoothingSplineTest::gcvScoreMatchesExtendedPrecision()
{
    QFETCH(int, row);

    const Doubles y = fixture::samples(200, 2, 64, 1.0);
    const auto rows = fixture::readRows(QFINDTESTDATA("data/sspline_gcv_n200.txt"));
    QCOMPARE(rows.size(), size_t(10));
    const double lambda = rows[size_t(row)][0];
    const double expected = rows[size_t(row)][1];
    const double score = smoothingSplineGcvScore(y, lambda);
    const double tolerance = 1e-10 + 1e-15 / lambda;
    QVERIFY2(std::fabs(score - expected) <= tolerance * expected,
             qPrintable(QStringLiteral("lambda %1: %2 against %3").arg(lambda).arg(score, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

// data/sspline_gcv_n10000.txt: scipy's make_smoothing_spline choice. Its
// search runs over 0 ... n, which holds this column's minimum.
void SmoothingSplineTest::automaticLambdaMatchesScipy()
{
    const Doubles y = fixture::samples(10000, 4, 128, 1.0);
    const auto rows = fixture::readRows(QFINDTESTDATA("data/sspline_gcv_n10000.txt"));
    QCOMPARE(rows.size(), size_t(1));
    const double scipyLambda = rows[0][0];

    const SmoothingSplineResult fit = smoothingSpline(y, SmoothingSplineOptions{});
    QVERIFY2(fit.ok(), qPrintable(fit.spline.error));
    QVERIFY2(std::fabs(fit.lambda - scipyLambda) <= 0.01 * scipyLambda,
             qPrintable(QStringLiteral("%1 against scipy's %2").arg(fit.lambda).arg(scipyLambda)));
    const double score = smoothingSplineGcvScore(y, fit.lambda);
    QVERIFY(score < smoothingSplineGcvScore(y, fit.lambda * 1.01));
    QVERIFY(score < smoothingSplineGcvScore(y, fit.lambda / 1.01));

    // The fit is the one of the lambda reported.
    const SmoothingSplineResult given = fitted(y, fit.lambda);
    QCOMPARE(given.spline.SplineConst, fit.spline.SplineConst);
    QCOMPARE(given.spline.Coeffs, fit.spline.Coeffs);
}

void SmoothingSplineTest::refused_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<double>("lambda");
    QTest::addColumn<QString>("error");

    const QString tooFew = QStringLiteral("Too few numbers in column for a spline!");
    const QString range = smoothingLambdaMessage();
    const QString automatic = QStringLiteral("Too few numbers in column to choose the smoothing automatically!");
    QTest::newRow("no sample") << 0 << false << 1.0 << tooFew;
    QTest::newRow("one sample") << 1 << false << 1.0 << tooFew;
    QTest::newRow("one sample, automatic") << 1 << true << 0.0 << tooFew;
    QTest::newRow("two samples, automatic") << 2 << true << 0.0 << automatic;
    QTest::newRow("lambda 0") << 10 << false << 0.0 << range;
    QTest::newRow("lambda negative") << 10 << false << -1.0 << range;
    QTest::newRow("lambda below 1e-12") << 10 << false << 1e-13 << range;
    QTest::newRow("lambda above 1e15") << 10 << false << 1e16 << range;
    QTest::newRow("lambda not a number") << 10 << false << std::numeric_limits<double>::quiet_NaN() << range;
}

void SmoothingSplineTest::refused()
{
    QFETCH(int, count);
    QFETCH(bool, automatic);
    QFETCH(double, lambda);
    QFETCH(QString, error);

    SmoothingSplineResult fit = fitted(fixture::samples(20, 1, 8, 1.0), 1.0);
    SmoothingSplineOptions options;
    if (!automatic)
        options.lambda = lambda;
    smoothingSpline(fixture::samples(size_t(count), 1, 8, 1.0), options, fit);
    QCOMPARE(fit.spline.error, error);
    QCOMPARE(fit.lambda, 0.0);
    QVERIFY(fit.spline.SplineConst.empty());
    QVERIFY(fit.spline.Coeffs.empty());
    QVERIFY(fit.spline.SplineQuadratic.empty());
    QVERIFY(fit.spline.SplineCubic.empty());
    QCOMPARE(fit.spline.SplinePointCount, size_t(0));
    QVERIFY(fit.spline.SplineValues.empty());
    QVERIFY(fit.spline.SplineDerivative.empty());
}

void SmoothingSplineTest::refilledResultEqualsFreshOne()
{
    struct Call
    {
        Doubles samples;
        std::optional<double> lambda;
    };
    const Doubles longColumn = fixture::samples(3000, 9, 100, 0.5);
    SmoothingSplineResult refilled;
    for (const Call &call : {Call{longColumn, std::nullopt}, Call{{1, 3, 2, 5}, 1.0}, Call{{5}, 1.0},
                             Call{fixture::samples(50, 10, 10, 1.0), 1e6}, Call{longColumn, 1e-3}}) {
        SmoothingSplineOptions options;
        options.lambda = call.lambda;
        smoothingSpline(call.samples, options, refilled);
        const SmoothingSplineResult fresh = smoothingSpline(call.samples, options);
        QCOMPARE(refilled.spline.error, fresh.spline.error);
        QCOMPARE(refilled.lambda, fresh.lambda);
        QCOMPARE(refilled.spline.SplineConst, fresh.spline.SplineConst);
        QCOMPARE(refilled.spline.Coeffs, fresh.spline.Coeffs);
        QCOMPARE(refilled.spline.SplineQuadratic, fresh.spline.SplineQuadratic);
        QCOMPARE(refilled.spline.SplineCubic, fresh.spline.SplineCubic);
        QCOMPARE(refilled.spline.SplineValues, fresh.spline.SplineValues);
        QCOMPARE(refilled.spline.SplineDerivative, fresh.spline.SplineDerivative);
        QCOMPARE(refilled.spline.SplineMaxAbs, fresh.spline.SplineMaxAbs);
        QCOMPARE(refilled.spline.SplineDerivMaxAbs, fresh.spline.SplineDerivMaxAbs);
    }
}

QTEST_APPLESS_MAIN(SmoothingSplineTest)
#include "tst_smoothingspline.moc"
