#include "numbertext.h"

#include "numberformat.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>

namespace mymath {

Rounded15 detail::roundThroughText(double v)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, 14).ptr;
    const char *e = static_cast<const char *>(std::memchr(text, 'e', size_t(end - text)));
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);
    double value = 0.0;
    // Beyond the largest double the formatter writes 1,79769313486231E308
    // instead; below the smallest, parse reads zero.
    if (std::from_chars(text, end, value).ec == std::errc::result_out_of_range)
        value = std::copysign(exponent > 0 ? 1.79769313486231e308 : 0.0, v);
    return {value, exponent};
}

Rounded15 detail::roundAnyMagnitude(double v)
{
    constexpr int kLargestExactPower = 22;
    constexpr int kLargestEstimate = 36;
    const double magnitude = std::fabs(v);
    const int binaryExponent = binaryExponentOf(magnitude);
    if (binaryExponent < -40 || binaryExponent > 130)
        return roundThroughText(v);
    int exponent = lowerDecimalExponent(binaryExponent);
    if (exponent + 1 >= kSmallestEstimate && exponent + 1 <= kLargestEstimate
        && magnitude >= kPowerEstimates[exponent + 1 - kSmallestEstimate])
        ++exponent;

    for (;;) {
        // Both 10^shift and, after a carry into a 16th digit, 10^(exponent - 14)
        // must be exact doubles.
        if (exponent < 14 - kLargestExactPower || exponent > 13 + kLargestExactPower)
            return roundThroughText(v);
        const int shift = 14 - exponent;
        // Scaled to 15 integer digits; the exact product is scaled + error, and
        // the error is needed only where scaled alone cannot decide.
        const double scaled = shift >= 0 ? magnitude * kPowersOfTen[shift] : magnitude / kPowersOfTen[-shift];
        auto error = [&] {
            return shift >= 0 ? std::fma(magnitude, kPowersOfTen[shift], -scaled)
                              : std::fma(-scaled, kPowersOfTen[-shift], magnitude);   // the remainder
        };
        if (scaled >= 1e15 && (scaled > 1e15 || error() >= 0)) {
            ++exponent;
            continue;
        }
        if (scaled <= 1e14 && (scaled < 1e14 || error() < 0)) {
            --exponent;
            continue;
        }
        double digits = roundScaled(scaled, error);
        if (digits == 1e15) {
            digits = 1e14;
            ++exponent;
        }
        const int power = exponent - 14;
        // digits and the power of ten are exact, so one operation rounds once,
        // as reading the decimal text does.
        const double value = power >= 0 ? digits * kPowersOfTen[power] : digits / kPowersOfTen[-power];
        return {std::copysign(value, v), exponent};
    }
}

std::string plainNumberText(double v)
{
    char formatted[numberformat::kMaxFormattedLength];
    const int length = numberformat::formatTo(formatted, v);
    const std::string_view text(formatted, size_t(length));
    const size_t e = text.find('E');
    if (e == std::string_view::npos)
        return std::string(text);

    const bool negative = text[0] == '-';
    std::string digits;
    int fractionDigits = 0;
    bool afterComma = false;
    for (size_t i = negative ? 1 : 0; i < e; ++i) {
        if (text[i] == ',') {
            afterComma = true;
            continue;
        }
        digits.push_back(text[i]);
        if (afterComma)
            ++fractionDigits;
    }
    int exponent = 0;
    std::from_chars(text.data() + e + 1, text.data() + text.size(), exponent);

    std::string result = negative ? "-" : "";
    if (exponent >= 0) {
        // |v| >= 1E15 here, so the exponent exceeds the fraction digits.
        result += digits;
        result.append(size_t(exponent - fractionDigits), '0');
    } else {
        result += "0,";
        result.append(size_t(-exponent - 1), '0');
        result += digits;
    }
    return result;
}

std::string operandText(double v)
{
    std::string text = plainNumberText(v);
    if (text.front() == '-')
        text.front() = '~';
    return text;
}

void negateOperandText(std::string &text)
{
    if (!text.empty() && text.front() == '~')
        text.erase(0, 1);
    else
        text.insert(0, 1, '~');
}

} // namespace mymath
