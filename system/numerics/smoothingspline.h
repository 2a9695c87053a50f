#pragma once
#include "spline.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <span>

// The cubic smoothing spline of a column over its sample index: the function
// f that minimises
//
//     sum over k of (y_k - f(k))^2  +  lambda * integral of f''(t)^2 dt,
//
// k = 0 ... n-1. It is a natural cubic spline with its nodes at the samples;
// as lambda grows it tends to the least-squares line, as lambda falls to the
// interpolating spline of spline.h. Its pieces and their sampling (50 points
// per interval, derivative per sample step) are those of spline.h, so it
// draws, animates and exports as that spline does.
//
// The fit is computed in O(n) as a least-squares problem in the values and
// slopes at the nodes, by plane rotations (a square-root information
// smoother), which stays accurate for every lambda in the range below: it
// never forms the normal equations, whose lambda-sized entries swamp the
// fit's own near a straight line.

constexpr double kSmoothingMinLambda = 1e-12;
constexpr double kSmoothingMaxLambda = 1e15;

// The automatic lambda needs this many samples: with two, every lambda fits
// the line through both exactly.
constexpr size_t kSmoothingMinSamplesForAutomatic = 3;

struct SmoothingSplineOptions
{
    // lambda, kSmoothingMinLambda ... kSmoothingMaxLambda; empty: the lambda in
    // that range that minimises the generalised cross-validation score
    //     n * RSS(lambda) / (n - trace of the influence matrix)^2.
    std::optional<double> lambda;
};

struct SmoothingSplineResult
{
    SplineResult spline; // pieces and points, as spline() fills them; its error is the one error
    double lambda = 0.0; // the lambda used: as given or as chosen; 0 on failure

    bool ok() const { return spline.ok(); }
};

// Fits and samples the smoothing spline. Fewer than 2 samples give
// tooFewForSplineMessage(); an automatic lambda with fewer than
// kSmoothingMinSamplesForAutomatic gives tooFewForAutomaticSmoothingMessage();
// a given lambda out of range (or not a number) gives
// smoothingLambdaMessage(). On failure the spline holds no piece and no point.
// A sample that is not finite makes the whole curve not a number (and the
// automatic lambda meaningless).
SmoothingSplineResult smoothingSpline(std::span<const double> samples, const SmoothingSplineOptions &options);

// The same into an existing result, replacing all it held; its arrays keep
// their storage (a million samples need 800 MB of points).
void smoothingSpline(std::span<const double> samples, const SmoothingSplineOptions &options,
                     SmoothingSplineResult &result);

// The generalised cross-validation score of the fit with this lambda, for two
// samples or more; +infinity where the influence matrix's trace reaches n
// (lambda so small that the fit interpolates to rounding).
double smoothingSplineGcvScore(std::span<const double> samples, double lambda);

// "Too few numbers in column to choose the smoothing automatically!"
QString tooFewForAutomaticSmoothingMessage();

// The message for a lambda out of range, naming the range.
QString smoothingLambdaMessage();
