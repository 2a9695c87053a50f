#include "numberformat.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace numberformat {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal exponent beyond every double's, where counting stops.
constexpr long kFarExponent = 1000000000;

// Scans the number grammar. On success copies the number with a decimal point
// into ascii (for std::from_chars) and returns its length; returns -1 when the
// text is not a number. Without Copy it only checks: the loaders test every
// line of a file, so that form must cost no more than the scan itself. It then
// also gives the value of the exponent part (0 without one), counted up to
// kFarExponent.
template<bool Copy>
long scan(std::string_view text, char *ascii, size_t capacity, long *exponentPart = nullptr)
{
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    size_t end = n;
    while (end > i && isBlank(text[end - 1]))
        --end;
    if (i == end)
        return -1;

    size_t out = 0;
    auto put = [&](char c) {
        if constexpr (Copy) {
            if (out >= capacity)
                return false;
            ascii[out] = c;
        }
        ++out;
        return true;
    };

    if (text[i] == '+' || text[i] == '-') {
        // from_chars takes no '+'.
        if (text[i] == '-' && !put('-'))
            return -1;
        ++i;
    }
    size_t digits = 0;
    bool comma = false;
    for (; i < end; ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            ++digits;
            if (!put(c))
                return -1;
        } else if (c == ',' && !comma) {
            comma = true;
            if (!put('.'))
                return -1;
        } else {
            break;
        }
    }
    if (digits == 0)
        return -1;
    long exponent = 0;
    if (i < end && (text[i] == 'E' || text[i] == 'e')) {
        if (!put('e'))
            return -1;
        ++i;
        bool negative = false;
        if (i < end && (text[i] == '+' || text[i] == '-')) {
            negative = text[i] == '-';
            if (!put(text[i]))
                return -1;
            ++i;
        }
        size_t expDigits = 0;
        for (; i < end && isDigit(text[i]); ++i) {
            ++expDigits;
            if constexpr (!Copy)
                exponent = std::min(exponent * 10 + (text[i] - '0'), kFarExponent);
            if (!put(text[i]))
                return -1;
        }
        if (expDigits == 0)
            return -1;
        if (negative)
            exponent = -exponent;
    }
    if (i != end)
        return -1;
    if (exponentPart)
        *exponentPart = exponent;
    return long(out);
}

// The decimal exponent of the first significant digit of a text the grammar
// accepts, -kFarExponent for zero: 1E308 and 0,1E309 give 308. It tells a
// number beyond the double range from one too small for it.
long firstDigitExponent(std::string_view text)
{
    long exponent = 0;
    scan<false>(text, nullptr, 0, &exponent);
    size_t i = text.find_first_not_of(" \t+-");
    long wholeDigits = 0;   // digits before the comma from the first that is not 0
    long fractionZeros = 0; // zeros after the comma before the first other digit
    bool significant = false;
    bool comma = false;
    for (; i < text.size() && (isDigit(text[i]) || text[i] == ','); ++i) {
        if (text[i] == ',') {
            comma = true;
            continue;
        }
        significant = significant || text[i] != '0';
        if (!comma)
            wholeDigits += significant;
        else if (!significant)
            ++fractionZeros;
    }
    if (!significant)
        return -kFarExponent;
    return (wholeDigits > 0 ? wholeDigits - 1 : -(fractionZeros + 1)) + exponent;
}

// The value of a plain "-123,45" of at most 15 digits, or nothing for any
// other text (which parse() then reads in full). The digits make an integer
// below 2^53 and the power of ten is exact, so one division rounds correctly.
std::optional<double> parsePlainShort(std::string_view text)
{
    constexpr double kPowersOfTen[16] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char *p = text.data();
    const char *const end = p + text.size();
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+'))
        ++p;
    if (end - p > 16)
        return std::nullopt;
    uint64_t digits = 0;
    int count = 0;
    int fraction = -1; // digits after the comma, -1 before it
    for (; p < end; ++p) {
        if (isDigit(*p)) {
            digits = digits * 10 + uint64_t(*p - '0');
            ++count;
            fraction += fraction >= 0;
        } else if (*p == ',' && fraction < 0) {
            fraction = 0;
        } else {
            return std::nullopt;
        }
    }
    if (count == 0 || count > 15)
        return std::nullopt;
    double value = double(digits);
    if (fraction > 0)
        value /= kPowersOfTen[fraction];
    return negative ? -value : value;
}

} // namespace

bool detail::isNumberInFull(std::string_view text)
{
    long exponent = 0;
    if (scan<false>(text, nullptr, 0, &exponent) < 0)
        return false;
    // The first significant digit stands fewer places than the text is long
    // above the exponent part: below 10^308, within the double range. Only
    // exponents near 308 and texts of hundreds of digits need the full parse.
    constexpr long kLargestExponent = 308;
    if (exponent + long(text.size()) < kLargestExponent)
        return true;
    return parse(text).has_value();
}

std::optional<double> parse(std::string_view text)
{
    if (const std::optional<double> plain = parsePlainShort(text))
        return plain;
    // Short numbers (every real cell) go through the stack buffer; a long
    // run of digits still parses exactly through the heap.
    char stackBuffer[128];
    std::string heapBuffer;
    char *buffer = stackBuffer;
    size_t capacity = sizeof stackBuffer;
    if (text.size() > capacity) {
        heapBuffer.resize(text.size());
        buffer = heapBuffer.data();
        capacity = heapBuffer.size();
    }
    const long length = scan<true>(text, buffer, capacity);
    if (length < 0)
        return std::nullopt;
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(buffer, buffer + length, value);
    if (ptr != buffer + length)
        return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow and underflow. A text
        // beyond the largest double is not a number (an infinity is never
        // read in); one below the smallest reads as zero, keeping the sign,
        // its nearest double. The decimal exponent of the first significant
        // digit tells them apart: a long run of digits overflows without any
        // exponent part.
        if (firstDigitExponent(text) >= 0)
            return std::nullopt;
        value = buffer[0] == '-' ? -0.0 : 0.0;
    }
    return value;
}

std::optional<double> parse(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    return parse(std::string_view(utf8.constData(), size_t(utf8.size())));
}

QString invalidNumberMessage(const QString &text)
{
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

} // namespace numberformat
