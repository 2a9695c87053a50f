#pragma once
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The x values of the "Creation" page as the decimal grid the user typed:
// start + i × step computed exactly from the texts, then rounded once to the
// nearest double. From -1 by 0,1 the 11th point is 0 itself, where adding the
// binary 0,1 ten times to -1 gives 5,55E-17.
namespace plotwright {

// A number text of the suite's format as the exact decimal it writes:
// «-0,1» is -1 × 10^-1. Digits below 10^-1100 are dropped: a decimal's
// nearest double depends on its digits down to 10^-1075 only, since every
// midpoint between two doubles is a multiple of 2^-1075 and so of 10^-1075.
struct Decimal
{
    bool negative = false;
    std::string digits;   // the significant digits, no leading or trailing zero; empty for zero
    int64_t exponent = 0; // the power of ten of the last digit

    // The text read as numberformat::parse reads it; nullopt where parse
    // gives no value.
    static std::optional<Decimal> fromText(QStringView text);
};

// Below 0, 0 or above 0 as a is below, equal to or above b.
int compare(const Decimal &a, const Decimal &b);

class DecimalGrid
{
public:
    DecimalGrid() = default; // every point 0
    DecimalGrid(const Decimal &start, const Decimal &step);

    // The whole steps from start to end, floor((end - start) / step), all in
    // exact decimals; nullopt when the step is not positive, is larger than
    // end - start, or gives limit steps or more.
    static std::optional<size_t> stepsWithin(const Decimal &start, const Decimal &end, const Decimal &step,
                                             size_t limit);

    // x[k] = the double nearest to start + (first + k) × step, for every k.
    void fill(size_t first, std::span<double> x) const;
    double at(size_t i) const;

private:
    // start and step as whole numbers of units of 10^m_exponent.
    bool m_startNegative = false;
    std::string m_startUnits; // digits, most significant first; empty for 0
    bool m_stepNegative = false;
    std::string m_stepUnits;
    int64_t m_exponent = 0;
    // The same where both fit in 62 bits: nearly every grid is worked out
    // in machine integers.
    std::optional<int64_t> m_smallStart;
    std::optional<int64_t> m_smallStep;
};

} // namespace plotwright
