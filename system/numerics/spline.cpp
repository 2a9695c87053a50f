#include "spline.h"

#include "tvl.h"

#include <array>

namespace {

// Each piece runs from its right node back to its left one.
constexpr double kStep = -1.0;

// The sampling step: the double nearest to 0,02, whose 50th multiple is 1 exactly.
constexpr double kSubStep = 0.02;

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
    result.SplineConst.assign(n, 0.0);
    result.Coeffs.assign(n, 0.0);
    result.SplineQuadratic.assign(n, 0.0);
    result.SplineCubic.assign(n, 0.0);

    // The quadratic terms of the interior nodes are the unknowns; the system
    // is solved in place in SplineQuadratic, whose entries 0 and n-1 stay 0:
    // the natural ends.
    std::vector<double> &quadratic = result.SplineQuadratic;
    std::vector<double> a(n, 0.0);
    std::vector<double> b(n, 0.0);
    std::vector<double> c(n, 0.0);
    for (size_t i = 1; i + 1 < n; ++i) {
        quadratic[i] = (y[i + 1] - y[i]) / kStep + (y[i - 1] - y[i]) / kStep;
        a[i] = kStep / 3;
        b[i] = 2 * (kStep + kStep) / 3;
        c[i] = kStep / 3;
    }
    System_3D(a, b, c, quadratic);

    // With the quadratic term of node 0 being 0, piece 1 follows the same
    // relations as the others.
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

SplineResult spline(std::span<const double> samples)
{
    SplineResult result;
    const size_t n = samples.size();
    if (n < 2) {
        result.error = tooFewForSplineMessage();
        return result;
    }
    SetSystem3D(samples, result);

    // Point s of every piece lies at u = s 0,02 + (i - 1), that is at
    // t = s 0,02 - 1; taking t directly keeps it exact for large i.
    std::array<double, kSplinePointsPerInterval> t{};
    for (size_t s = 1; s <= kSplinePointsPerInterval; ++s)
        t[s - 1] = double(s) * kSubStep - 1.0;

    result.SplinePointCount = (n - 1) * kSplinePointsPerInterval;
    result.SplineValues.resize(result.SplinePointCount);
    result.SplineDerivative.resize(result.SplinePointCount);
    double *values = result.SplineValues.data();
    double *slopes = result.SplineDerivative.data();
    for (size_t i = 1; i < n; ++i) {
        const Piece piece = pieceOf(result, i);
        for (size_t s = 0; s < kSplinePointsPerInterval; ++s) {
            values[s] = piece.value(t[s]);
            slopes[s] = piece.slope(t[s]);
        }
        values += kSplinePointsPerInterval;
        slopes += kSplinePointsPerInterval;
    }
    result.SplineMaxAbs = tvl::Maxa(result.SplineValues.data(), result.SplinePointCount);
    result.SplineDerivMaxAbs = tvl::Maxa(result.SplineDerivative.data(), result.SplinePointCount);
    return result;
}
