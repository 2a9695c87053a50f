/*
 * Tests reading delimited text files into a Table and writing a Table in two CSV styles. With
 * default options readDelimitedFile has to find the delimiter and the decimal separator from the
 * file, so the reading tests check the layout it found, its notes in info and the cells. The
 * writing tests build a table with tableOf, call writeDelimited and compare the file's bytes or
 * read it back. Numbers have a decimal comma in the Table whatever the file uses, so a decimal
 * point is converted on the way in and on the way out.
 */
#include "delimitedtext.h"
#include "delimitedwriter.h"

#include "testfiles.h"

#include <QTest>

using Columns = QList<QStringList>; // the expected cells, column by column from row 0
using delimited::CsvStyle;
using delimited::DecimalSeparator;
using delimited::ReadOptions;

// Makes the types known to Qt's meta-type system, through which addColumn and QFETCH store and
// fetch the values of a data row.
Q_DECLARE_METATYPE(DecimalSeparator)
Q_DECLARE_METATYPE(CsvStyle)
Q_DECLARE_METATYPE(ReadOptions)

namespace {

// The table holds exactly these cells; every other cell is empty.
void compareCells(const Table &table, const Columns &cells)
{
    // A table without expected cells still has one column, hence the lower limit of 1. The
    // explicit size_t is needed because the literal 1 is an int and std::max takes two values of
    // one type.
    QCOMPARE(table.columnCount(), std::max<size_t>(1, size_t(cells.size())));
    for (size_t c = 0; c < std::max(table.storedColumns(), size_t(cells.size())); ++c) {
        const QStringList expected = c < size_t(cells.size()) ? cells[qsizetype(c)] : QStringList();
        const size_t shown = std::max(table.storedRows(c), size_t(expected.size()));
        for (size_t r = 0; r < shown; ++r) {
            QVERIFY2(table.cell(c, r) == expected.value(qsizetype(r)),
                     qPrintable(QStringLiteral("cell (%1, %2) is '%3', not '%4'")
                                    .arg(c).arg(r).arg(table.cell(c, r), expected.value(qsizetype(r)))));
        }
    }
}

// Empty strings are set too, unlike cells missing at the end of a list. The lists may have
// different lengths, which gives the writer columns that end at different rows.
Table tableOf(const Columns &cells)
{
    Table table;
    for (qsizetype c = 0; c < cells.size(); ++c) {
        for (qsizetype r = 0; r < cells[c].size(); ++r)
            table.setCell(size_t(c), size_t(r), cells[c][r]);
    }
    return table;
}

} // namespace

class DelimitedTextTest : public QObject
{
    Q_OBJECT
private slots:
    void readsFixture_data();
    void readsFixture();
    void namedOptions_data();
    void namedOptions();
    void failuresNameFileLineAndField_data();
    void failuresNameFileLineAndField();
    void missingFileNamesFile();
    void writes_data();
    void writes();
    void writtenTableReadsBackCellForCell_data();
    void writtenTableReadsBackCellForCell();

private:
    FixtureFolder m_folder;
    // Counts across all the tests that write files, so each of their rows has a file name of its
    // own in the shared folder.
    int m_files = 0;
};

// Line numbers count from 1, so 0 can mean that no line was skipped or that there is no units
// line. Values for the size_t columns are written as size_t(0), because a streamed value must have
// exactly the type of its column and a plain 0 is an int.
void DelimitedTextTest::readsFixture_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("delimiter"); // 0: one field per line
    QTest::addColumn<DecimalSeparator>("decimal");
    QTest::addColumn<size_t>("skippedLines");
    QTest::addColumn<size_t>("unitsLine");
    QTest::addColumn<QString>("info"); // a part of the table's info; empty: no info
    QTest::addColumn<Columns>("cells");

    const auto comma = DecimalSeparator::Comma;
    const auto point = DecimalSeparator::Point;
    QTest::newRow("semicolon and decimal comma") << "semicolon_decimal_comma.csv" << int(';') << comma
        << size_t(0) << size_t(0) << ""
        << Columns{{"Time", "0", "0,5"}, {"U", "1,25", "1,5"}, {"I", "-3", "2,75"}};
    // The file has points, but the expected numbers have commas, also in front of an exponent as
    // in 2,75e-3. Tests of other files can thus expect the same cells for both decimal separators.
    QTest::newRow("comma and decimal point: numbers get the comma")
        << "comma_decimal_point.csv" << int(',') << point << size_t(0) << size_t(0) << ""
        << Columns{{"Time", "0", "0,5"}, {"U", "1,25", "1,5"}, {"I", "-3", "2,75e-3"}};
    QTest::newRow("tab") << "tab_separated.tsv" << int('\t') << comma << size_t(0) << size_t(0) << ""
        << Columns{{"Time", "0", "0,5"}, {"U", "1,5", "-2"}};
    QTest::newRow("bar, LF endings") << "bar_separated.txt" << int('|') << point << size_t(0) << size_t(0) << ""
        << Columns{{"Time", "0", "0,5"}, {"U", "1,5", "-2"}};
    QTest::newRow("quoted delimiter, line break and quotes")
        << "quoted_delimiter_and_line_break.csv" << int(';') << comma << size_t(0) << size_t(0) << ""
        << Columns{{"Name", "a;b", "say \"hi\""}, {"Note", "two\nlines", "x"}, {"U", "1,5", "2"}};
    // The first cell of the last row has 20 characters, so the quotes around x;y can begin only
    // after byte 16 of that row. If they were overlooked there, x and y would become two fields.
    QTest::newRow("quote past the first 16 bytes of a row") << "quote_after_16_bytes.csv" << int(';') << comma
        << size_t(0) << size_t(0) << "" << Columns{{"Name", "0", "0123456789abcdefghij"}, {"Note", "1", "x;y"}};
    QTest::newRow("UTF-8 byte-order mark") << "utf8_bom.csv" << int(';') << comma << size_t(0) << size_t(0) << ""
        << Columns{{QStringLiteral("Время"), "0"}, {QStringLiteral("Напряжение"), "1,5"}};
    QTest::newRow("Windows-1251 names") << "cp1251_names.csv" << int(';') << comma << size_t(0) << size_t(0) << ""
        << Columns{{QStringLiteral("Время"), "0"}, {QStringLiteral("Ток"), "1,5"}};
    QTest::newRow("metadata lines before the header are skipped")
        << "metadata_lines.csv" << int(';') << comma << size_t(3) << size_t(0)
        << "Lines 1 to 3 of \"{path}\" come before the header and were skipped: they do not have the table's 3 fields."
        << Columns{{"Time", "0", "1"}, {"U", "1", "2"}, {"I", "2", "3"}};
    QTest::newRow("units row joins the names") << "units_row.csv" << int(';') << comma << size_t(0) << size_t(2)
        << "" << Columns{{"Time, s", "0"}, {"U, V", "1,5"}, {"I", "2"}};
    // A row with too few fields leaves its right-hand cells empty and does not pull up later ones:
    // 4 and 5 still stand in the row of time 3.
    QTest::newRow("short rows leave empty cells") << "short_rows.csv" << int(';') << comma << size_t(0) << size_t(0)
        << "" << Columns{{"Time", "0", "1", "2", "3"}, {"U", "1", "2", "", "4"}, {"I", "2", "", "", "5"}};
    // The 9 has no name above it, so column 2 gets an empty name and an empty cell in row 1, and
    // the 9 stays in row 2 beside its own row's values.
    QTest::newRow("row longer than the header adds an unnamed column")
        << "row_longer_than_header.csv" << int(';') << comma << size_t(0) << size_t(0) << ""
        << Columns{{"Time", "0", "1"}, {"U", "1", "2"}, {"", "9"}};
    QTest::newRow("empty file: one empty cell") << "empty.csv" << 0 << comma << size_t(0) << size_t(0) << ""
        << Columns{};
    QTest::newRow("only a header") << "header_only.csv" << int(';') << comma << size_t(0) << size_t(0) << ""
        << Columns{{"Time"}, {"U"}, {"I"}};
    QTest::newRow("CR, LF and CR LF, no final break") << "cr_lf_and_crlf_endings.csv" << int(';') << comma
        << size_t(0) << size_t(0) << "" << Columns{{"Time", "0", "1", "2"}, {"U", "1", "2", "3"}};
    QTest::newRow("a first row of numbers is no header")
        << "no_header_only_numbers.csv" << int(';') << comma << size_t(0) << size_t(0)
        << "Line 1 of \"{path}\" holds numbers, not names: it is the first row of values, and the columns are named "
           "Column 1 to Column 2."
        << Columns{{"Column 1", "0", "1"}, {"Column 2", "1,5", "2,5"}};
    QTest::newRow("empty lines among the rows are left out")
        << "blank_lines_in_rows.csv" << int(';') << comma << size_t(0) << size_t(0)
        << "2 empty lines of \"{path}\" after the header were left out."
        << Columns{{"Time", "0", "1"}, {"U", "1", "2"}};
    // 1 000 and 1.000,5 could be numbers with grouped digits, but they stay as they are. Dropping
    // the blank or the point on a guess could change a value.
    QTest::newRow("thousands separators are not guessed") << "thousands_not_guessed.csv" << int(';') << comma
        << size_t(0) << size_t(0) << "" << Columns{{"Count", "1", "1 000"}, {"U", "0,5", "1.000,5"}};

    // Written by the programs themselves: see data/delimited/make_program_fixtures.py.
    const Columns pandas{{"Time, s", "0,0", "0,5", "1,0", "1,5"},
                         {"U, V", "1,25", "-0,003", "2,5e-05", "12345,678"},
                         {"Count", "1", "2", "3", "4"},
                         {"Note", "plain", "has \"quotes\"", "semi;colon", "comma, inside"},
                         {"Gaps", "", "1,5", "", "2,0"},
                         {QStringLiteral("Имя"), QStringLiteral("один"), QStringLiteral("два"), QStringLiteral("три"),
                          QStringLiteral("четыре")}};
    // Both pandas files must give the same table although their delimiters and decimal separators
    // differ. Texts are left alone: the comma in "comma, inside" is the file's own, and 0,0 is not
    // shortened to 0.
    QTest::newRow("pandas to_csv, comma and point") << "pandas_comma_point.csv" << int(',') << point << size_t(0)
        << size_t(0) << "" << pandas;
    QTest::newRow("pandas to_csv, semicolon and comma") << "pandas_semicolon_comma.csv" << int(';') << comma
        << size_t(0) << size_t(0) << "" << pandas;
    const Columns libreOffice{{"Time, s", "0", "0,5", "1", "1,5"},
                              {"U, V", "1,25", "-0,003", "0,000025"},
                              {"Note", "plain", "has \"quotes\"", "a, b; c", "two\nlines"}};
    QTest::newRow("LibreOffice, comma and point") << "libreoffice_comma_point.csv" << int(',') << point
        << size_t(0) << size_t(2) << "" << libreOffice;
    QTest::newRow("LibreOffice, semicolon and comma") << "libreoffice_semicolon_comma.csv" << int(';') << comma
        << size_t(0) << size_t(2) << "" << libreOffice;
}

void DelimitedTextTest::readsFixture()
{
    QFETCH(QString, fixture);
    QFETCH(int, delimiter);
    QFETCH(DecimalSeparator, decimal);
    QFETCH(size_t, skippedLines);
    QFETCH(size_t, unitsLine);
    QFETCH(QString, info);
    QFETCH(Columns, cells);

    const QString path = QFINDTESTDATA("data/delimited/" + fixture);
    QVERIFY(!path.isEmpty());
    QString error;
    const std::optional<delimited::DelimitedTable> read = delimited::readDelimitedFile(path, ReadOptions(), &error);
    QVERIFY2(read, qPrintable(error));
    // The delimiter is compared as a number, so a delimiter of 0, which stands for one field per
    // line, can be told apart from a tab in the test's output.
    QCOMPARE(int(read->layout.delimiter), delimiter);
    QCOMPARE(read->layout.decimal, decimal);
    QCOMPARE(read->skippedLines, skippedLines);
    QCOMPARE(read->unitsLine, unitsLine);
    info.replace(QStringLiteral("{path}"), path);
    // A row without an expected note demands that there is none, so an unexpected warning fails
    // the test. Otherwise a part is enough, because info may hold more than one note.
    if (info.isEmpty())
        QVERIFY2(read->info.isEmpty(), qPrintable(read->info));
    else
        QVERIFY2(read->info.contains(info), qPrintable(read->info));
    compareCells(read->table, cells);
}

void DelimitedTextTest::namedOptions_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ReadOptions>("options");
    QTest::addColumn<Columns>("cells");

    ReadOptions found;
    ReadOptions numberLines;
    numberLines.numberLineIsOneField = true;
    ReadOptions commaNamed;
    commaNamed.delimiter = ',';
    ReadOptions commaDecimal;
    commaDecimal.decimal = DecimalSeparator::Comma;

    QTest::newRow("integer pairs are two columns") << QByteArray("x,y\r\n1,5\r\n2,3\r\n") << found
        << Columns{{"x", "1", "2"}, {"y", "5", "3"}};
    // This file has the same shape as the one above, since the comma in "Signal, V" would split
    // the header into two fields as well. Only numberLineIsOneField makes it a single column of
    // decimal numbers.
    QTest::newRow("a number line is one field when asked")
        << QByteArray("Signal, V\r\n0,5\r\n1,25\r\n") << numberLines << Columns{{"Signal, V", "0,5", "1,25"}};
    // A named delimiter is used even where it cuts a decimal number in two: 0,5 becomes 0 and 5.
    // The blank after the comma stays in the name " s".
    QTest::newRow("named delimiter") << QByteArray("Time, s\r\n0,5\r\n") << commaNamed
        << Columns{{"Time", "0"}, {" s", "5"}};
    // Once the comma is named as the decimal separator, 1.5 is no number and its point is not
    // turned into a comma.
    QTest::newRow("named decimal comma keeps points") << QByteArray("A;B\r\n1.5;2\r\n") << commaDecimal
        << Columns{{"A", "1.5"}, {"B", "2"}};
}

void DelimitedTextTest::namedOptions()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ReadOptions, options);
    QFETCH(Columns, cells);

    const QString path = m_folder.write(QStringLiteral("named%1.csv").arg(++m_files), bytes);
    QString error;
    const std::optional<delimited::DelimitedTable> read = delimited::readDelimitedFile(path, options, &error);
    QVERIFY2(read, qPrintable(error));
    compareCells(read->table, cells);
}

void DelimitedTextTest::failuresNameFileLineAndField_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    QTest::newRow("quoted field never closed") << QByteArray("A;B\r\n1;\"open\r\nstill open\r\n")
        << "File \"{path}\", line 2, field 2: the quoted field has no closing quote.";
    QTest::newRow("text after a closing quote") << QByteArray("A;B\r\n1;\"x\"y\r\n")
        << "File \"{path}\", line 2, field 2: text follows the closing quote of a quoted field.";
    QTest::newRow("text after a quote that closes on a later line") << QByteArray("A;B\r\n\"x\r\ny\"z;1\r\n")
        << "File \"{path}\", line 3, field 1: text follows the closing quote of a quoted field.";
}

void DelimitedTextTest::failuresNameFileLineAndField()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    const QString path = m_folder.write(QStringLiteral("bad%1.csv").arg(++m_files), bytes);
    QString error;
    QVERIFY(!delimited::readDelimitedFile(path, ReadOptions(), &error));
    QCOMPARE(error, message.replace(QStringLiteral("{path}"), path));
}

void DelimitedTextTest::missingFileNamesFile()
{
    const QString path = m_folder.filePath(QStringLiteral("gone.csv"));
    QString error;
    QVERIFY(!delimited::readDelimitedFile(path, ReadOptions(), &error));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(path)), qPrintable(error));
}

void DelimitedTextTest::writes_data()
{
    QTest::addColumn<Columns>("cells");
    QTest::addColumn<CsvStyle>("style");
    QTest::addColumn<QByteArray>("bytes");

    // One table serves both styles and needs quotes in different places. With semicolons "a;b" is
    // quoted and "Time, s" is not; with commas it is the other way round, and 0,5 is written as
    // 0.5. Quotes inside a cell are doubled in both styles.
    const Columns table{{"Time, s", "0", "0,5"}, {"U", "-1,25", "2E-5"}, {"Note", "say \"hi\"", "a;b"}};
    QTest::newRow("semicolon and decimal comma") << table << CsvStyle::DecimalComma
        << QByteArray("Time, s;U;Note\r\n0;-1,25;\"say \"\"hi\"\"\"\r\n0,5;2E-5;\"a;b\"\r\n");
    QTest::newRow("comma and decimal point") << table << CsvStyle::DecimalPoint
        << QByteArray("\"Time, s\",U,Note\r\n0,-1.25,\"say \"\"hi\"\"\"\r\n0.5,2E-5,a;b\r\n");
    // Each line gets as many fields as there are columns, so column B, which has only a name,
    // still adds a semicolon to every row. 1.5 is not a number with a decimal comma and is written
    // unchanged.
    QTest::newRow("short columns give empty fields; a text keeps its point")
        << Columns{{"A", "1.5", "x"}, {"B"}} << CsvStyle::DecimalComma << QByteArray("A;B\r\n1.5;\r\nx;\r\n");
    // The break inside the cell stays a lone LF between quotes, while the rows themselves end with
    // CR LF.
    QTest::newRow("line break in a cell is quoted") << Columns{{"A", "two\nlines"}} << CsvStyle::DecimalPoint
        << QByteArray("A\r\n\"two\nlines\"\r\n");
    // A table without cells gives no header line and no line break, only a file of zero bytes.
    QTest::newRow("empty table: empty file") << Columns{} << CsvStyle::DecimalComma << QByteArray();
    QTest::newRow("names alone: one line") << Columns{{"A"}, {"B"}} << CsvStyle::DecimalComma
        << QByteArray("A;B\r\n");
    // Columns of a data base whose values have decimal points: each "1.25"
    // a column of its own beside the long ones, which end at other rows.
    QTest::newRow("columns ending at different rows give empty fields")
        << Columns{{"A", "1", "2", "3"}, {"1.25"}, {"C", "", "x"}, {"D", "4"}} << CsvStyle::DecimalComma
        << QByteArray("A;1.25;C;D\r\n1;;;4\r\n2;;x;\r\n3;;;\r\n");
    QTest::newRow("Windows-1251 names over numbers")
        << Columns{{QStringLiteral("Время"), "0"}, {"U", "1,5"}} << CsvStyle::DecimalPoint
        << QByteArray("\xC2\xF0\xE5\xEC\xFF,U\r\n0,1.5\r\n");
    QTest::newRow("Windows-1251 text below the names")
        << Columns{{"A", QStringLiteral("да")}} << CsvStyle::DecimalComma << QByteArray("A\r\n\xE4\xE0\r\n");
    // One character without a Windows-1251 byte switches the whole file to UTF-8, and the
    // byte-order mark in front tells a reader so.
    QTest::newRow("UTF-8 names when a name does not fit Windows-1251")
        << Columns{{QStringLiteral("\u00FC"), "1"}} << CsvStyle::DecimalComma
        << QByteArray("\xEF\xBB\xBF\xC3\xBC\r\n1\r\n");
    // The character that does not fit comes after the header, yet the mark must stand before it.
    // The encoding therefore depends on all the cells, not only on the names. The literal is split
    // because the A would otherwise be read as a digit of the escape \xBF.
    QTest::newRow("UTF-8 file when a text below does not fit Windows-1251")
        << Columns{{"A", QStringLiteral("\u00FC")}} << CsvStyle::DecimalComma
        << QByteArray("\xEF\xBB\xBF" "A\r\n\xC3\xBC\r\n");
}

void DelimitedTextTest::writes()
{
    QFETCH(Columns, cells);
    QFETCH(CsvStyle, style);
    QFETCH(QByteArray, bytes);

    const QString path = m_folder.filePath(QStringLiteral("written%1.csv").arg(++m_files));
    QString error;
    QVERIFY2(delimited::writeDelimited(tableOf(cells), style, path, &error), qPrintable(error));
    QCOMPARE(readTestFile(path), bytes);
}

void DelimitedTextTest::writtenTableReadsBackCellForCell_data()
{
    QTest::addColumn<CsvStyle>("style");
    QTest::newRow("semicolon and decimal comma") << CsvStyle::DecimalComma;
    QTest::newRow("comma and decimal point") << CsvStyle::DecimalPoint;
}

// The reader gets default options and is not told the style, so it must find the delimiter, the
// decimal separator and the encoding again from the written bytes.
void DelimitedTextTest::writtenTableReadsBackCellForCell()
{
    QFETCH(CsvStyle, style);

    // Each style finds its own delimiter inside a cell: "U; V" for the semicolon, "a,b" and the
    // first name for the comma. The empty cell, the line break, the quotes and the outer blanks
    // must come back unchanged, and with DecimalPoint 0,5 travels as 0.5 and returns as 0,5.
    const Columns cells{{QStringLiteral("Время, с"), "0", "0,5", "1", "1,5"},
                        {"U; V", "-1,25", "3E-7", "", "12"},
                        {"\"quoted\"", "a,b", "line\nbreak", " blanks ", "x"}};
    const QString path = m_folder.filePath(QStringLiteral("roundtrip%1.csv").arg(++m_files));
    QString error;
    QVERIFY2(delimited::writeDelimited(tableOf(cells), style, path, &error), qPrintable(error));
    const std::optional<delimited::DelimitedTable> read = delimited::readDelimitedFile(path, ReadOptions(), &error);
    QVERIFY2(read, qPrintable(error));
    compareCells(read->table, cells);
}

// Starts the tests with a QCoreApplication, so no display is needed. The .moc file is included
// below because the Q_OBJECT class is defined in a .cpp file and not in a header.
QTEST_GUILESS_MAIN(DelimitedTextTest)
#include "tst_delimitedtext.moc"
