#include "lsm.h"

#include "grambasis.h"
#include "resultarray.h"
#include "samplescale.h"

namespace {

void fail(LsmResult &result, const QString &message)
{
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
