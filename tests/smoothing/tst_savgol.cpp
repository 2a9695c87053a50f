/*
 * Checks savgol's smoothed values and slopes against answers obtained in other ways: stored
 * reference fits, polynomials that a fit must return unchanged, and a direct long double fit of
 * each whole window. Errors are divided by a magnitude before they meet the 1e-12 tolerance, so
 * large and small columns are held to the same standard. Refused arguments and the reuse of one
 * result object are tested apart, since savgol can either return a new result or refill one passed
 * in. Each _data function supplies rows whose column names must match the QFETCH names in its
 * test.
 */
#include "fixturesamples.h"
#include "grambasis.h"
#include "savgol.h"

#include <QTest>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

using Doubles = std::vector<double>;

namespace {

// The worst difference over the column's largest magnitude.
double worstRelative(const Doubles &actual, const Doubles &expected, double scale)
{
    // The loop runs over expected, so actual must be at least as long, and scale must not be zero.
    double worst = 0.0;
    for (size_t k = 0; k < expected.size(); ++k)
        worst = std::max(worst, std::fabs(actual[k] - expected[k]));
    return worst / scale;
}

QString where(const char *what, double error)
{
    return QStringLiteral("%1 off by %2 of the column's largest magnitude").arg(what).arg(error);
}

// The window's fit done directly: the weights of the centre's value and slope
// from the window's orthonormal basis in long double, applied to every window.
struct DirectFit
{
    // Both are as long as the column; the first and last window / 2 entries stay zero, because no
    // whole window is centred there.
    std::vector<long double> values, slopes;
};

// The fitted value at the centre is the sum over p of q_p(half) times the projection of the window
// on q_p, so sample j has the weight sum of q_p(j) q_p(half). For window 3, order 0, q_0 is
// 1/sqrt(3) everywhere, which makes each weight 1/3, the moving mean. The window must be odd for
// half to be its centre.
DirectFit directInteriorFit(const Doubles &y, size_t window, size_t order)
{
    const GramBasis<long double> basis(window, order);
    const size_t half = window / 2;
    std::vector<long double> valueWeights(window, 0.0L);
    std::vector<long double> slopeWeights(window, 0.0L);
    std::vector<long double> unit(order + 1, 0.0L);
    std::vector<long double> q(window);
    std::vector<long double> dq(window);
    for (size_t p = 0; p <= order; ++p) {
        // A coefficient vector with a single 1 makes evaluate return one basis function and its
        // slope; it is set back to 0 so that the next pass does not mix two of them.
        unit[p] = 1.0L;
        basis.evaluate(unit, q.data(), dq.data());
        unit[p] = 0.0L;
        for (size_t j = 0; j < window; ++j) {
            valueWeights[j] += q[j] * q[half];
            slopeWeights[j] += q[j] * dq[half];
        }
    }
    DirectFit fit{std::vector<long double>(y.size(), 0.0L), std::vector<long double>(y.size(), 0.0L)};
    // The bound is written as a sum because y.size() - half would wrap around for a column shorter
    // than half. With 20000 samples and window 2001, i runs from 1000 to 18999.
    for (size_t i = half; i + half < y.size(); ++i) {
        for (size_t j = 0; j < window; ++j) {
            fit.values[i] += valueWeights[j] * y[i - half + j];
            fit.slopes[i] += slopeWeights[j] * y[i - half + j];
        }
    }
    return fit;
}

} // namespace

class SavGolTest : public QObject
{
    Q_OBJECT
private slots:
    void matchesExactAndScipy_data();
    void matchesExactAndScipy();
    void polynomialsOfTheOrderAreReproduced_data();
    void polynomialsOfTheOrderAreReproduced();
    void longWindowsMatchTheDirectFit_data();
    void longWindowsMatchTheDirectFit();
    void refused_data();
    void refused();
    void refilledResultEqualsFreshOne();
};

// References from data/make_fixtures.py: the exact least-squares fits
// (mpmath, 60 digits) and scipy's savgol_filter(mode='interp') with deriv=0
// and deriv=1. scipy takes its weights from least squares in powers of the
// index within the window (up to 25^10 for window 51, order 10), which costs
// it digits from order 6 on: 1e-10 of the column at window 31, order 6, and
// 1e-2 at window 51, order 10. There only the exact fit is the reference.
void SavGolTest::matchesExactAndScipy_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("order");
    // When false, the scipy columns are still read from the data file but not compared.
    QTest::addColumn<bool>("againstScipy");

    QTest::newRow("window 3, order 0: the moving mean") << 3 << 0 << true;
    QTest::newRow("window 3, order 2: the samples themselves") << 3 << 2 << true;
    QTest::newRow("window 5, order 2") << 5 << 2 << true;
    QTest::newRow("window 7, order 1") << 7 << 1 << true;
    QTest::newRow("window 11, order 3") << 11 << 3 << true;
    QTest::newRow("window 11, order 4") << 11 << 4 << true;
    QTest::newRow("window 21, order 5") << 21 << 5 << true;
    QTest::newRow("window 51, order 3") << 51 << 3 << true;
    QTest::newRow("window 31, order 6") << 31 << 6 << false;
    QTest::newRow("window 51, order 10") << 51 << 10 << false;
    QTest::newRow("window 11, order 10: interpolation") << 11 << 10 << false;
}

void SavGolTest::matchesExactAndScipy()
{
    QFETCH(int, window);
    QFETCH(int, order);
    QFETCH(bool, againstScipy);

    // The stored rows are fits of exactly this column, one row per sample, so other arguments here
    // would need new data files.
    const Doubles y = fixture::samples(120, 1, 32, 0.5);
    // Window and order select the file, so a new row in the table above also needs its own, such
    // as savgol_w7_p1.txt for window 7, order 1.
    const auto rows = fixture::readRows(
        QFINDTESTDATA(QStringLiteral("data/savgol_w%1_p%2.txt").arg(window).arg(order)));
    QCOMPARE(rows.size(), y.size());
    Doubles exactValues, exactSlopes, scipyValues, scipySlopes;
    for (const auto &row : rows) {
        QCOMPARE(row.size(), size_t(4));
        exactValues.push_back(row[0]);
        exactSlopes.push_back(row[1]);
        scipyValues.push_back(row[2]);
        scipySlopes.push_back(row[3]);
    }

    const SavGolResult s = savgol(y, size_t(window), size_t(order));
    QVERIFY2(s.ok(), qPrintable(s.error));
    QCOMPARE(s.SavGolValues.size(), y.size());
    QCOMPARE(s.SavGolDerivative.size(), y.size());
    const double scale = fixture::largestMagnitude(y);
    constexpr double tolerance = 1e-12;
    // Pointers keep the columns from being copied. The tuples deduce const char * for the texts,
    // so literals of different lengths still give one type, as the braced list requires.
    for (const auto &[what, actual, expected, compared] :
         {std::tuple{"value against the exact fit", &s.SavGolValues, &exactValues, true},
          std::tuple{"slope against the exact fit", &s.SavGolDerivative, &exactSlopes, true},
          std::tuple{"value against scipy", &s.SavGolValues, &scipyValues, againstScipy},
          std::tuple{"slope against scipy", &s.SavGolDerivative, &scipySlopes, againstScipy}}) {
        if (!compared)
            continue;
        const double error = worstRelative(*actual, *expected, scale);
        QVERIFY2(error <= tolerance, qPrintable(where(what, error)));
    }
    QCOMPARE(s.SavGolMaxAbs, fixture::largestMagnitude(s.SavGolValues));
    QCOMPARE(s.SavGolDerivMaxAbs, fixture::largestMagnitude(s.SavGolDerivative));
}

// A polynomial of the order is its own least-squares fit in every window,
// the end windows included. The windows here are long enough for the
// blocked sums to restart many times.
void SavGolTest::polynomialsOfTheOrderAreReproduced_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("order");

    QTest::newRow("line, window 1001") << 20000 << 1001 << 1;
    QTest::newRow("cubic, window 1001") << 20000 << 1001 << 3;
    QTest::newRow("degree 10, window 501") << 5000 << 501 << 10;
    QTest::newRow("quadratic, the longest window") << 250000 << 100001 << 2;
    QTest::newRow("degree 6, the longest window, no whole window inside but one") << 100001 << 100001 << 6;
}

void SavGolTest::polynomialsOfTheOrderAreReproduced()
{
    QFETCH(int, count);
    QFETCH(int, window);
    QFETCH(int, order);

    // The Chebyshev polynomial T_order over the column, |T| <= 1, and its
    // slope per sample step.
    const size_t n = size_t(count);
    // Built by T_(j+1) = 2x T_j - T_(j-1) and the derivative of that formula. At x = 1 and order 3
    // the values stay 1 while the slopes go 1, 4, 9.
    Doubles y(n), slope(n);
    for (size_t k = 0; k < n; ++k) {
        const double x = 2.0 * double(k) / double(n - 1) - 1.0;
        double previous = 1.0, current = x, dPrevious = 0.0, dCurrent = 1.0;
        // The recurrence starts from T_1, so T_0 has to be set by hand; for order 1 the loop below
        // does not run.
        if (order == 0) {
            current = 1.0;
            dCurrent = 0.0;
        }
        for (int j = 1; j < order; ++j) {
            const double next = 2.0 * x * current - previous;
            const double dNext = 2.0 * current + 2.0 * x * dCurrent - dPrevious;
            previous = current;
            current = next;
            dPrevious = dCurrent;
            dCurrent = dNext;
        }
        y[k] = current;
        // Chain rule: x advances by 2 / (n - 1) per sample, so a line over 20000 samples has a
        // slope of about 1e-4.
        slope[k] = dCurrent * 2.0 / double(n - 1);
    }

    const SavGolResult s = savgol(y, size_t(window), size_t(order));
    QVERIFY2(s.ok(), qPrintable(s.error));
    const double valueError = worstRelative(s.SavGolValues, y, 1.0);
    // Slopes per sample are far below 1, so they are measured against their own largest one; a
    // scale of 1 would let large relative errors pass.
    const double slopeError = worstRelative(s.SavGolDerivative, slope, fixture::largestMagnitude(slope));
    QVERIFY2(valueError <= 1e-12, qPrintable(where("value", valueError)));
    QVERIFY2(slopeError <= 1e-12, qPrintable(where("slope", slopeError)));
}

// Noise on a large offset over long windows: the rounding of the moments'
// updates accumulates over each block, and the fit must stay as close to the
// direct one as the exact references are.
void SavGolTest::longWindowsMatchTheDirectFit_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("order");

    QTest::newRow("window 2001, order 1") << 2001 << 1;
    QTest::newRow("window 2001, order 4") << 2001 << 4;
    QTest::newRow("window 2001, order 10") << 2001 << 10;
    QTest::newRow("window 4001, order 3") << 4001 << 3;
}

void SavGolTest::longWindowsMatchTheDirectFit()
{
    QFETCH(int, window);
    QFETCH(int, order);

    // The seed is fixed so that a failure repeats. The reference is computed from the same column,
    // so it does not matter that standard libraries may draw different normal values.
    std::mt19937_64 random(7);
    std::normal_distribution<double> noise;
    Doubles y(20000);
    for (size_t k = 0; k < y.size(); ++k)
        y[k] = 1000.0 + 100.0 * std::sin(0.001 * double(k)) + noise(random);
    const DirectFit direct = directInteriorFit(y, size_t(window), size_t(order));

    const SavGolResult s = savgol(y, size_t(window), size_t(order));
    QVERIFY2(s.ok(), qPrintable(s.error));
    const double scale = fixture::largestMagnitude(y);
    double valueError = 0.0;
    double slopeError = 0.0;
    const size_t half = size_t(window) / 2;
    // Only centres of whole windows are compared, since the direct fit holds zeros elsewhere.
    for (size_t k = half; k + half < y.size(); ++k) {
        valueError = std::max(valueError, double(std::fabs(s.SavGolValues[k] - direct.values[k])) / scale);
        slopeError = std::max(slopeError, double(std::fabs(s.SavGolDerivative[k] - direct.slopes[k])) / scale);
    }
    QVERIFY2(valueError <= 1e-12, qPrintable(where("value", valueError)));
    QVERIFY2(slopeError <= 1e-12, qPrintable(where("slope", slopeError)));
}

void SavGolTest::refused_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("error");

    const QString window = savGolWindowMessage();
    const QString order = savGolOrderMessage();
    const QString tooFew = QStringLiteral("Too few numbers in column for this window!");
    // Each row breaks one rule: window 100003 gets a column of 200000 so that it is not also too
    // short, and order 11 gets a window of 21 so that it stays below the window.
    QTest::newRow("even window") << 100 << 10 << 2 << window;
    QTest::newRow("window 1") << 100 << 1 << 0 << window;
    QTest::newRow("window above 100001") << 200000 << 100003 << 2 << window;
    QTest::newRow("order 11") << 100 << 21 << 11 << order;
    QTest::newRow("order equal to the window") << 100 << 5 << 5 << order;
    QTest::newRow("column shorter than the window") << 10 << 11 << 2 << tooFew;
    QTest::newRow("empty column") << 0 << 3 << 0 << tooFew;
}

void SavGolTest::refused()
{
    QFETCH(int, count);
    QFETCH(int, window);
    QFETCH(int, order);
    QFETCH(QString, error);

    // Filled by a valid fit first, except for the empty column, so that the checks below show a
    // refusal clearing old curves and maxima.
    SavGolResult s = savgol(Doubles(size_t(count), 1.0), 5, 2);
    savgol(Doubles(size_t(count), 1.0), size_t(window), size_t(order), s);
    QCOMPARE(s.error, error);
    QVERIFY(s.SavGolValues.empty());
    QVERIFY(s.SavGolDerivative.empty());
    QCOMPARE(s.SavGolMaxAbs, 0.0);
    QCOMPARE(s.SavGolDerivMaxAbs, 0.0);
}

// A window refills one result: nothing of a longer column or another window
// may survive into the next smoothing.
void SavGolTest::refilledResultEqualsFreshOne()
{
    struct Call
    {
        Doubles samples;
        size_t window, order;
    };
    const Doubles longColumn = fixture::samples(3000, 5, 100, 0.2);
    SavGolResult refilled;
    // Goes from long to short, through a refusal (two samples for window 3), and back to long with
    // another window and order, so leftovers of size, error or settings would show.
    for (const Call &call : {Call{longColumn, 101, 4}, Call{{1, 3, 5, 7, 9}, 5, 1}, Call{{5, 6}, 3, 1},
                             Call{fixture::samples(200, 6, 40, 1.0), 7, 2}, Call{longColumn, 21, 10}}) {
        savgol(call.samples, call.window, call.order, refilled);
        const SavGolResult fresh = savgol(call.samples, call.window, call.order);
        QCOMPARE(refilled.error, fresh.error);
        // Vectors are compared element by element with ==, so a refill must repeat the same
        // arithmetic to the last bit.
        QCOMPARE(refilled.SavGolValues, fresh.SavGolValues);
        QCOMPARE(refilled.SavGolDerivative, fresh.SavGolDerivative);
        QCOMPARE(refilled.SavGolMaxAbs, fresh.SavGolMaxAbs);
        QCOMPARE(refilled.SavGolDerivMaxAbs, fresh.SavGolDerivMaxAbs);
    }
}

// No application object is created, so the tests here cannot rely on one. The moc include is
// needed because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(SavGolTest)
#include "tst_savgol.moc"
