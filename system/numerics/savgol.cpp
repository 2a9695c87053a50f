#include "savgol.h"

#include "grambasis.h"
#include "resultarray.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

// The window's least-squares fit is a weighted sum of its W samples, so the
// direct filter costs W multiplications per sample. Instead the samples are
// taken in blocks of L windows (L outputs) that together cover a span of
// N = W + L - 1 samples:
//
//     span     |<------------------- N ------------------->|
//     window 0 |<------- W ------->|
//     window s       |<------- W ------->|          s = 0 ... L-1
//
// The moments nu_r = sum of psi_r(k) y_k over a window, in the orthonormal
// basis psi_0 ... psi_P of the whole span, are summed directly for window 0
// and then updated by the sample that enters and the one that leaves. The fit
// of window s, and so its value and slope at the window's centre, is a fixed
// linear form in those moments:
//
//     value(s) = a(s) . nu(s),   a(s) = G(s)^-1 psi(centre of s),
//     slope(s) = b(s) . nu(s),   b(s) = G(s)^-1 psi'(centre of s),
//
// with G(s) the Gram matrix of the span's basis over window s. The forms are
// the same for every block, so they are computed once (G and its solutions
// in long double). Each
// sample then costs about 4 (P + 1) multiplications for the update and the two
// forms, plus (P + 1) W / L for the direct sum that starts each block.
//
// L is bounded by accuracy. The high-order polynomials of the span swing
// widest near its ends, which each window leaves out on one side, so G(s)
// grows ill-conditioned as L grows, and faster the higher the order; and the
// moments' updates accumulate rounding over the block. L = W min(1/2, 4/P^2)
// keeps the result within 2e-14 of the column's largest magnitude for
// windows of 51 to 10001 samples and 5e-14 for 30001, every order, measured
// against the direct fit in long double.

namespace {

constexpr size_t kMaxTerms = kSavGolMaxOrder + 1;

size_t blockLength(size_t window, size_t order)
{
    const size_t squared = order * order;
    const size_t length = squared <= 8 ? window / 2 : window * 4 / squared;
    return std::max<size_t>(1, length);
}

// The basis of the block's span at its samples and the linear forms of every
// window in the block.
struct BlockForms
{
    size_t terms = 0;           // P + 1
    size_t block = 0;           // L, windows per block
    std::vector<double> basis;  // psi_r(k) at [k * terms + r], k = 0 ... N-1
    std::vector<double> values; // a_r(s) at [s * terms + r], s = 0 ... L-1
    std::vector<double> slopes; // b_r(s) at [s * terms + r]
};

// Solves G x = rhs for the symmetric positive definite G (terms x terms, row
// by row) by Cholesky's factorisation, in place of G.
void choleskySolve(std::array<long double, kMaxTerms * kMaxTerms> &g, size_t terms,
                   std::array<long double, kMaxTerms> &first, std::array<long double, kMaxTerms> &second)
{
    for (size_t j = 0; j < terms; ++j) {
        long double diagonal = g[j * terms + j];
        for (size_t p = 0; p < j; ++p)
            diagonal -= g[j * terms + p] * g[j * terms + p];
        diagonal = std::sqrt(diagonal);
        g[j * terms + j] = diagonal;
        for (size_t i = j + 1; i < terms; ++i) {
            long double entry = g[i * terms + j];
            for (size_t p = 0; p < j; ++p)
                entry -= g[i * terms + p] * g[j * terms + p];
            g[i * terms + j] = entry / diagonal;
        }
    }
    for (std::array<long double, kMaxTerms> *rhs : {&first, &second}) {
        std::array<long double, kMaxTerms> &x = *rhs;
        for (size_t i = 0; i < terms; ++i) {
            for (size_t p = 0; p < i; ++p)
                x[i] -= g[i * terms + p] * x[p];
            x[i] /= g[i * terms + i];
        }
        for (size_t i = terms; i-- > 0;) {
            for (size_t p = i + 1; p < terms; ++p)
                x[i] -= g[p * terms + i] * x[p];
            x[i] /= g[i * terms + i];
        }
    }
}

BlockForms blockForms(size_t window, size_t order)
{
    BlockForms forms;
    forms.terms = order + 1;
    forms.block = blockLength(window, order);
    const size_t terms = forms.terms;
    const size_t span = window + forms.block - 1;
    const size_t half = window / 2;

    // psi_r at every sample of the span, and psi_r' at the block's centres.
    // The basis's recurrence loses nothing in double (its values stay below
    // 1), and double is what the moments are summed in.
    const GramBasis<double> basis(span, order);
    std::vector<double> values(span);
    std::vector<double> slopes(span);
    std::vector<double> unit(terms, 0.0);
    std::vector<double> centreSlopes(forms.block * terms);
    forms.basis.resize(span * terms);
    for (size_t r = 0; r < terms; ++r) {
        unit[r] = 1.0;
        basis.evaluate(unit, values.data(), slopes.data());
        unit[r] = 0.0;
        for (size_t k = 0; k < span; ++k)
            forms.basis[k * terms + r] = values[k];
        for (size_t s = 0; s < forms.block; ++s)
            centreSlopes[s * terms + r] = slopes[s + half];
    }

    // G over window 0, then slid one sample at a time, in long double: the
    // slide adds and removes up to L outer products.
    std::array<long double, kMaxTerms * kMaxTerms> gram{};
    const auto addOuter = [&](size_t k, long double sign) {
        const double *psi = forms.basis.data() + k * terms;
        for (size_t i = 0; i < terms; ++i)
            for (size_t j = 0; j < terms; ++j)
                gram[i * terms + j] += sign * (long double)psi[i] * (long double)psi[j];
    };
    for (size_t k = 0; k < window; ++k)
        addOuter(k, 1.0L);

    forms.values.resize(forms.block * terms);
    forms.slopes.resize(forms.block * terms);
    for (size_t s = 0; s < forms.block; ++s) {
        std::array<long double, kMaxTerms * kMaxTerms> factor = gram;
        std::array<long double, kMaxTerms> valueForm{};
        std::array<long double, kMaxTerms> slopeForm{};
        for (size_t r = 0; r < terms; ++r) {
            valueForm[r] = forms.basis[(s + half) * terms + r];
            slopeForm[r] = centreSlopes[s * terms + r];
        }
        choleskySolve(factor, terms, valueForm, slopeForm);
        for (size_t r = 0; r < terms; ++r) {
            forms.values[s * terms + r] = double(valueForm[r]);
            forms.slopes[s * terms + r] = double(slopeForm[r]);
        }
        if (s + 1 < forms.block) {
            addOuter(s, -1.0L);
            addOuter(s + window, 1.0L);
        }
    }
    return forms;
}

struct Largest
{
    double value = 0.0;
    double slope = 0.0;

    // std::max keeps the running maximum when the new one is not a number.
    void take(double v, double s)
    {
        value = std::max(value, std::fabs(v));
        slope = std::max(slope, std::fabs(s));
    }
};

// The windows centred on samples m ... n-1-m, block by block. Terms is a
// template parameter so that the loops over the moments unroll into
// registers.
template <size_t Terms>
Largest smoothInterior(std::span<const double> samples, size_t window, const BlockForms &forms,
                       double *values, double *slopes)
{
    Largest largest;
    const size_t outputs = samples.size() - window + 1;
    const double *basis = forms.basis.data();
    for (size_t base = 0; base < outputs; base += forms.block) {
        const size_t length = std::min(forms.block, outputs - base);
        const double *y = samples.data() + base;

        // Two interleaved sums halve the chain of dependent additions.
        std::array<double, Terms> even{};
        std::array<double, Terms> odd{};
        size_t k = 0;
        for (; k + 1 < window; k += 2) {
            for (size_t r = 0; r < Terms; ++r) {
                even[r] += basis[k * Terms + r] * y[k];
                odd[r] += basis[(k + 1) * Terms + r] * y[k + 1];
            }
        }
        for (size_t r = 0; r < Terms; ++r)
            even[r] += basis[k * Terms + r] * y[k] + odd[r];
        std::array<double, Terms> &moments = even;

        for (size_t s = 0; s < length; ++s) {
            const double *valueForm = forms.values.data() + s * Terms;
            const double *slopeForm = forms.slopes.data() + s * Terms;
            double value = 0.0;
            double slope = 0.0;
            for (size_t r = 0; r < Terms; ++r) {
                value += valueForm[r] * moments[r];
                slope += slopeForm[r] * moments[r];
            }
            values[base + s] = value;
            slopes[base + s] = slope;
            largest.take(value, slope);

            if (s + 1 < length) {
                const double entering = y[s + window];
                const double leaving = y[s];
                for (size_t r = 0; r < Terms; ++r)
                    moments[r] += basis[(s + window) * Terms + r] * entering - basis[s * Terms + r] * leaving;
            }
        }
    }
    return largest;
}

template <size_t... TermCounts>
Largest smoothInteriorFor(size_t terms, std::span<const double> samples, size_t window,
                          const BlockForms &forms, double *values, double *slopes,
                          std::index_sequence<TermCounts...>)
{
    using Smoother = Largest (*)(std::span<const double>, size_t, const BlockForms &, double *, double *);
    static constexpr Smoother smoothers[] = {&smoothInterior<TermCounts + 1>...};
    return smoothers[terms - 1](samples, window, forms, values, slopes);
}

// The first and last m samples, from the fit of the first and last window.
// In long double: at the window's edge the slope of a high-order fit weighs
// the samples by thousands (order 10 in window 11), which double would pass
// on as rounding.
Largest smoothEnds(std::span<const double> samples, size_t window, size_t order, double *values,
                   double *slopes)
{
    Largest largest;
    const size_t n = samples.size();
    const size_t half = window / 2;
    const GramBasis<long double> basis(window, order);
    std::vector<long double> fitValues(window);
    std::vector<long double> fitSlopes(window);
    const auto fitWindow = [&](size_t first, size_t begin, size_t end) {
        const std::vector<long double> c = basis.project(samples.subspan(first, window));
        basis.evaluate(c, fitValues.data(), fitSlopes.data());
        for (size_t k = begin; k < end; ++k) {
            values[first + k] = double(fitValues[k]);
            slopes[first + k] = double(fitSlopes[k]);
            largest.take(values[first + k], slopes[first + k]);
        }
    };
    fitWindow(0, 0, half);
    fitWindow(n - window, window - half, window);
    return largest;
}

void clearResult(SavGolResult &result, const QString &error)
{
    result.SavGolValues.clear();
    result.SavGolDerivative.clear();
    result.SavGolMaxAbs = 0.0;
    result.SavGolDerivMaxAbs = 0.0;
    result.error = error;
}

} // namespace

QString tooFewForWindowMessage()
{
    return QStringLiteral("Too few numbers in column for this window!");
}

QString savGolWindowMessage()
{
    return QStringLiteral("The window must be an odd number of samples from %1 to %2!")
        .arg(kSavGolMinWindow)
        .arg(kSavGolMaxWindow);
}

QString savGolOrderMessage()
{
    return QStringLiteral("The order must be from 0 to %1 and less than the window!").arg(kSavGolMaxOrder);
}

void savgol(std::span<const double> samples, size_t window, size_t order, SavGolResult &result)
{
    if (window < kSavGolMinWindow || window > kSavGolMaxWindow || window % 2 == 0) {
        clearResult(result, savGolWindowMessage());
        return;
    }
    if (order > kSavGolMaxOrder || order >= window) {
        clearResult(result, savGolOrderMessage());
        return;
    }
    const size_t n = samples.size();
    if (n < window) {
        clearResult(result, tooFewForWindowMessage());
        return;
    }

    result.error.clear();
    resizeResultArray(result.SavGolValues, n);
    resizeResultArray(result.SavGolDerivative, n);
    double *values = result.SavGolValues.data();
    double *slopes = result.SavGolDerivative.data();
    const size_t half = window / 2;

    const BlockForms forms = blockForms(window, order);
    const Largest inside = smoothInteriorFor(order + 1, samples, window, forms, values + half, slopes + half,
                                             std::make_index_sequence<kMaxTerms>());
    const Largest ends = smoothEnds(samples, window, order, values, slopes);
    result.SavGolMaxAbs = std::max(inside.value, ends.value);
    result.SavGolDerivMaxAbs = std::max(inside.slope, ends.slope);
}

SavGolResult savgol(std::span<const double> samples, size_t window, size_t order)
{
    SavGolResult result;
    savgol(samples, window, order, result);
    return result;
}
