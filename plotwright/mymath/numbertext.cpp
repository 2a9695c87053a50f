#include "numbertext.h"

#include "numberformat.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace mymath {

namespace {

constexpr double kPowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};
constexpr int kLargestExactPower = 22;

Rounded15 roundThroughText(double v)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, 14).ptr;
    const char *e = static_cast<const char *>(std::memchr(text, 'e', size_t(end - text)));
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);
    double value = 0.0;
    if (std::from_chars(text, end, value).ec == std::errc::result_out_of_range)
        value = std::copysign(exponent > 0 ? HUGE_VAL : 0.0, v);   // as numberformat::parse reads it
    return {value, exponent};
}

} // namespace

Rounded15 roundTo15Digits(double v)
{
    const double magnitude = std::fabs(v);
    int binaryExponent = 0;
    std::frexp(magnitude, &binaryExponent);
    // 2^(b-1) <= magnitude < 2^b, so this is the decimal exponent or one less.
    int exponent = int(std::floor((binaryExponent - 1) * 0.30102999566398120));

    // Scale to 15 integer digits, magnitude * 10^(14 - exponent) = scaled + error
    // exactly; the scaled double alone could sit on the wrong side of a tie.
    for (;;) {
        // Both 10^shift and, after a carry into a 16th digit, 10^(exponent - 14)
        // must be exact doubles.
        if (exponent < 14 - kLargestExactPower || exponent > 13 + kLargestExactPower)
            return roundThroughText(v);
        const int shift = 14 - exponent;
        double scaled;
        double error;
        if (shift >= 0) {
            scaled = magnitude * kPowersOfTen[shift];
            error = std::fma(magnitude, kPowersOfTen[shift], -scaled);
        } else {
            const double divisor = kPowersOfTen[-shift];
            scaled = magnitude / divisor;
            error = std::fma(-scaled, divisor, magnitude);   // remainder: same sign as the rest
        }
        if (scaled > 1e15 || (scaled == 1e15 && error >= 0)) {
            ++exponent;
            continue;
        }
        if (scaled < 1e14 || (scaled == 1e14 && error < 0)) {
            --exponent;
            continue;
        }
        // scaled has at most 1/8 as its last bit and |error| is below half of
        // it, so only an exact half needs the error to decide.
        double digits = std::floor(scaled);
        const double fraction = scaled - digits;
        if (fraction > 0.5 || (fraction == 0.5 && (error > 0 || (error == 0 && std::fmod(digits, 2.0) != 0))))
            digits += 1.0;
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

} // namespace mymath

namespace mymath {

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
