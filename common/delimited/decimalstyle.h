#pragma once
#include "numberformat.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The two ways a delimited file writes the fraction of a number, and the
// suite's own text of such a number.
namespace delimited {

enum class DecimalSeparator {
    Detect, // decide from the file (a reader's option only)
    Comma,  // 1,5 — the suite's own way
    Point,  // 1.5
};

namespace detail {

// The suite's text of a field: a number written with a decimal point (no
// comma in it) gets a comma in its place; every other text is kept. Only
// the point becomes a comma, so the digits stay as the file wrote them.
//     "-12.345" -> "-12,345"    "1e-5" -> "1e-5"    "1,500" -> "1,500"
//     "v1.2"    -> "v1.2"       "1.5.2" -> "1.5.2"
// scratch holds a changed text; the view returned is field or scratch.
__attribute__((always_inline)) inline std::string_view pointFieldAsSuiteText(std::string_view field, std::string &scratch)
{
    const size_t n = field.size();
    if (scratch.size() < std::max<size_t>(n, 8))
        scratch.resize(std::max<size_t>(n, 8));
    char *const text = scratch.data();
    if (std::endian::native == std::endian::little && n > 0 && n <= 8) {
        // Nearly every value ("-12.345"): the whole field as one word.
        using namespace numberformat::detail;
        const uint64_t word = loadShort(field.data(), n);
        const uint64_t inText = kHighBits >> (8 * (8 - n));
        const uint64_t points = bytesEqual(word, '.') & inText;
        if (points == 0 || (bytesEqual(word, ',') & inText) != 0)
            return field;
        const uint64_t commas = word ^ ((points >> 7) * uint64_t('.' ^ ','));
        // All eight bytes, so that the number test's loads of the text come
        // straight from this one store.
        std::memcpy(text, &commas, 8);
    } else {
        bool point = false;
        bool comma = false;
        for (size_t i = 0; i < n; ++i) {
            const char c = field[i];
            point |= c == '.';
            comma |= c == ',';
            text[i] = c == '.' ? ',' : c;
        }
        if (!point || comma)
            return field;
    }
    const std::string_view suite(text, n);
    return numberformat::isNumber(suite) ? suite : field;
}

// True when the field is a number in the given style (Comma or Point).
inline bool isNumberIn(std::string_view field, DecimalSeparator separator, std::string &scratch)
{
    if (separator == DecimalSeparator::Point) {
        if (field.find(',') != std::string_view::npos)
            return false;
        field = pointFieldAsSuiteText(field, scratch);
    }
    return numberformat::isNumber(field);
}

} // namespace detail
} // namespace delimited
