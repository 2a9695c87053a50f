/*
 * Fits a polynomial by scaling the samples, projecting them onto an orthonormal basis, evaluating
 * there and undoing the scale on the results. mnk() does this for the whole column at once. LsmFit
 * keeps the scale, basis and coefficients, so that evaluate() can produce any range later.
 */
#include "lsm.h"

#include "grambasis.h"
#include "resultarray.h"
#include "samplescale.h"

#include <algorithm>
#include <cmath>

namespace {

void fail(LsmResult &result, const QString &message)
{
    // clear() leaves the vectors' capacity in place, so a reused result keeps its storage after a
    // failure too.
    result.Coeffs.clear();
    result.LsmValues.clear();
    result.LsmDerivative.clear();
    result.LsmMaxAbs = 0.0;
    result.LsmDerivMaxAbs = 0.0;
    result.error = message;
}

} // namespace

QString tooFewForDegreeMessage()
{
    return QStringLiteral("Too few numbers in column for this degree!");
}

void mnk(std::span<const double> samples, size_t degree, LsmResult &result)
{
    const size_t n = samples.size();
    result.error.clear();
    // Three samples allow degree 2 at most: at j = n the basis's step is zero and has no inverse.
    // An empty column also stops here.
    if (degree >= n)
        return fail(result, tooFewForDegreeMessage());

    const SampleScale scale(samples);
    const GramBasis<double> basis(n, degree);
    const std::vector<double> c = basis.project(scale.samples());
    resizeResultArray(result.LsmValues, n);
    resizeResultArray(result.LsmDerivative, n);
    const auto largest = basis.evaluate(c, result.LsmValues.data(), result.LsmDerivative.data());
    result.LsmMaxAbs = largest.values;
    result.LsmDerivMaxAbs = largest.slopes;
    result.Coeffs = basis.powerCoefficients(c);
    // The chain stops at the first failure, leaving some members still scaled; fail() then empties
    // them all.
    if (!scale.restore(result.LsmValues) || !scale.restore(result.LsmDerivative) || !scale.restore(result.LsmMaxAbs)
        || !scale.restore(result.LsmDerivMaxAbs) || !scale.restore(result.Coeffs))
        fail(result, overflowMessage());
}

LsmResult mnk(std::span<const double> samples, size_t degree)
{
    LsmResult result;
    mnk(samples, degree, result);
    return result;
}

LsmFit::LsmFit(std::span<const double> samples, size_t degree) : m_count(samples.size()), m_scale(samples)
{
    if (degree >= m_count) {
        // m_basis stays empty on this path, so evaluate() must not be called.
        m_error = tooFewForDegreeMessage();
        return;
    }
    m_basis.emplace(m_count, degree);
    m_coefficients = m_basis->project(m_scale.samples());
    // mnk() fails as well when the coefficients in powers of k overflow.
    std::vector<double> powers = m_basis->powerCoefficients(m_coefficients);
    // Only the check matters here: powers is dropped, and m_coefficients stay scaled until
    // evaluate() restores its output.
    if (!m_scale.restore(powers))
        m_error = overflowMessage();
}

bool LsmFit::evaluate(size_t first, std::span<double> values, std::span<double> slopes) const
{
    m_basis->evaluateRange(m_coefficients, first, values, slopes);
    if (!m_scale.restore(values) || !m_scale.restore(slopes))
        return false;
    // An unscaled fit is not checked by restore(); the caller of mnk() looks
    // at every value as well.
    const auto finite = [](double value) { return std::isfinite(value); };
    return std::all_of(values.begin(), values.end(), finite) && std::all_of(slopes.begin(), slopes.end(), finite);
}
