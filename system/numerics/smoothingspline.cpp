#include "smoothingspline.h"

#include "resultarray.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

// The unknowns are the value f_k and the slope s_k of the spline at each node.
// Between two nodes the spline is the cubic with those ends, and its
// integral of f''^2 over the unit interval is
//
//     12 (f_{k+1} - f_k - (s_k + s_{k+1}) / 2)^2 + (s_{k+1} - s_k)^2,
//
// so the spline minimises the sum of squares of the rows
//
//     f_k - y_k                                          (one per sample)
//     sqrt(12 lambda) (f_{k+1} - f_k - (s_k + s_{k+1})/2)  (two per interval)
//     sqrt(lambda) (s_{k+1} - s_k)
//
// and the minimiser has continuous second derivatives and free (natural)
// ends by itself. The rows are reduced node by node with plane rotations
// (a square-root information filter): T_k x_k = z_k holds, as an upper
// triangular 2 x 2 system, all that samples 0 ... k say about x_k. Rotations
// are error-bounded row by row, so the samples' rows keep their precision
// beside interval rows a million times heavier, which is what the normal
// equations (the pentadiagonal system of Reinsch's method) cannot do.
//
// The rotations depend on lambda alone, not on the samples, and after a
// transient of about 20 lambda^(1/4) nodes (15 for lambda 1e-12, 120,000 for
// 1e15) T_k stops changing; from then on only the right-hand sides change, a
// few multiplications a node.
//
// The generalised cross-validation score needs the residual sum of squares
// and the trace of the influence matrix S. With t = ln lambda, the minimum J
// of the sum of squares and the information matrix H = R^T R give
//
//     RSS = J - dJ/dt,     trace S = 2n - d(ln det H)/dt,
//
// (J = y^T (I - S) y and dJ/dt = y^T S (I - S) y; ln det H is twice the sum of
// the logarithms of R's diagonal), so one forward sweep carrying derivatives
// by t yields the score, with no back substitution and no stored rows.

namespace {

// A number with its derivative by t = ln lambda.
struct Dual
{
    double value = 0.0;
    double slope = 0.0;
};

Dual operator+(Dual a, Dual b) { return {a.value + b.value, a.slope + b.slope}; }
Dual operator-(Dual a, Dual b) { return {a.value - b.value, a.slope - b.slope}; }
Dual operator-(Dual a) { return {-a.value, -a.slope}; }
Dual operator*(Dual a, Dual b) { return {a.value * b.value, a.slope * b.value + a.value * b.slope}; }
Dual operator*(Dual a, double b) { return {a.value * b, a.slope * b}; }
Dual operator*(double a, Dual b) { return {a * b.value, a * b.slope}; }

double valueOf(double x) { return x; }
double valueOf(Dual x) { return x.value; }

// d(ln |x|)/dt; plain numbers carry no derivative.
double logSlope(double) { return 0.0; }
double logSlope(Dual x) { return x.slope / x.value; }

// c, s, r with c p + s q = r = sqrt(p^2 + q^2) and -s p + c q = 0. The rows'
// entries stay between sqrt(lambda) 1e-6 and 1e8 and the samples are scaled
// near 1, so the squares neither overflow nor underflow.
template <typename Number>
struct Rotation
{
    Number c, s, r;
};

Rotation<double> rotation(double p, double q)
{
    const double r = std::sqrt(p * p + q * q);
    const double inverse = 1.0 / r;
    return {p * inverse, q * inverse, r};
}

Rotation<Dual> rotation(Dual p, Dual q)
{
    const double r = std::sqrt(p.value * p.value + q.value * q.value);
    const double inverse = 1.0 / r;
    const double c = p.value * inverse;
    const double s = q.value * inverse;
    const double rSlope = c * p.slope + s * q.slope;
    return {{c, (p.slope - c * rSlope) * inverse}, {s, (q.slope - s * rSlope) * inverse}, {r, rSlope}};
}

// Row k of R, the rows that fix x_k = (f_k, s_k) from x_{k+1}:
//     diagonal1 f_k + upper1 s_k + next1 f_{k+1} + nextSlope1 s_{k+1} = rhs1
//                     diagonal2 s_k + next2 f_{k+1} + nextSlope2 s_{k+1} = rhs2
// The matrix part is stored for the transient only; rhs1 and rhs2 for every
// node.
struct NodeRows
{
    double diagonal1, upper1, next1, nextSlope1;
    double diagonal2, next2, nextSlope2;
};

// The rotations of one node and the rows they leave, all independent of the
// samples.
template <typename Number>
struct NodeStep
{
    Rotation<Number> first, second, third, fourth, fifth, sixth;
    Number t11, t12, t22; // T_{k+1}
    NodeRows rows;
};

// What a sweep leaves: T_{n-1} x_{n-1} = z_{n-1}, where the back
// substitution starts, J and d(ln det H)/dt.
template <typename Number>
struct SweepResult
{
    Number t11, t12, t22;
    Number z1, z2;
    Number squares;
    double logDetSlope;
};

// One node's rotations from T_k: the interval rows to x_{k+1} are folded in
// and x_k eliminated, then the sample row of node k+1 is folded in. a and b
// are the interval rows' weights sqrt(12 lambda) and sqrt(lambda).
template <typename Number>
NodeStep<Number> nodeStep(Number t11, Number t12, Number t22, Number a, Number b)
{
    const Number halfA = 0.5 * a;
    NodeStep<Number> step;
    // Row A = [t11, t12, 0, 0] against the value row C = [-a, -a/2, a, -a/2],
    // taken with its sign changed (which changes no square) so that the
    // rotation is the one of (t11, a). What is left of C, [0, c1, c2, c3], is
    // kept in C's own sign, and so is what is left of D below.
    step.first = rotation(t11, a);
    const Rotation<Number> &r1 = step.first;
    const Number a1 = r1.c * t12 + r1.s * halfA;
    const Number a2 = -(r1.s * a);
    const Number a3 = r1.s * halfA;
    const Number c1 = r1.s * t12 - r1.c * halfA;
    const Number c2 = r1.c * a;
    const Number c3 = -(r1.c * halfA);
    // Row B = [0, t22, 0, 0] against C, then against the slope row
    // D = [0, -b, 0, b].
    step.second = rotation(t22, c1);
    const Rotation<Number> &r2 = step.second;
    const Number b2 = r2.s * c2;
    const Number b3 = r2.s * c3;
    const Number cc2 = r2.c * c2;
    const Number cc3 = r2.c * c3;
    step.third = rotation(r2.r, b);
    const Rotation<Number> &r3 = step.third;
    const Number bb2 = r3.c * b2;
    const Number bb3 = r3.c * b3 - r3.s * b;
    const Number d2 = r3.s * b2;
    const Number d3 = r3.s * b3 + r3.c * b;
    // What is left of C and D concerns x_{k+1} alone: triangularise it.
    step.fourth = rotation(cc2, d2);
    const Rotation<Number> &r4 = step.fourth;
    const Number u12 = r4.c * cc3 + r4.s * d3;
    const Number u22 = r4.c * d3 - r4.s * cc3;
    // The sample row E = [1, 0] of node k+1.
    step.fifth = rotation(r4.r, Number{1.0});
    const Rotation<Number> &r5 = step.fifth;
    const Number e2 = -(r5.s * u12);
    step.sixth = rotation(u22, e2);
    step.t11 = r5.r;
    step.t12 = r5.c * u12;
    step.t22 = step.sixth.r;
    step.rows = {valueOf(r1.r), valueOf(a1), valueOf(a2), valueOf(a3),
                 valueOf(r3.r), valueOf(bb2), valueOf(bb3)};
    return step;
}

// What one node's rotations make of the right-hand sides z_k and the sample
// y = y_{k+1}: the smoother rows' right-hand sides, z_{k+1}, and the residual
// of the sample row, whose square adds to J.
template <typename Number>
struct RightHandSides
{
    Number rhs1, rhs2, z1, z2, residual;
};

template <typename Number>
RightHandSides<Number> rotateRightHandSides(const NodeStep<Number> &step, Number z1, Number z2, Number y)
{
    const Rotation<Number> &r1 = step.first;
    const Rotation<Number> &r2 = step.second;
    const Rotation<Number> &r3 = step.third;
    const Rotation<Number> &r4 = step.fourth;
    const Rotation<Number> &r5 = step.fifth;
    const Rotation<Number> &r6 = step.sixth;
    const Number zc = r1.s * z1;
    const Number zb = r2.c * z2 + r2.s * zc;
    const Number zcc = r2.c * zc - r2.s * z2;
    const Number zd = r3.s * zb;
    const Number u1 = r4.c * zcc + r4.s * zd;
    const Number u2 = r4.c * zd - r4.s * zcc;
    const Number ze = r5.c * y - r5.s * u1;
    return {r1.c * z1, r3.c * zb, r5.c * u1 + r5.s * y, r6.c * u2 + r6.s * ze, r6.c * ze - r6.s * u2};
}

// Once the rotations have settled, the node's work on the right-hand sides
// is a fixed linear map of (z1, z2, y), composed once: a chain of two
// multiply-adds per node instead of the rotations' twelve.
template <typename Number>
struct SettledMap
{
    RightHandSides<Number> fromZ1, fromZ2, fromY;

    explicit SettledMap(const NodeStep<Number> &step)
        : fromZ1(rotateRightHandSides(step, Number{1.0}, Number{0.0}, Number{0.0}))
        , fromZ2(rotateRightHandSides(step, Number{0.0}, Number{1.0}, Number{0.0}))
        , fromY(rotateRightHandSides(step, Number{0.0}, Number{0.0}, Number{1.0}))
    {
    }

    // One part of what the node makes of (z1, z2, y).
    Number part(Number RightHandSides<Number>::*which, Number z1, Number z2, double y) const
    {
        return fromZ1.*which * z1 + fromZ2.*which * z2 + fromY.*which * y;
    }
};

// T_k has settled when a node changes none of its entries by more than a few
// units in the last place. Freezing it there leaves it about as near the
// exact fixed point as carrying on would: each node's own rounding moves it
// that much.
constexpr double kSettled = 4 * std::numeric_limits<double>::epsilon();

bool settled(double before, double after)
{
    return std::fabs(after - before) <= kSettled * std::fabs(after);
}

bool settled(Dual before, Dual after)
{
    return settled(before.value, after.value) && settled(before.slope, after.slope);
}

// Where the back substitution finds the rows: the transient's rows one by
// one, then the settled rows for every later node, and each node's two
// right-hand sides.
struct StoredRows
{
    std::vector<NodeRows> transient;
    NodeRows settledRows{};
    double *rhs1 = nullptr; // n - 1 entries
    double *rhs2 = nullptr;
};

// The forward sweep over the samples y_0 ... y_{n-1} (already scaled), n >= 2.
// The plain sweep is the fit's and stores the rows in rows; the dual sweep
// is the score's and stores nothing (rows is null), so that it computes no
// smoother row at all.
template <typename Number>
SweepResult<Number> sweep(std::span<const double> y, double lambda, StoredRows *rows)
{
    constexpr bool stores = std::is_same_v<Number, double>;
    const double a = std::sqrt(12.0 * lambda);
    const double b = std::sqrt(lambda);
    // d(sqrt(c lambda))/dt = sqrt(c lambda) / 2
    Number weightA;
    Number weightB;
    if constexpr (std::is_same_v<Number, Dual>) {
        weightA = {a, 0.5 * a};
        weightB = {b, 0.5 * b};
    } else {
        weightA = a;
        weightB = b;
    }

    // Node 0 alone: f_0 = y_0 is known, s_0 is not. The state is kept in
    // locals rather than in the result, which the stores of the rows might
    // alias: a store and reload in every node's chain made the loops half
    // again as slow.
    Number t11{1.0}, t12{0.0}, t22{0.0};
    Number z1{y[0]}, z2{0.0};
    Number squares{0.0};
    double logDetSlope = 0.0;
    const size_t n = y.size();
    NodeStep<Number> step{};
    size_t k = 0;
    // The transient: rotations from T_k at every node, until T_k settles.
    for (; k + 1 < n; ++k) {
        step = nodeStep(t11, t12, t22, weightA, weightB);
        const bool steady = settled(t11, step.t11) && settled(t12, step.t12) && settled(t22, step.t22);
        t11 = step.t11;
        t12 = step.t12;
        t22 = step.t22;
        if (steady)
            break;
        const RightHandSides<Number> next = rotateRightHandSides(step, z1, z2, Number{y[k + 1]});
        if constexpr (stores) {
            rows->transient.push_back(step.rows);
            rows->rhs1[k] = valueOf(next.rhs1);
            rows->rhs2[k] = valueOf(next.rhs2);
        }
        z1 = next.z1;
        z2 = next.z2;
        squares = squares + next.residual * next.residual;
        logDetSlope += 2.0 * (logSlope(step.first.r) + logSlope(step.third.r));
    }
    if (k + 1 < n) {
        // Settled: every later node has the rows and rotations of node k.
        if constexpr (stores)
            rows->settledRows = step.rows;
        const SettledMap<Number> map(step);
        logDetSlope += 2.0 * double(n - 1 - k) * (logSlope(step.first.r) + logSlope(step.third.r));
        using Parts = RightHandSides<Number>;
        Number settledSquares{0.0};
        for (; k + 1 < n; ++k) {
            const double sample = y[k + 1];
            if constexpr (stores) {
                rows->rhs1[k] = map.part(&Parts::rhs1, z1, z2, sample);
                rows->rhs2[k] = map.part(&Parts::rhs2, z1, z2, sample);
            }
            const Number residual = map.part(&Parts::residual, z1, z2, sample);
            const Number nextZ1 = map.part(&Parts::z1, z1, z2, sample);
            z2 = map.part(&Parts::z2, z1, z2, sample);
            z1 = nextZ1;
            settledSquares = settledSquares + residual * residual;
        }
        squares = squares + settledSquares;
    }
    logDetSlope += 2.0 * (logSlope(t11) + logSlope(t22));
    return {t11, t12, t22, z1, z2, squares, logDetSlope};
}

// The power of two nearest 1 / max |y|, so that the sweep's squares of the
// samples neither overflow nor underflow; multiplying by it is exact.
double sampleScale(std::span<const double> samples)
{
    double largest = 0.0;
    for (const double y : samples)
        largest = std::max(largest, std::fabs(y));
    if (!(largest > 0.0) || !std::isfinite(largest))
        return 1.0;
    int exponent = 0;
    std::frexp(largest, &exponent);
    return std::ldexp(1.0, -exponent);
}

std::vector<double> scaled(std::span<const double> samples, double scale)
{
    std::vector<double> y(samples.size());
    std::transform(samples.begin(), samples.end(), y.begin(), [scale](double v) { return v * scale; });
    return y;
}

double gcvScore(std::span<const double> y, double lambda)
{
    const SweepResult<Dual> sweepResult = sweep<Dual>(y, lambda, nullptr);
    const double n = double(y.size());
    const double residualSquares = std::max(0.0, sweepResult.squares.value - sweepResult.squares.slope);
    const double freedom = sweepResult.logDetSlope - n; // n - trace S
    if (!(freedom > 0.0))
        return std::numeric_limits<double>::infinity();
    return n * residualSquares / (freedom * freedom);
}

// Brent's minimisation (golden sections with parabolic steps) of the score
// over t = ln lambda in [low, high], to within tolerance in t.
template <typename Score>
double minimiseOverLogLambda(Score score, double low, double high, double tolerance)
{
    const double golden = 0.5 * (3.0 - std::sqrt(5.0));
    double x = low + golden * (high - low);
    double w = x;
    double v = x;
    double fx = score(x);
    double fw = fx;
    double fv = fx;
    double step = 0.0;
    double previousStep = 0.0;
    for (int iteration = 0; iteration < 200; ++iteration) {
        const double middle = 0.5 * (low + high);
        if (std::fabs(x - middle) <= 2.0 * tolerance - 0.5 * (high - low))
            break;
        bool parabolic = false;
        if (std::fabs(previousStep) > tolerance) {
            const double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            if (q > 0.0)
                p = -p;
            q = std::fabs(q);
            if (std::fabs(p) < std::fabs(0.5 * q * previousStep) && p > q * (low - x) && p < q * (high - x)) {
                previousStep = step;
                step = p / q;
                const double u = x + step;
                if (u - low < 2.0 * tolerance || high - u < 2.0 * tolerance)
                    step = x < middle ? tolerance : -tolerance;
                parabolic = true;
            }
        }
        if (!parabolic) {
            previousStep = (x < middle ? high : low) - x;
            step = golden * previousStep;
        }
        const double u = std::fabs(step) >= tolerance ? x + step : x + (step > 0.0 ? tolerance : -tolerance);
        const double fu = score(u);
        if (fu <= fx) {
            (u < x ? high : low) = x;
            v = w;
            fv = fw;
            w = x;
            fw = fx;
            x = u;
            fx = fu;
        } else {
            (u < x ? low : high) = u;
            if (fu <= fw || w == x) {
                v = w;
                fv = fw;
                w = u;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
    return x;
}

// The lambda of least score: first the best power of ten in the range, then
// Brent's search between its neighbours. The score of a spline is smooth in
// ln lambda but may have more than one dip, which the decades find.
double automaticLambda(std::span<const double> y)
{
    const int firstDecade = int(std::lround(std::log10(kSmoothingMinLambda)));
    const int lastDecade = int(std::lround(std::log10(kSmoothingMaxLambda)));
    int best = firstDecade;
    double bestScore = std::numeric_limits<double>::infinity();
    for (int decade = firstDecade; decade <= lastDecade; ++decade) {
        // Ties go to the larger lambda: the smoother of two equal fits.
        const double score = gcvScore(y, std::pow(10.0, decade));
        if (score <= bestScore) {
            bestScore = score;
            best = decade;
        }
    }
    const double low = std::log(std::pow(10.0, std::max(firstDecade, best - 1)));
    const double high = std::log(std::pow(10.0, std::min(lastDecade, best + 1)));
    const double t = minimiseOverLogLambda([y](double u) { return gcvScore(y, std::exp(u)); }, low, high, 1e-5);
    return std::clamp(std::exp(t), kSmoothingMinLambda, kSmoothingMaxLambda);
}

// The values and slopes at the nodes by back substitution, written to
// SplineConst and Coeffs (entry k for node k), then the pieces' quadratic and
// cubic terms from the Hermite form of each interval.
void fitPieces(std::span<const double> y, double lambda, double unscale, SplineResult &result)
{
    const size_t n = y.size();
    resizeResultArray(result.SplineConst, n);
    resizeResultArray(result.Coeffs, n);
    resizeResultArray(result.SplineQuadratic, n);
    resizeResultArray(result.SplineCubic, n);
    double *values = result.SplineConst.data();
    double *slopes = result.Coeffs.data();

    // The right-hand sides wait in the arrays of the terms that are filled last.
    StoredRows rows;
    rows.rhs1 = result.SplineQuadratic.data();
    rows.rhs2 = result.SplineCubic.data();
    const SweepResult<double> last = sweep<double>(y, lambda, &rows);

    slopes[n - 1] = last.z2 / last.t22;
    values[n - 1] = (last.z1 - last.t12 * slopes[n - 1]) / last.t11;
    for (size_t k = n - 1; k-- > 0;) {
        const NodeRows &r = k < rows.transient.size() ? rows.transient[k] : rows.settledRows;
        const double nextValue = values[k + 1];
        const double nextSlope = slopes[k + 1];
        const double slope = (rows.rhs2[k] - r.next2 * nextValue - r.nextSlope2 * nextSlope) / r.diagonal2;
        values[k] = (rows.rhs1[k] - r.upper1 * slope - r.next1 * nextValue - r.nextSlope1 * nextSlope) / r.diagonal1;
        slopes[k] = slope;
    }

    // Piece i, t = x - i from -1 to 0: S(-1) = f_{i-1} and S'(-1) = s_{i-1}
    // give quadratic = 3 A + B and cubic = 2 A + B with
    // A = f_{i-1} - f_i + s_i and B = s_{i-1} - s_i.
    for (size_t i = 1; i < n; ++i) {
        const double change = values[i - 1] - values[i] + slopes[i];
        const double turn = slopes[i - 1] - slopes[i];
        result.SplineQuadratic[i] = (3.0 * change + turn) * unscale;
        result.SplineCubic[i] = (2.0 * change + turn) * unscale;
    }
    for (size_t i = 1; i < n; ++i) {
        values[i] *= unscale;
        slopes[i] *= unscale;
    }
    values[0] = 0.0;
    slopes[0] = 0.0;
    result.SplineQuadratic[0] = 0.0;
    result.SplineCubic[0] = 0.0;
}

void fail(SmoothingSplineResult &result, const QString &error)
{
    SplineResult &s = result.spline;
    s.SplineConst.clear();
    s.Coeffs.clear();
    s.SplineQuadratic.clear();
    s.SplineCubic.clear();
    s.SplinePointCount = 0;
    s.SplineValues.clear();
    s.SplineDerivative.clear();
    s.SplineMaxAbs = 0.0;
    s.SplineDerivMaxAbs = 0.0;
    s.error = error;
    result.lambda = 0.0;
}

bool lambdaInRange(double lambda)
{
    return lambda >= kSmoothingMinLambda && lambda <= kSmoothingMaxLambda;
}

} // namespace

QString tooFewForAutomaticSmoothingMessage()
{
    return QStringLiteral("Too few numbers in column to choose the smoothing automatically!");
}

QString smoothingLambdaMessage()
{
    return QStringLiteral("The smoothing parameter must be from 1E-12 to 1E15!");
}

double smoothingSplineGcvScore(std::span<const double> samples, double lambda)
{
    if (samples.size() < 2)
        return std::numeric_limits<double>::infinity();
    const double scale = sampleScale(samples);
    return gcvScore(scaled(samples, scale), lambda) / (scale * scale);
}

void smoothingSpline(std::span<const double> samples, const SmoothingSplineOptions &options,
                     SmoothingSplineResult &result)
{
    const size_t n = samples.size();
    if (n < 2) {
        fail(result, tooFewForSplineMessage());
        return;
    }
    if (options.lambda && !lambdaInRange(*options.lambda)) {
        fail(result, smoothingLambdaMessage());
        return;
    }
    if (!options.lambda && n < kSmoothingMinSamplesForAutomatic) {
        fail(result, tooFewForAutomaticSmoothingMessage());
        return;
    }

    const double scale = sampleScale(samples);
    const std::vector<double> y = scaled(samples, scale);
    result.lambda = options.lambda ? *options.lambda : automaticLambda(y);
    result.spline.error.clear();
    fitPieces(y, result.lambda, 1.0 / scale, result.spline);
    sampleSpline(result.spline);
}

SmoothingSplineResult smoothingSpline(std::span<const double> samples, const SmoothingSplineOptions &options)
{
    SmoothingSplineResult result;
    smoothingSpline(samples, options, result);
    return result;
}
