/*
 * Strips blanks from number texts and turns points into commas, on QString or on raw bytes, and
 * finds the extremes of arrays. Nothing is kept between calls.
 */
#include "tvl.h"

#include <algorithm>
#include <cmath>

namespace tvl {

QString ProbelDel(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            result.append(c);
    }
    return result;
}

QString TchkVZpt(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char('.'), QLatin1Char(','));
    return result;
}

size_t CleanNumberTextTo(std::string_view text, char *out)
{
    size_t length = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        out[length++] = c == '.' ? ',' : c;
    }
    return length;
}

void CleanNumberText(std::string_view text, std::string &out)
{
    // Sized first for the longest possible result, as cleaning only drops or swaps bytes; the
    // second resize cuts the tail: " 1 234.5" takes 8 bytes and leaves the 6 of "1234,5".
    out.resize(text.size());
    out.resize(CleanNumberTextTo(text, out.data()));
}

double Maxa(const double *values, size_t n)
{
    // Starting from 0 also gives the empty array its result.
    double result = 0.0;
    for (size_t i = 0; i < n; ++i)
        result = std::max(result, std::fabs(values[i]));
    return result;
}

double Maxm(const double *values, size_t n)
{
    if (n == 0)
        return 0.0;
    return *std::max_element(values, values + n);
}

double Mina(const double *values, size_t n)
{
    if (n == 0)
        return 0.0;
    return *std::min_element(values, values + n);
}

} // namespace tvl
