#pragma once
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

// The suite's numeric helper library: array extrema, scaling into -1 ... 1 and
// the clean-up of number texts. Arrays are given as a pointer and a count n.
namespace tvl {

// The text without its blanks (spaces and tabs); blanks only become empty.
QString ProbelDel(const QString &text);

// The text with its decimal points written as commas, for the number parser.
QString TchkVZpt(const QString &text);

// ProbelDel then TchkVZpt on UTF-8 bytes, written into out: the clean-up of
// every cell that is read or written as a number, without a QString per cell.
void CleanNumberText(std::string_view text, std::string &out);
// The same into out, which holds room for text.size() characters; returns
// the length written. For writers that clean cells on several threads.
size_t CleanNumberTextTo(std::string_view text, char *out);

// Largest magnitude of elements 0 ... n-1 (0 for n = 0; never negative).
double Maxa(const double *values, size_t n);
// Largest element (0 for n = 0).
double Maxm(const double *values, size_t n);
// Smallest element (0 for n = 0).
double Mina(const double *values, size_t n);

// values[i] / m; 0 when m is 0, so a column of zeros draws on the axis.
// Inline: the views call it for every point they draw.
inline double Normir(const double *values, size_t i, double m)
{
    return m == 0.0 ? 0.0 : values[i] / m;
}

// values[i] mapped from [min, max] onto [-1, 1]; 0 when max equals min.
inline double NormirMM(const double *values, size_t i, double max, double min)
{
    return max == min ? 0.0 : 2.0 * (values[i] - min) / (max - min) - 1.0;
}

} // namespace tvl
