#include "samplescale.h"

#include <algorithm>
#include <cmath>

namespace {

// Columns within these magnitudes are fitted unscaled: a sum of 2^60 samples
// of 2^500 stays far from overflow, and products of samples of 2^-500 with
// the fits' coefficients stay far from the subnormals.
constexpr int kLargestUnscaledExponent = 500;
constexpr int kSmallestUnscaledExponent = -500;

} // namespace

SampleScale::SampleScale(std::span<const double> samples) : m_samples(samples)
{
    double largest = 0.0;
    for (const double sample : samples)
        largest = std::max(largest, std::fabs(sample));
    if (largest == 0.0 || !std::isfinite(largest))
        return;
    const int exponent = std::ilogb(largest);
    if (exponent >= kSmallestUnscaledExponent && exponent <= kLargestUnscaledExponent)
        return;
    m_exponent = exponent;
    m_scaled.resize(samples.size());
    for (size_t k = 0; k < samples.size(); ++k)
        m_scaled[k] = std::ldexp(samples[k], -exponent);
}

bool SampleScale::restore(std::span<double> values) const
{
    if (m_exponent == 0)
        return true;
    bool finite = true;
    for (double &value : values) {
        value = std::ldexp(value, m_exponent);
        finite = finite && std::isfinite(value);
    }
    return finite;
}

bool SampleScale::restore(double &value) const
{
    return restore(std::span<double>(&value, 1));
}

QString overflowMessage()
{
    return QStringLiteral("Floating point overflow");
}
