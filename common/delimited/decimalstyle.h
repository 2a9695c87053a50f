#pragma once
#include "numberformat.h"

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
inline std::string_view pointFieldAsSuiteText(std::string_view field, std::string &scratch)
{
    bool point = false;
    bool comma = false;
    for (const char c : field) {
        point |= c == '.';
        comma |= c == ',';
    }
    if (!point || comma)
        return field;
    scratch.assign(field);
    for (char &c : scratch) {
        if (c == '.')
            c = ',';
    }
    return numberformat::isNumber(scratch) ? std::string_view(scratch) : field;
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
