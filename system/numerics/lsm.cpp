#include "lsm.h"

#include "grambasis.h"
#include "resultarray.h"

QString tooFewForDegreeMessage()
{
    return QStringLiteral("Too few numbers in column for this degree!");
}

void mnk(std::span<const double> samples, size_t degree, LsmResult &result)
{
    const size_t n = samples.size();
    result.error.clear();
    if (degree >= n) {
        result.Coeffs.clear();
        result.LsmValues.clear();
        result.LsmDerivative.clear();
        result.LsmMaxAbs = 0.0;
        result.LsmDerivMaxAbs = 0.0;
        result.error = tooFewForDegreeMessage();
        return;
    }

    const GramBasis<double> basis(n, degree);
    const std::vector<double> c = basis.project(samples);
    resizeResultArray(result.LsmValues, n);
    resizeResultArray(result.LsmDerivative, n);
    const auto largest = basis.evaluate(c, result.LsmValues.data(), result.LsmDerivative.data());
    result.LsmMaxAbs = largest.values;
    result.LsmDerivMaxAbs = largest.slopes;
    result.Coeffs = basis.powerCoefficients(c);
}

LsmResult mnk(std::span<const double> samples, size_t degree)
{
    LsmResult result;
    mnk(samples, degree, result);
    return result;
}
