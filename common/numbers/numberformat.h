#pragma once
#include "plainnumber.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <string_view>

// The suite's one number format. It always uses the decimal comma, whatever
// the machine's locale says, because the suite's files are written that way.
namespace numberformat {

// Parses the whole text: optional blanks, optional sign, decimal digits with at
// most one decimal comma (at least one digit), optional exponent (E or e,
// optional sign, digits), optional blanks. Anything else gives no value.
// Blanks are spaces and tabs. The value is correctly rounded. A text whose
// value lies beyond the double range (it would round to an infinity, as
// 1E999 does) is not a number either, so no infinity is ever read; one too
// small for the smallest double reads as zero with its sign.
std::optional<double> parse(std::string_view text);
std::optional<double> parse(QStringView text);

namespace detail {
bool isNumberInFull(std::string_view text);
}

// True when parse() would accept the text; cheaper than parse().
inline bool isNumber(std::string_view text)
{
    return detail::isPlainShortNumber(text) || detail::isNumberInFull(text);
}

// The parser's error for a text it refused:
// "'%s' is not a valid floating point value".
QString invalidNumberMessage(const QString &text);

// The general format: 15 significant digits, trailing zeros dropped, "0" for
// zero. Plain notation when 0.0001 <= |v| < 1E15, otherwise one digit, an
// optional ",digits", "E", "-" only for a negative exponent and no leading
// zeros: 1E-5, 1,5E16, -2,5E-7. The few doubles next to the largest, whose
// 15 digits would round past it, give 1,79769313486231E308, so that every
// text written reads back as a number. Not-a-number and infinities give "NAN",
// "INF" and "-INF", which parse() does not read back: no writer of the suite
// passes one (a reader gives none, and a computation that meets one reports
// an error instead).
QString format(double value);

// The same text as format(), written as ASCII into out, which must hold at
// least kMaxFormattedLength characters. Returns the length of the text;
// characters of out past it may have been overwritten. For writers of
// millions of values.
constexpr int kMaxFormattedLength = 32;
int formatTo(char *out, double value);

} // namespace numberformat
