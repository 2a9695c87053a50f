#pragma once
#include "grambasis.h"
#include "samplescale.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// Least-squares polynomial smoothing of a column over its sample index.
//
// The abscissa of sample y_k is k = 0 ... n-1 itself, so the derivative is per
// sample step. The fit is computed in the column's orthonormal polynomial basis
// (grambasis.h) and stays accurate for every degree up to 10 on columns of
// millions of samples.

struct LsmResult
{
    std::vector<double> Coeffs;        // a_0 ... a_m of P(k) = a_0 + a_1 k + ... + a_m k^m;
                                       // a report: on long columns they cancel, the
                                       // values below do not come from them
    std::vector<double> LsmValues;     // P(k), k = 0 ... n-1
    std::vector<double> LsmDerivative; // P'(k) per sample step, k = 0 ... n-1
    double LsmMaxAbs = 0.0;            // largest magnitude of LsmValues
    double LsmDerivMaxAbs = 0.0;       // largest magnitude of LsmDerivative
    QString error;                     // empty on success; otherwise the message to show,
                                       // and every other member is empty or 0

    bool ok() const { return error.isEmpty(); }
};

// Fits the polynomial of the given degree to the samples. A degree that is
// not below the number of samples (the one-sample column included) has no
// fit and gives tooFewForDegreeMessage(). Huge and tiny columns are fitted
// scaled (samplescale.h), so every result within the double range is
// computed; one beyond it (a fitted value, slope or coefficient) gives
// overflowMessage(), "Floating point overflow".
LsmResult mnk(std::span<const double> samples, size_t degree);

// The same into an existing result, replacing all it held. Its arrays keep
// their storage, so a window that refills one result allocates only when a
// column is longer than any before.
void mnk(std::span<const double> samples, size_t degree, LsmResult &result);

// "Too few numbers in column for this degree!"
QString tooFewForDegreeMessage();

// The fit of mnk() without its arrays, for a caller that takes the values a
// piece at a time: the batch export of 10^8 samples, whose values and slopes
// would take 1.6 GB. Every value and slope is the very bits mnk() gives.
class LsmFit
{
public:
    // Fits as mnk() does, on every core; the samples must outlive the fit.
    LsmFit(std::span<const double> samples, size_t degree);

    // Empty, or mnk()'s message for this column: too few samples for the
    // degree, or a coefficient beyond the double range.
    const QString &error() const { return m_error; }
    size_t count() const { return m_count; }

    // P(k) into values and P'(k) into slopes (as long as values) for
    // k = first ... first + values.size() - 1, within count(), on the
    // calling thread. False when one of them is not finite: the whole fit
    // then has mnk()'s overflowMessage(). Only for a fit without error().
    [[nodiscard]] bool evaluate(size_t first, std::span<double> values, std::span<double> slopes) const;

private:
    size_t m_count = 0;
    SampleScale m_scale;
    std::optional<GramBasis<double>> m_basis;
    std::vector<double> m_coefficients; // in the basis, scaled
    QString m_error;
};
