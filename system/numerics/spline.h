#pragma once
#include "resultarray.h"

#include <QString>
#include <cstddef>
#include <span>
#include <vector>

// Natural cubic spline through the samples, sampled 50 times per interval.
//
// The nodes are the sample indices 0 ... n-1. Piece i (1 ... n-1) covers
// node i-1 to node i and is written from its right node with t = x - i:
//
//     S_i(x) = SplineConst[i] + Coeffs[i] t + SplineQuadratic[i] t^2 + SplineCubic[i] t^3,
//
//     node i-1          node i
//        |-----------------|        t from -1 to 0
//        0,02  0,04 ...   1,00      the 50 samples of piece 1 (x = 0 is not sampled)
//
// Point p of the sampling lies at x = 0,02 (p + 1): the 50th point of each
// interval is its right node, the last point is node n-1.

constexpr size_t kSplinePointsPerInterval = 50;

struct SplineResult
{
    // Piece coefficients, n entries each; entry 0 is not used.
    std::vector<double> SplineConst;     // y_i
    std::vector<double> Coeffs;          // linear terms
    std::vector<double> SplineQuadratic; // quadratic terms: half the second derivative at node i
    std::vector<double> SplineCubic;     // cubic terms

    size_t SplinePointCount = 0;            // 50 (n - 1)
    SampledPoints SplineValues;       // S(0,02 (p + 1)), p = 0 ... SplinePointCount-1
    SampledPoints SplineDerivative;   // S' at the same points, per sample step
    double SplineMaxAbs = 0.0;              // largest magnitude of SplineValues
    double SplineDerivMaxAbs = 0.0;         // largest magnitude of SplineDerivative
    QString error; // empty on success; otherwise the message to show, and the rest is empty

    bool ok() const { return error.isEmpty(); }
};

// Builds the spline and samples it. Two samples give the straight line between
// them; fewer give tooFewForSplineMessage() and no point. Huge and tiny
// columns are computed scaled (samplescale.h), so every result within the
// double range is computed; one beyond it (a point, a slope or a coefficient)
// gives overflowMessage(), "Floating point overflow", and no point.
SplineResult spline(std::span<const double> samples);

// The same into an existing result, replacing all it held. Its arrays keep
// their storage, so a window that refills one result allocates only when a
// column is longer than any before (a million samples need 800 MB of points).
void spline(std::span<const double> samples, SplineResult &result);

// spline() in its two steps. SetSystem3D fills the four coefficient arrays of
// result for at least two samples (the natural spline: zero second derivative
// at node 0 and node n-1), using them as its working storage as well;
// sampleSpline then fills the points and maxima from them.
void SetSystem3D(std::span<const double> samples, SplineResult &result);
void sampleSpline(SplineResult &result);

// Solves the tridiagonal system a[i] x[i-1] + b[i] x[i] + c[i] x[i+1] = d[i]
// for the unknowns 1 ... K-1, K = a.size() - 1, without pivoting (the system
// must be diagonally dominant); a[1] and c[K-1] are not read. On return d holds x
// there; b is overwritten. All four hold the same number of entries; with fewer
// than three there is no unknown and nothing changes.
void System_3D(std::span<const double> a, std::span<double> b, std::span<const double> c,
               std::span<double> d);

// Value and first derivative of piece i (1 ... n-1) at abscissa u.
double F3(const SplineResult &pieces, size_t i, double u);
double F3p(const SplineResult &pieces, size_t i, double u);

// "Too few numbers in column for a spline!"
QString tooFewForSplineMessage();
