#pragma once
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

// The evaluator writes every intermediate value as a number text with 15
// significant digits and reads it back. These functions give the value and
// the texts of that round trip without going through text on the common path.
namespace mymath {

struct Rounded15 {
    double value;   // the double read back from the 15-digit text, sign kept
    int exponent;   // decimal exponent of that text: 1,5E16 -> 16, 0,001 -> -3
};

// v must be finite and not zero. Exactly the value and exponent of
// numberformat::format(v) read back by numberformat::parse (correct rounding,
// ties to even). Inline, with a few floating-point operations for magnitudes
// from about 1,5E-8 to 2,8E14: the compiled formula calls it after every
// operation.
inline Rounded15 roundTo15Digits(double v);

// The value of roundTo15Digits(v) for the magnitudes it rounds in a few
// operations, but no tie, in those operations alone: false, with value
// meaningless, for any other v. Without a branch, so that a loop over many
// values overlaps them.
inline bool roundTo15DigitsWithoutBranch(double v, double &value);

// The 15-digit text of v in plain notation, never with an exponent:
// "-0,00001", "10000000000000000", "0". v must be finite.
std::string plainNumberText(double v);

// The text written for x: plainNumberText with "~" for a negative sign.
std::string operandText(double v);

// "~3" <-> "3": the text of the same number with the other sign.
void negateOperandText(std::string &text);

namespace detail {

// Any finite v but zero: the general scaled rounding, through text where
// no exact power of ten scales v.
Rounded15 roundAnyMagnitude(double v);
Rounded15 roundThroughText(double v);

inline constexpr double kPowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

// Nearest doubles to 10^-8 .. 10^36, to choose between the two candidate
// exponents; a wrong choice at an exact boundary shows in the scaled value.
inline constexpr int kSmallestEstimate = -8;
inline constexpr double kPowerEstimates[] = {
    1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
    1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21,
    1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36,
};

// floor(log10(2^b)) for |b| < 1000: the decimal exponent of a magnitude with
// binary exponent b is this or one more.
inline int lowerDecimalExponent(int binaryExponent) { return (binaryExponent * 78913) >> 18; }

inline int binaryExponentOf(double magnitude)
{
    return int((std::bit_cast<uint64_t>(magnitude) >> 52) & 0x7FF) - 1023;
}

// The steps of roundTo15Digits for a magnitude from 2^-26 to below 2^49,
// which keeps the decimal exponent in -8 .. 14: one exact power of ten,
// 10^(14 - exponent), scales the magnitude to 15 integer digits and those
// digits back, one rounding each, as writing and reading the text do. Taken
// for any v, without a branch; scalable says whether they hold for it.
struct Scaled15 {
    double power;    // 10^(14 - exponent)
    double scaled;   // the magnitude times power, rounded
    int exponent;
    // The magnitude in that range (zero, subnormals and infinities are not)
    // and 1E14 < scaled < 1E15, which proves the exponent right even where
    // the estimate of a power of ten was inexact, as rounding is monotonic.
    bool scalable;
};

inline Scaled15 scaleTo15Digits(double v)
{
    const double magnitude = std::fabs(v);
    const int binaryExponent = binaryExponentOf(magnitude);
    const bool inRange = unsigned(binaryExponent + 26) <= 26 + 48;
    int exponent = lowerDecimalExponent(inRange ? binaryExponent : 0);
    exponent += magnitude >= kPowerEstimates[exponent + 1 - kSmallestEstimate];
    const double power = kPowersOfTen[14 - exponent];
    const double scaled = magnitude * power;
    return {power, scaled, exponent, bool(inRange & (scaled > 1e14) & (scaled < 1e15))};
}

// A non-negative scaled magnitude below 2^52 rounded to an integer, ties to
// even: the sum with 2^52 keeps no bits of a fraction.
inline double nearestInteger(double scaled)
{
    constexpr double kTwoTo52 = 4503599627370496.0;
    return (scaled + kTwoTo52) - kTwoTo52;
}

// A scaled magnitude rounded to an integer as the exact scaled value
// (scaled + error()) would be, ties to even. nearestInteger rounds scaled
// itself; the scaling's own rounding error is below half of scaled's last
// bit (at most 1/8), so error() is asked only where scaled is a half.
template<typename Error>
inline double roundScaled(double scaled, Error error)
{
    double digits = nearestInteger(scaled);
    if (std::fabs(scaled - digits) == 0.5) {
        const double e = error();
        if (e != 0)
            digits = e > 0 ? scaled + 0.5 : scaled - 0.5;
    }
    return digits;
}

} // namespace detail

inline Rounded15 roundTo15Digits(double v)
{
    const detail::Scaled15 s = detail::scaleTo15Digits(v);
    if (!s.scalable)
        return detail::roundAnyMagnitude(v);
    const double digits = detail::roundScaled(s.scaled, [&] { return std::fma(std::fabs(v), s.power, -s.scaled); });
    // Digits rounded up to 1E15 carry into the next exponent; divided by the
    // same power they still give that power of ten.
    return {std::copysign(digits / s.power, v), s.exponent + (digits == 1e15)};
}

inline bool roundTo15DigitsWithoutBranch(double v, double &value)
{
    const detail::Scaled15 s = detail::scaleTo15Digits(v);
    const double digits = detail::nearestInteger(s.scaled);
    value = std::copysign(digits / s.power, v);
    return s.scalable & (std::fabs(s.scaled - digits) != 0.5);
}

} // namespace mymath
