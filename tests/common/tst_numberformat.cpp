/*
 * Checks the suite's number text in both directions: parse and isNumber on the way in, format and
 * formatTo on the way out. Tables of fixed rows pin the grammar, the range limits and the choice
 * of notation. Random loops then compare the quick paths with a slower answer and send written
 * text back through parse. The generators have fixed seeds, so a failing text turns up again on
 * the next run. The locale check has to come first, because the other results say nothing about a
 * locale that was not loaded.
 */
#include "numberformat.h"

#include <QRandomGenerator>
#include <QTest>
#include <charconv>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <limits>

// The number format must not depend on the machine's locale: CTest runs this
// executable once under LC_ALL=C and once under LC_ALL=en_US.UTF-8.
class NumberFormatTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase once before all other slots and skips them if it fails. A slot
    // ending in _data fills the rows for the test of the same name.
    void initTestCase();
    void parse_data();
    void parse();
    void longTextParsesExactly();
    void isNumberAgreesWithParse();
    void shortNumbersAreCorrectlyRounded();
    void format_data();
    void format();
    void formatReadsBackAsTheSameText();
    void invalidNumberMessageQuotesText();
};

void NumberFormatTest::initTestCase()
{
    // A locale that failed to load would silently turn the en_US run into a
    // second C run; say so instead.
    const QByteArray expected = qgetenv("TARVELO_TEST_LOCALE");
    // Without the variable the check is skipped, so the executable can also be run by hand under
    // whatever locale is set.
    if (!expected.isEmpty()) {
        // A null second argument makes setlocale report the current locale without changing it.
        const char *current = std::setlocale(LC_NUMERIC, nullptr);
        QVERIFY2(current && expected == current,
                 qPrintable(QStringLiteral("locale %1 is not installed (LC_NUMERIC is %2)")
                                .arg(QString::fromLatin1(expected), QString::fromLatin1(current))));
    }
}

void NumberFormatTest::parse_data()
{
    // Each row must stream its values in this column order and with these types. Rows with valid
    // set to false carry 0.0 only as a filler; parse() does not compare it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("expected");

    QTest::newRow("integer")                << "42"          << true  << 42.0;
    QTest::newRow("decimal comma")          << "1,5"         << true  << 1.5;
    QTest::newRow("blanks around")          << " -2 "        << true  << -2.0;
    QTest::newRow("tabs around")            << "\t3,25\t"    << true  << 3.25;
    QTest::newRow("plus sign")              << "+7"          << true  << 7.0;
    QTest::newRow("comma first")            << ",5"          << true  << 0.5;
    QTest::newRow("comma last")             << "5,"          << true  << 5.0;
    QTest::newRow("exponent")               << "3E-2"        << true  << 0.03;
    QTest::newRow("small e, plus exponent") << "1,5e+3"      << true  << 1500.0;
    QTest::newRow("exponent no sign")       << "-2,5E7"      << true  << -2.5e7;
    QTest::newRow("correctly rounded")      << "0,1"         << true  << 0.1;
    QTest::newRow("15 digits")              << "3,14159265358979" << true << 3.14159265358979;
    // Too small is not an error but zero, while too large is refused, as the 1E999 rows show.
    QTest::newRow("underflow gives zero")   << "1E-400"      << true  << 0.0;
    QTest::newRow("largest double")         << "1,7976931348623157E308" << true << DBL_MAX;
    // The range is judged on the value, not on the exponent as written: 0,0001E312 is 1E308 and
    // fits, while 1000E306 below is 1E309 and does not, though its exponent is smaller.
    QTest::newRow("first digit at 1E308 by exponent") << "0,0001E312" << true << 1e308;
    QTest::newRow("beyond the range")       << "1E999"       << false << 0.0;
    QTest::newRow("beyond the range, negative") << "-1E999"  << false << 0.0;
    // The largest double is about 1,7976931348623157E308; this text lies more than half a step
    // above it, so it does not round back into the range.
    QTest::newRow("just beyond the largest double") << "1,7976931348623159E308" << false << 0.0;
    QTest::newRow("first digit at 1E309")   << "1000E306"    << false << 0.0;
    QTest::newRow("309 digits")             << QString(309, '9') << false << 0.0;
    // Leading zeros in the exponent count for nothing: this is 1E400. The next two rows have
    // exponents too large for a 64-bit integer, which must still end as out of range or as zero
    // according to their sign.
    QTest::newRow("exponent of many digits") << "1E0000000000000000000000000000000000000000000400" << false << 0.0;
    QTest::newRow("exponent beyond 64 bits") << "1E99999999999999999999999" << false << 0.0;
    QTest::newRow("negative exponent beyond 64 bits") << "1E-99999999999999999999999" << true << 0.0;
    QTest::newRow("smallest subnormal") << "4,9E-324" << true << 4.9e-324;
    QTest::newRow("dot rejected")           << "1.5"         << false << 0.0;
    QTest::newRow("two commas")             << "1,2,3"       << false << 0.0;
    QTest::newRow("empty")                  << ""            << false << 0.0;
    QTest::newRow("blanks only")            << "   "         << false << 0.0;
    QTest::newRow("sign only")              << "-"           << false << 0.0;
    QTest::newRow("comma only")             << ","           << false << 0.0;
    QTest::newRow("two signs")              << "+-1"         << false << 0.0;
    QTest::newRow("blank inside")           << "1 000"       << false << 0.0;
    QTest::newRow("blank after sign")       << "- 1"         << false << 0.0;
    QTest::newRow("exponent without digits") << "1E"         << false << 0.0;
    QTest::newRow("exponent sign only")     << "1E-"         << false << 0.0;
    QTest::newRow("exponent only")          << "E5"          << false << 0.0;
    QTest::newRow("comma in exponent")      << "1E5,5"       << false << 0.0;
    QTest::newRow("thousands then comma")   << "1.000,5"     << false << 0.0;
    QTest::newRow("hexadecimal")            << "0x10"        << false << 0.0;
    QTest::newRow("infinity word")          << "inf"         << false << 0.0;
    QTest::newRow("nan word")               << "nan"         << false << 0.0;
    QTest::newRow("trailing letter")        << "12a"         << false << 0.0;
    QTest::newRow("column name")            << "Time"        << false << 0.0;
    // Only the ASCII blank and tab are trimmed and only ASCII digits count; these two characters
    // become several bytes in UTF-8 and must be refused in both overloads.
    QTest::newRow("no-break space around")  << QStringLiteral("\u00A01")  << false << 0.0;
    QTest::newRow("full-width digit")       << QStringLiteral("\uFF11")   << false << 0.0;
}

void NumberFormatTest::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, expected);

    // The byte buffer must outlive the view made from it, so it is kept in a named variable.
    const QByteArray utf8 = text.toUtf8();
    const std::string_view bytes(utf8.constData(), size_t(utf8.size()));
    const std::optional<double> value = numberformat::parse(bytes);
    QCOMPARE(value.has_value(), valid);
    QCOMPARE(numberformat::isNumber(bytes), valid);
    // The UTF-16 overload has to accept and refuse the same texts as the UTF-8 one.
    QCOMPARE(numberformat::parse(QStringView(text)).has_value(), valid);
    if (valid) {
        QCOMPARE(*value, expected);
        QCOMPARE(*numberformat::parse(QStringView(text)), expected);
    }
}

void NumberFormatTest::longTextParsesExactly()
{
    // Longer than any stack buffer a parser would keep for cells.
    const std::string tiny = "0," + std::string(300, '0') + "1";
    // The 1 stands in the 301st decimal place, after 300 zeros, hence 1E-301. The text is 303
    // characters long.
    QCOMPARE(*numberformat::parse(tiny), 1e-301);
    const std::string digits = std::string(200, '9') + ",5E-200";
    QCOMPARE(*numberformat::parse(digits), 1.0); // 1 - 5E-201 rounds to 1
}

void NumberFormatTest::isNumberAgreesWithParse()
{
    // isNumber() has a quick path of its own for short plain numbers; texts
    // made of the grammar's characters must get the same answer from both.
    const char alphabet[] = "0123456789,,+-eE \t.x";
    QRandomGenerator random(5);
    std::string text;
    for (int i = 0; i < 300000; ++i) {
        // The upper bound is exclusive: lengths run from 0, the empty text, to 11.
        text.resize(random.bounded(0, 12));
        // sizeof counts the closing null character too; taking one off keeps it out of the draw.
        for (char &c : text)
            c = alphabet[random.bounded(int(sizeof alphabet) - 1)];
        QVERIFY2(numberformat::isNumber(text) == numberformat::parse(text).has_value(), text.c_str());
    }
}

void NumberFormatTest::shortNumbersAreCorrectlyRounded()
{
    // parse() reads short plain numbers by a quick path of its own; the
    // reference is from_chars on the same digits with a decimal point.
    QRandomGenerator random(11);
    for (int i = 0; i < 200000; ++i) {
        // Up to two leading zeros before a number of at most 15 digits, so zeros that add length
        // but no precision are covered too.
        const std::string digits = std::string(random.bounded(3), '0')
            + std::to_string(random.generate64() % 1000000000000000ull);
        // The position may be 0 or the full length, which gives texts such as ",42" and "42,".
        // With digits "0042" and position 2, the pair is "00,42" and "00.42", both 0.42.
        const size_t point = random.bounded(int(digits.size()) + 1);
        // Only a minus is tried, because from_chars does not accept a leading plus.
        const std::string sign = random.bounded(2) ? "-" : "";
        const std::string text = sign + digits.substr(0, point) + ',' + digits.substr(point);
        const std::string withPoint = sign + digits.substr(0, point) + '.' + digits.substr(point);
        double expected = 0.0;
        std::from_chars(withPoint.data(), withPoint.data() + withPoint.size(), expected);
        const std::optional<double> value = numberformat::parse(text);
        // Compared with ==, since QCOMPARE on doubles lets a tiny relative difference pass and an
        // error in the last bit would go unseen.
        QVERIFY2(value && *value == expected, text.c_str());
    }
}

void NumberFormatTest::format_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero")                 << 0.0       << "0";
    QTest::newRow("negative zero")        << -0.0      << "0";
    QTest::newRow("one")                  << 1.0       << "1";
    QTest::newRow("minus one")            << -1.0      << "-1";
    QTest::newRow("decimal comma")        << 1.5       << "1,5";
    QTest::newRow("fraction")             << 0.1       << "0,1";
    QTest::newRow("trailing zeros dropped") << 1234.5  << "1234,5";
    QTest::newRow("hundred")              << 100.0     << "100";
    // The sum is 0.30000000000000004; at 15 digits that is 0,300000000000000, and the trailing
    // zeros go.
    QTest::newRow("rounded to 15 digits") << 0.1 + 0.2 << "0,3";
    QTest::newRow("one third")            << 1.0 / 3.0 << "0,333333333333333";
    QTest::newRow("two thirds rounds up") << 2.0 / 3.0 << "0,666666666666667";
    QTest::newRow("long integer rounded") << 123456789012345678.0 << "1,23456789012346E17";
    QTest::newRow("small exponent")       << 1e-5      << "1E-5";
    QTest::newRow("large exponent")       << 1.5e16    << "1,5E16";
    QTest::newRow("negative small")       << -2.5e-7   << "-2,5E-7";
    QTest::newRow("lower bound plain")    << 0.0001    << "0,0001";
    QTest::newRow("lower bound negative") << -0.0001   << "-0,0001";
    QTest::newRow("just below lower bound") << 0.00009999 << "9,999E-5";
    // The notation is chosen after rounding: sixteen nines round up to 1E-4 at 15 digits, which is
    // inside the plain range, while 0.00009999 above stays below it.
    QTest::newRow("rounds up to lower bound") << 0.00009999999999999999 << "0,0001";
    QTest::newRow("plain with zeros")     << 0.00015   << "0,00015";
    QTest::newRow("largest plain")        << 999999999999999.0 << "999999999999999";
    QTest::newRow("upper bound exponent") << 1e15      << "1E15";
    // The same at the upper end: rounding to 15 digits carries into 1E15, the first value written
    // with an exponent.
    QTest::newRow("rounds up to upper bound") << 999999999999999.9 << "1E15";
    QTest::newRow("plain 1E14")           << 1e14      << "100000000000000";
    // Plain rounding would give 1,79769313486232E308, which is beyond the largest double and could
    // not be read back, so the last digit is kept at 1.
    QTest::newRow("largest double reads back") << DBL_MAX << "1,79769313486231E308";
    QTest::newRow("next to the largest double") << std::nextafter(DBL_MAX, 0.0) << "1,79769313486231E308";
    QTest::newRow("largest 15 digits rounded up") << 1.79769313486231e308 << "1,79769313486231E308";
    QTest::newRow("below the largest 15 digits") << 1.7976931348623e308 << "1,7976931348623E308";
    // At 15 digits this is 2,22507385850720E-308; the final zero is dropped here as well.
    QTest::newRow("smallest normal")      << DBL_MIN   << "2,2250738585072E-308";
    QTest::newRow("smallest denormal")    << std::numeric_limits<double>::denorm_min() << "4,94065645841247E-324";
    QTest::newRow("not a number")         << std::numeric_limits<double>::quiet_NaN() << "NAN";
    QTest::newRow("infinity")             << HUGE_VAL  << "INF";
    QTest::newRow("minus infinity")       << -HUGE_VAL << "-INF";
}

void NumberFormatTest::format()
{
    QFETCH(double, value);
    QFETCH(QString, text);

    QCOMPARE(numberformat::format(value), text);
    char buffer[numberformat::kMaxFormattedLength];
    // The text is taken by the returned length, so nothing here relies on a terminating null
    // character.
    const int length = numberformat::formatTo(buffer, value);
    QCOMPARE(QString::fromLatin1(buffer, length), text);
}

void NumberFormatTest::formatReadsBackAsTheSameText()
{
    // Fifteen digits do not round-trip every double, but the text does: what
    // the suite writes, it reads back to a value that writes the same text.
    QRandomGenerator random(20240611);
    for (int i = 0; i < 20000; ++i) {
        // Gives a mantissa from -1 up to but not including 1, so both signs occur; the exponent
        // drawn next runs from -80 to 79.
        const double mantissa = random.generateDouble() * 2.0 - 1.0;
        const double value = std::ldexp(mantissa, random.bounded(-80, 80));
        const QString text = numberformat::format(value);
        const std::optional<double> back = numberformat::parse(QStringView(text));
        QVERIFY2(back, qPrintable(text));
        QCOMPARE(numberformat::format(*back), text);
        // Rounding to 15 digits moves a value by at most 5E-15 of itself, the worst case being a
        // leading digit of 1; the bound leaves room for the rounding on reading. A value of zero
        // passes because both sides are 0.
        QVERIFY2(std::fabs(*back - value) <= std::fabs(value) * 1e-14, qPrintable(text));
    }
}

void NumberFormatTest::invalidNumberMessageQuotesText()
{
    // The whole message is compared, so its wording and quotes are fixed here along with the
    // quoted text.
    QCOMPARE(numberformat::invalidNumberMessage(QStringLiteral("n/a")),
             QStringLiteral("'n/a' is not a valid floating point value"));
}

// This main creates a QCoreApplication, which on Unix takes the locale from the environment.
// Without it the process would stay in the C locale and initTestCase would fail under en_US.
QTEST_GUILESS_MAIN(NumberFormatTest)
#include "tst_numberformat.moc"
