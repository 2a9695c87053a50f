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
    if (std::from_chars(text, end, value).ec == std::errc::result_out_of_range)
        value = std::copysign(exponent > 0 ? HUGE_VAL : 0.0, v);   // as numberformat::parse reads it
    return {value, exponent};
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
