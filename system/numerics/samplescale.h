#pragma once
#include <QString>
#include <span>
#include <vector>

// The smoothing of a column whose values are huge (near the largest double)
// or tiny (near the smallest), computed on the column scaled by a power of two.
//
// The fits are linear in the samples, so fitting y / 2^e and multiplying the
// results by 2^e gives the fit of y. In between, sums of many huge samples
// would overflow and products of tiny ones would lose their digits; scaled,
// the largest magnitude lies in [1, 2). A power of two changes no digit of a
// normal double, and a column within 2^-500 ... 2^500 is fitted as it is, so
// for every ordinary column the results are the very same bits.
class SampleScale
{
public:
    // Looks at the samples' largest magnitude; the samples must outlive it.
    explicit SampleScale(std::span<const double> samples);

    // The samples to fit: a scaled copy, or the samples themselves.
    std::span<const double> samples() const { return m_scaled.empty() ? m_samples : m_scaled; }

    // Brings results of the scaled fit back to the column's size. False when
    // one of them is then beyond the double range: the fit is finite only in
    // its scaled form, and overflowMessage() is the fit's error.
    [[nodiscard]] bool restore(std::span<double> values) const;
    [[nodiscard]] bool restore(double &value) const;

private:
    std::span<const double> m_samples;
    std::vector<double> m_scaled;
    int m_exponent = 0; // the results are multiplied by 2^m_exponent
};

// "Floating point overflow": a fit whose result lies beyond the double range.
QString overflowMessage();
