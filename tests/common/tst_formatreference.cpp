#include "numberformat.h"

#include <QTest>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

// formatTo against the formatter it replaced, over many millions of values:
// not one character may differ. The reference has the formatter's one later
// rule: the few doubles next to the largest are written as 1,79769313486231E308.

namespace {

// The suite's formatter before the exact integer path, kept as it was: the
// standard library's correctly rounded 15-digit scientific text, re-assembled.
int referenceFormatTo(char *out, double value)
{
    if (std::isnan(value)) {
        std::memcpy(out, "NAN", 3);
        return 3;
    }
    if (std::isinf(value)) {
        const char *text = value < 0 ? "-INF" : "INF";
        const int length = value < 0 ? 4 : 3;
        std::memcpy(out, text, size_t(length));
        return length;
    }
    if (value == 0.0) {
        out[0] = '0';
        return 1;
    }

    // 15 significant digits, rounded once: d.dddddddddddddde±x
    char sci[32];
    const auto result = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 14);
    const char *p = sci;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[15];
    int digitCount = 0;
    for (; p < result.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            digits[digitCount++] = *p;
    }
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), result.ptr, exponent);
    // Above the largest double's 15 digits (the text would read as beyond the
    // range) the largest text below it is written.
    if (exponent == 308 && std::memcmp(digits, "179769313486232", 15) >= 0) {
        std::memcpy(digits, "179769313486231", 15);
        digitCount = 15;
    }
    while (digitCount > 1 && digits[digitCount - 1] == '0')
        --digitCount;

    int n = 0;
    if (negative)
        out[n++] = '-';
    if (exponent >= -4 && exponent < 15) {
        if (exponent < 0) {
            out[n++] = '0';
            out[n++] = ',';
            for (int z = -1; z > exponent; --z)
                out[n++] = '0';
            for (int d = 0; d < digitCount; ++d)
                out[n++] = digits[d];
        } else {
            for (int d = 0; d <= exponent; ++d)
                out[n++] = d < digitCount ? digits[d] : '0';
            if (digitCount > exponent + 1) {
                out[n++] = ',';
                for (int d = exponent + 1; d < digitCount; ++d)
                    out[n++] = digits[d];
            }
        }
        return n;
    }
    out[n++] = digits[0];
    if (digitCount > 1) {
        out[n++] = ',';
        for (int d = 1; d < digitCount; ++d)
            out[n++] = digits[d];
    }
    out[n++] = 'E';
    if (exponent < 0)
        out[n++] = '-';
    const auto expEnd = std::to_chars(out + n, out + numberformat::kMaxFormattedLength, std::abs(exponent));
    return int(expEnd.ptr - out);
}

using Visit = std::function<void(double)>;

// A decimal text read as the nearest double.
double fromText(const std::string &text)
{
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// value and its neighbours, `steps` ulps each way.
void withNeighbours(double value, int steps, const Visit &visit)
{
    visit(value);
    double up = value;
    double down = value;
    for (int i = 0; i < steps; ++i) {
        up = std::nextafter(up, HUGE_VAL);
        down = std::nextafter(down, -HUGE_VAL);
        visit(up);
        visit(down);
    }
}

enum class Family {
    RandomBits,
    Measurements,
    FifteenDigitTexts,
    NextToMidpoints,
    ExactMidpoints,
    PowersOfTen,
    AcrossADecade,
    PlainNotationLimits,
    Subnormals,
    Specials,
};

// Every value of one family, each also with its sign turned.
void forEachValue(Family family, const Visit &visitOne)
{
    std::mt19937_64 random(20261220 + uint64_t(family));
    const Visit visit = [&](double value) {
        visitOne(value);
        visitOne(-value);
    };
    const auto fifteenDigits = [&] {
        return std::uniform_int_distribution<uint64_t>(100000000000000ull, 999999999999999ull)(random);
    };
    const auto exponent = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    switch (family) {
    case Family::RandomBits:
        // Every kind of double, by its bits: random exponents and signs.
        for (int i = 0; i < 6000000; ++i)
            visitOne(std::bit_cast<double>(random()));
        break;
    case Family::Measurements:
        for (int i = 0; i < 1000000; ++i)
            visit(std::uniform_real_distribution<double>(0.0, 1000.0)(random));
        break;
    case Family::FifteenDigitTexts:
        // What files hold: numbers of at most 15 digits read back.
        for (int i = 0; i < 1000000; ++i)
            visit(fromText(std::to_string(fifteenDigits()) + "e" + std::to_string(exponent(-40, 40))));
        break;
    case Family::NextToMidpoints:
        // 16 and 17 digits within a few units of halfway between two
        // 15-digit numbers, where a rounding that is off by a hair shows.
        for (int i = 0; i < 1000000; ++i) {
            const int tail = int(std::uniform_int_distribution<int>(-12, 12)(random)) + 50;
            const std::string digits = std::to_string(fifteenDigits()) + (tail < 10 ? "0" : "") + std::to_string(tail);
            const int e = i % 8 == 0 ? exponent(-320, 300) : exponent(-40, 40);
            visit(fromText(digits + "e" + std::to_string(e)));
        }
        break;
    case Family::ExactMidpoints:
        // Dyadic numbers with few fraction bits fall exactly halfway: these
        // round half to even. k / 2^j with 15 or 16 integer digits.
        for (int i = 0; i < 1000000; ++i) {
            const int j = 1 + i % 8;
            const uint64_t k = std::uniform_int_distribution<uint64_t>(uint64_t(1e13) << j, uint64_t(1e15) << j)(random);
            withNeighbours(std::ldexp(double(k), -j), i % 16 == 0 ? 1 : 0, visit);
        }
        break;
    case Family::PowersOfTen:
        for (int e = -330; e <= 308; ++e) {
            withNeighbours(fromText("1e" + std::to_string(e)), 4, visit);
            for (int m = 2; m <= 9; ++m)
                withNeighbours(fromText(std::to_string(m) + "e" + std::to_string(e)), 1, visit);
        }
        break;
    case Family::AcrossADecade:
        // Values that round up to the next power of ten, and their neighbours.
        for (int e = -330; e <= 308; ++e) {
            const std::string exp = std::string("e").append(std::to_string(e));
            for (const char *digits : {"9.999999999999995", "9.9999999999999949", "9.9999999999999951",
                                       "9.99999999999999", "9.999999999999985", "1.000000000000005"})
                withNeighbours(fromText(digits + exp), 3, visit);
        }
        break;
    case Family::PlainNotationLimits:
        // 0,0001 and 1E15 where the notation changes, and the edges of the
        // exact integer path at 1E-17.
        for (const char *text : {"1e-4", "9.999999999999995e-5", "9.99999999999999e-5", "1e15",
                                 "999999999999999.5", "999999999999999.4", "999999999999999",
                                 "999999999999999.6", "1e-17", "9.999999999999995e-18", "1e-18"})
            withNeighbours(fromText(text), 2000, visit);
        for (int e = -20; e <= 16; ++e)
            for (int i = 0; i < 2000; ++i)
                visit(fromText(std::to_string(fifteenDigits()) + "5e" + std::to_string(e - 15)));
        break;
    case Family::Subnormals:
        for (int i = 0; i < 500000; ++i)
            visit(std::bit_cast<double>(random() & ((uint64_t(1) << 52) - 1)));
        withNeighbours(std::numeric_limits<double>::min(), 1000, visit);
        withNeighbours(std::numeric_limits<double>::denorm_min(), 1000, visit);
        break;
    case Family::Specials:
        for (const double value : {0.0, std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::signaling_NaN(),
                                   std::bit_cast<double>(uint64_t(0x7FF0000000000123ull)),
                                   std::numeric_limits<double>::infinity()})
            visit(value);
        withNeighbours(std::numeric_limits<double>::max(), 1000, visit);
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Family)

class FormatReferenceTest : public QObject
{
    Q_OBJECT
private slots:
    void sameTextAsTheReference_data();
    void sameTextAsTheReference();
};

void FormatReferenceTest::sameTextAsTheReference_data()
{
    QTest::addColumn<Family>("family");
    QTest::newRow("random bit patterns") << Family::RandomBits;
    QTest::newRow("measurements from 0 to 1000") << Family::Measurements;
    QTest::newRow("15-digit texts read back") << Family::FifteenDigitTexts;
    QTest::newRow("next to a rounding midpoint") << Family::NextToMidpoints;
    QTest::newRow("exact midpoints, half to even") << Family::ExactMidpoints;
    QTest::newRow("powers of ten and neighbours") << Family::PowersOfTen;
    QTest::newRow("rounding across a decade") << Family::AcrossADecade;
    QTest::newRow("0,0001 and 1E15 limits") << Family::PlainNotationLimits;
    QTest::newRow("subnormals") << Family::Subnormals;
    QTest::newRow("zeros, NaN, INF, largest") << Family::Specials;
}

void FormatReferenceTest::sameTextAsTheReference()
{
    QFETCH(Family, family);
    size_t compared = 0;
    QString firstDifference;
    forEachValue(family, [&](double value) {
        if (!firstDifference.isEmpty())
            return;
        ++compared;
        char expected[numberformat::kMaxFormattedLength];
        char actual[numberformat::kMaxFormattedLength];
        const int expectedLength = referenceFormatTo(expected, value);
        const int actualLength = numberformat::formatTo(actual, value);
        if (std::string_view(expected, size_t(expectedLength)) != std::string_view(actual, size_t(actualLength)))
            firstDifference = QStringLiteral("%1 (bits %2): reference \"%3\", formatTo \"%4\"")
                                  .arg(value, 0, 'g', 17)
                                  .arg(std::bit_cast<uint64_t>(value), 16, 16, QLatin1Char('0'))
                                  .arg(QLatin1String(expected, expectedLength), QLatin1String(actual, actualLength));
    });
    QVERIFY2(firstDifference.isEmpty(), qPrintable(firstDifference));
    QVERIFY(compared > 0);
}

QTEST_APPLESS_MAIN(FormatReferenceTest)
#include "tst_formatreference.moc"
