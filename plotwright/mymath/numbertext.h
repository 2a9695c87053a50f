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
// ties to even), computed with a few floating-point operations when the
// exponent lies in -8 .. 35 and through text otherwise. Inline: the compiled
// formula calls it after every operation.
inline Rounded15 roundTo15Digits(double v);

// The 15-digit text of v in plain notation, never with an exponent:
// "-0,00001", "10000000000000000", "0". v must be finite.
std::string plainNumberText(double v);

// The text written for x: plainNumberText with "~" for a negative sign.
std::string operandText(double v);

// "~3" <-> "3": the text of the same number with the other sign.
void negateOperandText(std::string &text);

namespace detail {

Rounded15 roundThroughText(double v);

inline constexpr double kPowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};
inline constexpr int kLargestExactPower = 22;

// Nearest doubles to 10^-8 .. 10^36, to choose between the two candidate
// exponents; the scaling below corrects a wrong choice at an exact boundary.
inline constexpr int kSmallestEstimate = -8;
inline constexpr int kLargestEstimate = 36;
inline constexpr double kPowerEstimates[] = {
    1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
    1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21,
    1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36,
};

} // namespace detail

inline Rounded15 roundTo15Digits(double v)
{
    const double magnitude = std::fabs(v);
    // 2^b <= magnitude < 2^(b+1), so the decimal exponent is this or one more.
    const int binaryExponent = int((std::bit_cast<uint64_t>(magnitude) >> 52) & 0x7FF) - 1023;
    if (binaryExponent < -40 || binaryExponent > 130)
        return detail::roundThroughText(v);
    int exponent = (binaryExponent * 78913) >> 18;   // floor(b * log10(2)) for |b| < 1000
    if (exponent + 1 >= detail::kSmallestEstimate && exponent + 1 <= detail::kLargestEstimate
        && magnitude >= detail::kPowerEstimates[exponent + 1 - detail::kSmallestEstimate])
        ++exponent;

    for (;;) {
        // Both 10^shift and, after a carry into a 16th digit, 10^(exponent - 14)
        // must be exact doubles.
        if (exponent < 14 - detail::kLargestExactPower || exponent > 13 + detail::kLargestExactPower)
            return detail::roundThroughText(v);
        const int shift = 14 - exponent;
        // Scaled to 15 integer digits; the exact product is scaled + error, and
        // the error is needed only where scaled alone cannot decide.
        const double scaled = shift >= 0 ? magnitude * detail::kPowersOfTen[shift] : magnitude / detail::kPowersOfTen[-shift];
        auto error = [&] {
            return shift >= 0 ? std::fma(magnitude, detail::kPowersOfTen[shift], -scaled)
                              : std::fma(-scaled, detail::kPowersOfTen[-shift], magnitude);   // the remainder
        };
        if (scaled >= 1e15 && (scaled > 1e15 || error() >= 0)) {
            ++exponent;
            continue;
        }
        if (scaled <= 1e14 && (scaled < 1e14 || error() < 0)) {
            --exponent;
            continue;
        }
        // Adding 2^52 rounds scaled to an integer, ties to even. scaled has at
        // most 1/8 as its last bit and the error is below half of it, so only
        // an exact half needs the error to decide.
        constexpr double kTwoTo52 = 4503599627370496.0;
        double digits = (scaled + kTwoTo52) - kTwoTo52;
        if (std::fabs(scaled - digits) == 0.5) {
            const double e = error();
            if (e != 0)
                digits = e > 0 ? scaled + 0.5 : scaled - 0.5;
        }
        if (digits == 1e15) {
            digits = 1e14;
            ++exponent;
        }
        const int power = exponent - 14;
        // digits and the power of ten are exact, so one operation rounds once,
        // as reading the decimal text does.
        const double value = power >= 0 ? digits * detail::kPowersOfTen[power] : digits / detail::kPowersOfTen[-power];
        return {std::copysign(value, v), exponent};
    }
}

} // namespace mymath
