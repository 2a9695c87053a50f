#include "lsm.h"

#include "grambasis.h"
#include "tvl.h"

QString tooFewForDegreeMessage()
{
    return QStringLiteral("Too few numbers in column for this degree!");
}

LsmResult mnk(std::span<const double> samples, size_t degree)
{
    LsmResult result;
    const size_t n = samples.size();
    if (degree >= n) {
        result.error = tooFewForDegreeMessage();
        return result;
    }

    const GramBasis<double> basis(n, degree);
    const std::vector<double> c = basis.project(samples);
    result.LsmValues.resize(n);
    result.LsmDerivative.resize(n);
    basis.evaluate(c, result.LsmValues.data(), result.LsmDerivative.data());
    result.Coeffs = basis.powerCoefficients(c);
    result.LsmMaxAbs = tvl::Maxa(result.LsmValues.data(), n);
    result.LsmDerivMaxAbs = tvl::Maxa(result.LsmDerivative.data(), n);
    return result;
}
