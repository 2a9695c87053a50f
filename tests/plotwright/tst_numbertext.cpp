/*
 * Checks rounding to 15 significant digits by two routes, and the plain writing of numbers. The
 * one-value function is compared with text that is formatted and parsed back, and the function for
 * many values is then compared with the one-value function, so a failure in the first check also
 * puts the second in doubt. Both use the same table of edge cases, followed by random values from
 * fixed seeds. Plain number text has a small table of its own.
 */
#include "numberformat.h"
#include "numbertext.h"
#include "roundlanes.h"

#include <QtTest>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>

using mymath::roundTo15Digits;

class NumberTextTest : public QObject
{
    Q_OBJECT

private slots:
    void roundingMatchesTextRoundTrip_data();
    void roundingMatchesTextRoundTrip();
    void roundingMatchesTextRoundTripForRandomValues();
    void manyAtOnceAsOneByOne_data();
    void manyAtOnceAsOneByOne();
    void manyAtOnceAsOneByOneForRandomValues();
    void plainText_data();
    void plainText();
};

namespace {

// What the reducer does: write 15 digits, read them back.
void checkAgainstText(double v)
{
    // The text decides both parts of the result: its parsed value and its decimal exponent. An
    // exponent written after E is taken as it stands; otherwise it is worked out from the parsed
    // value.
    const QString text = numberformat::format(v);
    const double expected = *numberformat::parse(text);
    const mymath::Rounded15 rounded = roundTo15Digits(v);
    const qsizetype e = text.indexOf('E');
    int exponent = 0;
    if (e >= 0) {
        exponent = text.mid(e + 1).toInt();
    } else {
        // A finite double in shortest scientific form takes at most 24 characters, so 32 are
        // enough.
        char sci[32];
        const auto end = std::to_chars(sci, sci + 32, expected, std::chars_format::scientific).ptr;
        const char *mark = std::find(sci, end, 'e');
        // from_chars takes a minus sign but no plus, so a plus is stepped over: 123.5 is written
        // as 1.235e+02 and read from "02" as 2, while e-07 is read with its sign as -7.
        std::from_chars(mark + 1 + (mark[1] == '+'), end, exponent);
    }
    // Comparing bits also catches a difference in the last place or in the sign of a zero. QFAIL
    // returns from this helper only, so loops that call it have to ask whether the test has
    // failed.
    if (std::bit_cast<quint64>(rounded.value) != std::bit_cast<quint64>(expected) || rounded.exponent != exponent)
        QFAIL(qPrintable(QStringLiteral("%1 (%2): got %3 E%4, text gives %5 E%6")
                             .arg(v, 0, 'g', 17).arg(text).arg(rounded.value, 0, 'g', 17)
                             .arg(rounded.exponent).arg(expected, 0, 'g', 17).arg(exponent)));
}

// roundTo15DigitsMostly on count values: each one it rounds has the bits of
// roundTo15Digits, and it leaves over exactly the ones it must (zero,
// infinities and NaN, which roundTo15Digits does not take or the compiled
// formula decides itself) or may.
void checkManyAtOnce(const double *values, size_t count)
{
    // Bit i of the mask stands for values[i], so count must not exceed 32, which is also the size
    // of the buffer.
    double rounded[32];
    const uint32_t leftOver = mymath::roundTo15DigitsMostly(values, rounded, count);
    for (size_t i = 0; i < count; ++i) {
        const double v = values[i];
        const bool left = (leftOver >> i) & 1u;
        if (v == 0.0 || !std::isfinite(v)) {
            if (!left)
                QFAIL(qPrintable(QStringLiteral("%1 at %2 was not left over").arg(v).arg(i)));
            continue;
        }
        // An ordinary value that was left over passes here unchecked. That such values are really
        // rounded is pinned down by the fixed list in manyAtOnceAsOneByOne.
        if (!left && std::bit_cast<quint64>(rounded[i]) != std::bit_cast<quint64>(roundTo15Digits(v).value))
            QFAIL(qPrintable(QStringLiteral("%1 at %2: got %3, one by one %4")
                                 .arg(v, 0, 'g', 17).arg(i).arg(rounded[i], 0, 'g', 17)
                                 .arg(roundTo15Digits(v).value, 0, 'g', 17)));
    }
}

} // namespace

void NumberTextTest::roundingMatchesTextRoundTrip_data()
{
    QTest::addColumn<double>("value");
    // Both ties are exact in binary, as doubles of this size are 1/64 apart. The 15th digit
    // decides: 0 is even and stays, while 1 is odd and goes up to 2.
    QTest::newRow("tie to even, down") << 100000000000000.5;
    QTest::newRow("tie to even, up") << 100000000000001.5;
    QTest::newRow("just above a tie") << std::nextafter(100000000000000.5, 1e300);
    QTest::newRow("just below a tie") << std::nextafter(100000000000001.5, 0.0);
    // The 15th digit is an odd 9, so the tie goes up and carries through all the digits to 1E15;
    // the exponent becomes 15 instead of 14.
    QTest::newRow("carry into a new digit") << 999999999999999.5;
    QTest::newRow("fifteen nines") << 999999999999999.0;
    QTest::newRow("power of ten") << 1e15;
    QTest::newRow("below a power of ten") << std::nextafter(1e15, 0.0);
    QTest::newRow("below 1E-8 (text path)") << 1.2345678901234567e-12;
    QTest::newRow("1E-30") << 1e-30;
    QTest::newRow("just below 1E31") << std::nextafter(1e31, 0.0);
    QTest::newRow("0,1") << 0.1;
    QTest::newRow("negative") << -2.5e-7;
    QTest::newRow("sine of 1") << std::sin(1.0);
    QTest::newRow("largest") << 1.7976931348623157e308;
    QTest::newRow("smallest") << 4.9406564584124654e-324;
    QTest::newRow("largest subnormal") << 2.2250738585072009e-308;
    QTest::newRow("1E31") << 1e31;
    QTest::newRow("just below 1E-30") << std::nextafter(1e-30, 0.0);
    // The inline path's cases: digits that end in a 5 after the 15th, an
    // exact half of the scaled value, carries, and the edges of its range.
    QTest::newRow("16th digit 5 then zeros") << 1.000000000000005;
    QTest::newRow("16th digit 5 then zeros, below") << std::nextafter(1.000000000000005, 0.0);
    QTest::newRow("16th digit 5 then zeros, above") << std::nextafter(1.000000000000005, 2.0);
    QTest::newRow("16th digit 4 then nines") << 0.12345678901234549999;
    QTest::newRow("16th digit 5 then nines") << 0.12345678901234559999;
    QTest::newRow("small, 16th digit 5") << 2.500000000000005e-8;
    // Times 10 this is 123456789012342.5, a half whose even neighbour gives 12345678901234.2.
    QTest::newRow("exact half of the scaled value") << 12345678901234.25;
    QTest::newRow("exact half, to even") << 123456789012344.5;
    QTest::newRow("carry from a half") << 99999999999999.95;
    QTest::newRow("carry below 1") << 0.99999999999999994;
    // These four rows lie on both sides of 2^-26, about 1.49E-8, and of 2^49, about 5.63E14.
    QTest::newRow("inline range, lowest") << std::ldexp(1.0, -26);
    QTest::newRow("inline range, below lowest") << std::nextafter(std::ldexp(1.0, -26), 0.0);
    QTest::newRow("inline range, above highest") << std::ldexp(1.0, 49);
    QTest::newRow("inline range, highest") << std::nextafter(std::ldexp(1.0, 49), 0.0);
    // Both neighbours of a power of ten differ from it only beyond the 15th digit, so all three
    // must round to the power itself. The lower one has to gain an exponent: 9999.999999999998
    // becomes 1E4.
    for (int power = -9; power <= 16; ++power) {
        const double exact = *numberformat::parse(QStringLiteral("1E%1").arg(power));
        QTest::newRow(qPrintable(QStringLiteral("1E%1").arg(power))) << exact;
        QTest::newRow(qPrintable(QStringLiteral("below 1E%1").arg(power))) << std::nextafter(exact, 0.0);
        QTest::newRow(qPrintable(QStringLiteral("above 1E%1").arg(power))) << std::nextafter(exact, 1e300);
    }
}

void NumberTextTest::roundingMatchesTextRoundTrip()
{
    QFETCH(double, value);
    checkAgainstText(value);
    checkAgainstText(-value);
}

void NumberTextTest::roundingMatchesTextRoundTripForRandomValues()
{
    std::mt19937_64 random(20260101);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-40, 40);
    std::uniform_int_distribution<quint64> bits(0, ~quint64(0));
    for (int i = 0; i < 300000; ++i) {
        checkAgainstText(mantissa(random) * std::pow(10.0, exponent(random)));
        // Values with few digits sit on ties and exact powers far more often.
        checkAgainstText(double(bits(random) % 100000000000000000ull) / 10.0);
        // Any bit pattern reaches subnormals and the largest exponents too; zero, infinities and
        // NaN are filtered out before the call.
        const double any = std::bit_cast<double>(bits(random));
        if (std::isfinite(any) && any != 0.0)
            checkAgainstText(any);
        // Stops at the first mismatch instead of reporting up to 900,000 of them.
        if (QTest::currentTestFailed())
            return;
    }
}

void NumberTextTest::manyAtOnceAsOneByOne_data()
{
    roundingMatchesTextRoundTrip_data();
}

void NumberTextTest::manyAtOnceAsOneByOne()
{
    // The value in every place of a group, beside its negative, ordinary
    // values and the ones always left over.
    QFETCH(double, value);
    const double others[] = {1.5, 0.0, -3.25e-5, std::numeric_limits<double>::infinity(), std::nan("")};
    double values[32];
    // Steps of three against groups of four bring the value to each lane: indices 0, 3, 6 and 9
    // are lanes 0, 3, 2 and 1. Every third place, from index 2 on, takes the next of the five
    // other values.
    for (size_t i = 0; i < 32; ++i)
        values[i] = i % 3 == 0 ? value : i % 3 == 1 ? -value : others[i / 3 % std::size(others)];
    checkManyAtOnce(values, 32);
    // Starts one element in and covers only four values, so a short count and a shifted start are
    // tried as well.
    checkManyAtOnce(values + 1, 4);
    // Values with a 16th digit that is neither a tie nor near one, and two
    // whose scaled product is a half though the exact one is not (up, then
    // down): rounded at once where the processor has AVX2, not left over.
    const double ordinary[8] = {1.2345678901234567, -98765.432109876543, 3.1415926535897931e-7, 27000000000000.3,
                                5.975221208807215, -9.359899927841985, 1.5, 2.5};
    double rounded[8];
    const uint32_t leftOver = mymath::roundTo15DigitsMostly(ordinary, rounded, 8);
    // Without both processor features only the first four values must be rounded, so the last four
    // may be left over and their results are not looked at.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
        QCOMPARE(leftOver, 0u);
        QCOMPARE(rounded[4], 5.97522120880722);
        QCOMPARE(rounded[5], -9.35989992784198);
    } else {
        QCOMPARE(leftOver & 0xFu, 0u);
    }
}

void NumberTextTest::manyAtOnceAsOneByOneForRandomValues()
{
    std::mt19937_64 random(20260102);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 18);
    std::uniform_int_distribution<quint64> bits(0, ~quint64(0));
    double values[32];
    for (int group = 0; group < 30000; ++group) {
        for (size_t i = 0; i < 32; ++i) {
            switch (bits(random) % 3) {
            case 0: values[i] = mantissa(random) * std::pow(10.0, exponent(random)); break;
            // Eighths give many exact halves and quarters, where ties occur.
            case 1: values[i] = double(bits(random) % 100000000000000000ull) / 8.0; break;
            // Zeros, infinities and NaN may come up here and need no filter, since checkManyAtOnce
            // expects them to be left over.
            default: values[i] = std::bit_cast<double>(bits(random)); break;
            }
        }
        checkManyAtOnce(values, 32);
        if (QTest::currentTestFailed())
            return;
    }
}

// The text has a decimal comma and no exponent at either end of the scale. Digits after the 15th
// become zeros: the 19-digit row keeps 123456789012346 and gets four zeros.
void NumberTextTest::plainText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("small") << 1e-5 << "0,00001";
    QTest::newRow("small with digits") << -1.5e-7 << "-0,00000015";
    QTest::newRow("large") << 1e16 << "10000000000000000";
    QTest::newRow("large with digits") << 1.5e16 << "15000000000000000";
    QTest::newRow("rounded to 15 digits") << 1234567890123456789.0 << "1234567890123460000";
    QTest::newRow("plain already") << 123.5 << "123,5";
    QTest::newRow("zero") << 0.0 << "0";
}

void NumberTextTest::plainText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(mymath::plainNumberText(value)), text);
}

QTEST_GUILESS_MAIN(NumberTextTest)
#include "tst_numbertext.moc"
