/*
 * Checks the numeric helpers that find extremes and scale a value by them, and the text helpers
 * that prepare a number for reading. The scaling tests cover ranges of zero width, where a plain
 * division would give NaN. In normirMM() the results of Maxm() and Mina() feed NormirMM(), so that
 * test covers the three together. The clean-up test runs ProbelDel() and then TchkVZpt(), and
 * holds CleanNumberText() to the same result.
 */
#include "tvl.h"

#include <QTest>
#include <cmath>
#include <vector>

class TvlTest : public QObject
{
    Q_OBJECT
private slots:
    void extrema_data();
    void extrema();
    void normir_data();
    void normir();
    void normirMM_data();
    void normirMM();
    void cleanUp_data();
    void cleanUp();
};

using Values = std::vector<double>;

void TvlTest::extrema_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<double>("maxa");
    QTest::addColumn<double>("maxm");
    QTest::addColumn<double>("mina");

    // Maxa() gives the largest magnitude, |-3| = 3, while Maxm() and Mina() compare with the sign:
    // 2 and -3.
    QTest::newRow("mixed signs")   << Values{-3, 2}      << 3.0 << 2.0  << -3.0;
    // The signed maximum is -1. A search that started from 0 would wrongly give 0.
    QTest::newRow("all negative")  << Values{-1, -5, -2} << 5.0 << -1.0 << -5.0;
    QTest::newRow("one element")   << Values{0.5}        << 0.5 << 0.5  << 0.5;
    QTest::newRow("zeros")         << Values{0, 0}       << 0.0 << 0.0  << 0.0;
    // An empty vector may hand over a null pointer with size 0; the three results are then 0.
    QTest::newRow("no elements")   << Values{}           << 0.0 << 0.0  << 0.0;
}

void TvlTest::extrema()
{
    QFETCH(Values, values);
    QFETCH(double, maxa);
    QFETCH(double, maxm);
    QFETCH(double, mina);

    QCOMPARE(tvl::Maxa(values.data(), values.size()), maxa);
    QCOMPARE(tvl::Maxm(values.data(), values.size()), maxm);
    QCOMPARE(tvl::Mina(values.data(), values.size()), mina);
}

void TvlTest::normir_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("m");
    QTest::addColumn<double>("expected");

    QTest::newRow("largest magnitude gives -1") << Values{-3, 2} << 0 << 3.0 << -1.0;
    // The value is divided by m, here 2 / 3, and keeps its sign.
    QTest::newRow("inside the range")           << Values{-3, 2} << 1 << 3.0 << 2.0 / 3.0;
    QTest::newRow("m = 0 gives 0, not NaN")     << Values{0, 0}  << 1 << 0.0 << 0.0;
}

void TvlTest::normir()
{
    QFETCH(Values, values);
    QFETCH(int, index);
    QFETCH(double, m);
    QFETCH(double, expected);

    // QCOMPARE allows doubles a small relative difference, which 2 / 3 may need, but an expected 0
    // has to be met exactly.
    QCOMPARE(tvl::Normir(values.data(), size_t(index), m), expected);
}

void TvlTest::normirMM_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("expected");

    // The range from 2 to 6 is mapped to -1 to 1: for 4, 2 * (4 - 2) / (6 - 2) - 1 = 0.
    QTest::newRow("minimum gives -1")          << Values{2, 4, 6} << 0 << -1.0;
    QTest::newRow("middle gives 0")            << Values{2, 4, 6} << 1 << 0.0;
    QTest::newRow("maximum gives 1")           << Values{2, 4, 6} << 2 << 1.0;
    // Here max - min is 0, so the scaling would divide 0 by 0; the result has to be 0 instead.
    QTest::newRow("max = min gives 0, not NaN") << Values{5, 5}   << 1 << 0.0;
}

void TvlTest::normirMM()
{
    QFETCH(Values, values);
    QFETCH(int, index);
    QFETCH(double, expected);

    const double max = tvl::Maxm(values.data(), values.size());
    const double min = tvl::Mina(values.data(), values.size());
    const double scaled = tvl::NormirMM(values.data(), size_t(index), max, min);
    QVERIFY(!std::isnan(scaled));
    QCOMPARE(scaled, expected);
}

void TvlTest::cleanUp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("withoutBlanks");
    QTest::addColumn<QString>("cleaned"); // ProbelDel, then TchkVZpt

    QTest::newRow("blanks only become empty") << "  \t " << "" << "";
    // Blanks go from inside the text too, not just from its ends, so a number grouped by thousands
    // becomes one run of digits.
    QTest::newRow("blank inside a number")    << "1 000,5" << "1000,5" << "1000,5";
    QTest::newRow("point becomes comma")      << " 0.5 " << "0.5" << "0,5";
    QTest::newRow("every point")              << "1.2.3" << "1.2.3" << "1,2,3";
    // The letters and the comma stay, but the blank after the comma is removed here as well.
    QTest::newRow("Cyrillic text untouched")  << "Ток, мА" << "Ток,мА" << "Ток,мА";
    QTest::newRow("empty")                    << "" << "" << "";
}

void TvlTest::cleanUp()
{
    QFETCH(QString, text);
    QFETCH(QString, withoutBlanks);
    QFETCH(QString, cleaned);

    QCOMPARE(tvl::ProbelDel(text), withoutBlanks);
    QCOMPARE(tvl::TchkVZpt(tvl::ProbelDel(text)), cleaned);
    // The byte-level clean-up of the readers agrees with the two functions.
    const QByteArray utf8 = text.toUtf8();
    // The old content shows that CleanNumberText() replaces the string it is given and does not
    // append to it.
    std::string out = "stale";
    tvl::CleanNumberText(std::string_view(utf8.constData(), size_t(utf8.size())), out);
    QCOMPARE(QString::fromStdString(out), cleaned);
}

QTEST_GUILESS_MAIN(TvlTest)
#include "tst_tvl.moc"
