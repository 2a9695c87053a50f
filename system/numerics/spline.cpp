#include "spline.h"

#include "parallelfor.h"
#include "resultarray.h"
#include "samplescale.h"
#include "tvl.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Each piece runs from its right node back to its left one.
constexpr double kStep = -1.0;

// The sampling step: the double nearest to 0,02, whose 50th multiple is 1 exactly.
constexpr double kSubStep = 0.02;

// A thread samples this many intervals at a time (204,800 points).
constexpr size_t kIntervalsPerRun = 4096;

// One piece's coefficients, loaded once for its 50 points.
struct Piece
{
    double constant, linear, quadratic, cubic;

    double value(double t) const { return constant + t * (linear + t * (quadratic + t * cubic)); }
    double slope(double t) const { return linear + t * (2 * quadratic + t * (3 * cubic)); }
};

Piece pieceOf(const SplineResult &pieces, size_t i)
{
    return {pieces.SplineConst[i], pieces.Coeffs[i], pieces.SplineQuadratic[i], pieces.SplineCubic[i]};
}

} // namespace

QString tooFewForSplineMessage()
{
    return QStringLiteral("Too few numbers in column for a spline!");
}

void System_3D(std::span<const double> a, std::span<double> b, std::span<const double> c,
               std::span<double> d)
{
    if (a.size() < 3)
        return;
    const size_t last = a.size() - 2; // the last unknown, K - 1
    for (size_t i = 2; i <= last; ++i) {
        const double factor = a[i] / b[i - 1];
        b[i] -= c[i - 1] * factor;
        d[i] -= d[i - 1] * factor;
    }
    d[last] /= b[last];
    for (size_t i = last - 1; i >= 1; --i)
        d[i] = (d[i] - d[i + 1] * c[i]) / b[i];
}

void SetSystem3D(std::span<const double> samples, SplineResult &result)
{
    const size_t n = samples.size();
    const std::span<const double> y = samples;
    resizeResultArray(result.SplineConst, n);
    resizeResultArray(result.Coeffs, n);
    resizeResultArray(result.SplineQuadratic, n);
    resizeResultArray(result.SplineCubic, n);

    // The system's diagonals live in the arrays that the pieces' relations
    // fill only after the solve (a: SplineCubic, b: SplineConst, c: Coeffs),
    // so a million samples need no 24 MB of working storage. The unknowns,
    // the quadratic terms of the interior nodes, are solved in place in
    // SplineQuadratic, whose entries 0 and n-1 are the natural ends: 0.
    std::vector<double> &quadratic = result.SplineQuadratic;
    const std::span<double> a = result.SplineCubic;
    const std::span<double> b = result.SplineConst;
    const std::span<double> c = result.Coeffs;
    quadratic[0] = 0.0;
    quadratic[n - 1] = 0.0;
    for (size_t i = 1; i + 1 < n; ++i) {
        quadratic[i] = (y[i + 1] - y[i]) / kStep + (y[i - 1] - y[i]) / kStep;
        a[i] = kStep / 3;
        b[i] = 2 * (kStep + kStep) / 3;
        c[i] = kStep / 3;
    }
    System_3D(a, b, c, quadratic);

    // With the quadratic term of node 0 being 0, piece 1 follows the same
    // relations as the others.
    result.SplineConst[0] = 0.0;
    result.Coeffs[0] = 0.0;
    result.SplineCubic[0] = 0.0;
    for (size_t i = 1; i < n; ++i) {
        result.SplineConst[i] = y[i];
        result.SplineCubic[i] = (quadratic[i - 1] - quadratic[i]) / (3 * kStep);
        result.Coeffs[i] = (y[i - 1] - y[i]) / kStep - kStep * quadratic[i - 1] / 3
                           - 2 * kStep * quadratic[i] / 3;
    }
}

double F3(const SplineResult &pieces, size_t i, double u)
{
    return pieceOf(pieces, i).value(u - double(i));
}

double F3p(const SplineResult &pieces, size_t i, double u)
{
    return pieceOf(pieces, i).slope(u - double(i));
}

void sampleSpline(SplineResult &result)
{
    const size_t n = result.SplineConst.size();

    // Point s of every piece lies at u = s 0,02 + (i - 1), that is at
    // t = s 0,02 - 1; taking t directly keeps it exact for large i.
    std::array<double, kSplinePointsPerInterval> t{};
    for (size_t s = 1; s <= kSplinePointsPerInterval; ++s)
        t[s - 1] = double(s) * kSubStep - 1.0;

    result.SplinePointCount = (n - 1) * kSplinePointsPerInterval;
    resizeResultArray(result.SplineValues, result.SplinePointCount);
    resizeResultArray(result.SplineDerivative, result.SplinePointCount);

    // One running maximum per position in the interval: element-wise maxima
    // vectorize, and a second pass over 800 MB of points would cost more
    // than the sampling. Each run of intervals keeps its own maxima; a
    // maximum is the same whatever order they are then taken in, so the
    // runs go to every core and give the same bits for any number of
    // threads.
    using Largest = std::array<double, kSplinePointsPerInterval>;
    const size_t runs = (n - 1 + kIntervalsPerRun - 1) / kIntervalsPerRun;
    std::vector<Largest> runValues(runs, Largest{});
    std::vector<Largest> runSlopes(runs, Largest{});
    parallelFor(std::ptrdiff_t(runs), [&](std::ptrdiff_t run) {
        // Local, so that they stay in registers: no write of a point could
        // change them.
        Largest largestValue{};
        Largest largestSlope{};
        const size_t first = 1 + size_t(run) * kIntervalsPerRun;
        const size_t end = std::min(n, first + kIntervalsPerRun);
        double *values = result.SplineValues.data() + (first - 1) * kSplinePointsPerInterval;
        double *slopes = result.SplineDerivative.data() + (first - 1) * kSplinePointsPerInterval;
        for (size_t i = first; i < end; ++i) {
            const Piece piece = pieceOf(result, i);
            for (size_t s = 0; s < kSplinePointsPerInterval; ++s) {
                const double value = piece.value(t[s]);
                const double slope = piece.slope(t[s]);
                values[s] = value;
                slopes[s] = slope;
                largestValue[s] = std::max(largestValue[s], std::fabs(value));
                largestSlope[s] = std::max(largestSlope[s], std::fabs(slope));
            }
            values += kSplinePointsPerInterval;
            slopes += kSplinePointsPerInterval;
        }
        runValues[size_t(run)] = largestValue;
        runSlopes[size_t(run)] = largestSlope;
    });
    Largest largestValue{};
    Largest largestSlope{};
    for (size_t run = 0; run < runs; ++run) {
        for (size_t s = 0; s < kSplinePointsPerInterval; ++s) {
            largestValue[s] = std::max(largestValue[s], runValues[run][s]);
            largestSlope[s] = std::max(largestSlope[s], runSlopes[run][s]);
        }
    }
    result.SplineMaxAbs = tvl::Maxa(largestValue.data(), largestValue.size());
    result.SplineDerivMaxAbs = tvl::Maxa(largestSlope.data(), largestSlope.size());
}

void spline(std::span<const double> samples, SplineResult &result)
{
    const auto fail = [&](const QString &message) {
        result.SplineConst.clear();
        result.Coeffs.clear();
        result.SplineQuadratic.clear();
        result.SplineCubic.clear();
        result.SplinePointCount = 0;
        result.SplineValues.clear();
        result.SplineDerivative.clear();
        result.SplineMaxAbs = 0.0;
        result.SplineDerivMaxAbs = 0.0;
        result.error = message;
    };
    result.error.clear();
    if (samples.size() < 2)
        return fail(tooFewForSplineMessage());
    const SampleScale scale(samples);
    SetSystem3D(scale.samples(), result);
    sampleSpline(result);
    const bool finite = scale.restore(result.SplineConst) && scale.restore(result.Coeffs)
                     && scale.restore(result.SplineQuadratic) && scale.restore(result.SplineCubic)
                     && scale.restore(result.SplineValues) && scale.restore(result.SplineDerivative)
                     && scale.restore(result.SplineMaxAbs) && scale.restore(result.SplineDerivMaxAbs);
    if (!finite)
        fail(overflowMessage());
}

SplineResult spline(std::span<const double> samples)
{
    SplineResult result;
    spline(samples, result);
    return result;
}
