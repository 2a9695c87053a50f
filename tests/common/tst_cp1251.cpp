/*
 * Checks the cp1251 functions in both directions, bytes to text with decodeAppend and text to
 * bytes with canEncode and encode. One test walks through the byte values and compares each result
 * with Qt's own decoder, another pins down byte 0x98, and a data table covers whole strings that
 * do or do not fit. QTest runs canEncode_data first and then canEncode once for each of its rows.
 */
#include "cp1251.h"

#include <QStringDecoder>
#include <QTest>

class Cp1251Test : public QObject
{
    Q_OBJECT
private slots:
    void everyByteMatchesTheSystemTable();
    void unassignedByteDecodesToReplacement();
    void canEncode_data();
    void canEncode();
};

void Cp1251Test::everyByteMatchesTheSystemTable()
{
    // The reference is ICU's table behind QStringDecoder. 0x98 has no
    // character in Windows-1251, and decoders disagree about it.
    QStringDecoder reference("windows-1251");
    QVERIFY(reference.isValid());
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98)
            continue;
        const char byte = char(b);
        std::string utf8;
        cp1251::decodeAppend(std::string_view(&byte, 1), utf8);
        const QString ours = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        const QString expected = reference(QByteArrayView(&byte, 1));
        QVERIFY2(ours == expected, qPrintable(QStringLiteral("byte 0x%1").arg(b, 2, 16, QLatin1Char('0'))));
        QVERIFY(cp1251::canEncode(ours));
        // The way back also shows that no two of these bytes share a character: if two did, encode
        // could return only one of them.
        QCOMPARE(cp1251::encode(ours), QByteArray(1, byte));
    }
}

void Cp1251Test::unassignedByteDecodesToReplacement()
{
    std::string utf8;
    // The escape ends at 98 because z is not a hexadecimal digit. The letters on both sides show
    // that decoding goes on after the unassigned byte.
    cp1251::decodeAppend("a\x98z", utf8);
    QCOMPARE(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())), QStringLiteral("a\uFFFDz"));
    QVERIFY(!cp1251::canEncode(u"\uFFFD"));
}

void Cp1251Test::canEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty")           << QString()                << true  << QByteArray();
    QTest::newRow("ascii")           << QStringLiteral("Time, s") << true << QByteArray("Time, s");
    QTest::newRow("cyrillic name")   << QStringLiteral("Ток, мА") << true << QByteArray("\xD2\xEE\xEA, \xEC\xC0");
    QTest::newRow("yo and ukrainian") << QStringLiteral("Ёёїґ")    << true  << QByteArray("\xA8\xB8\xBF\xB4");
    QTest::newRow("numero, dash, euro") << QStringLiteral("№ — €") << true  << QByteArray("\xB9 \x97 \x88");
    QTest::newRow("greek")           << QStringLiteral("λ")       << false << QByteArray();
    QTest::newRow("latin accent")    << QStringLiteral("é")       << false << QByteArray();
    QTest::newRow("one outside")     << QStringLiteral("Ток 日")   << false << QByteArray();
    // This character lies above U+FFFF, so QString holds it as two surrogate code units, and
    // neither has a byte in Windows-1251.
    QTest::newRow("emoji surrogates") << QString::fromUtf8("\xF0\x9F\x93\x88") << false << QByteArray();
}

void Cp1251Test::canEncode()
{
    QFETCH(QString, text);
    QFETCH(bool, fits);
    QFETCH(QByteArray, bytes);

    QCOMPARE(cp1251::canEncode(text), fits);
    if (fits)
        QCOMPARE(cp1251::encode(text), bytes);
}

QTEST_GUILESS_MAIN(Cp1251Test)
#include "tst_cp1251.moc"
