#include "conversion.h"
#include "threadcounts.h"
#include "tvl.h"

#include <QRandomGenerator>
#include <QTest>

// "Convert" cleans the cells in pieces of a column's rows on every core:
// the table is the same for any number of threads, and the same as setting
// each kept cell in turn makes it.

namespace {

// The clean-up one cell at a time, as the converter once did it.
Table cleanedOneByOne(const Table &table)
{
    Table cleaned;
    cleaned.resize(table.columnCount(), table.rowCount());
    std::string text;
    for (size_t c = 0; c < table.storedColumns(); ++c) {
        for (size_t r = 0; r < table.storedRows(c); ++r) {
            std::string cell(table.cellUtf8(c, r));
            if (cell.empty())
                continue;
            for (char &ch : cell) {
                if (ch == '\r' || ch == '\n')
                    ch = ' ';
            }
            tvl::CleanNumberText(cell, text);
            if (!text.empty())
                cleaned.setCell(c, r, text);
            else if (r == 0)
                cleaned.setCell(c, r, cell);
        }
    }
    return cleaned;
}

void compareTables(const Table &actual, const Table &expected)
{
    QCOMPARE(actual.columnCount(), expected.columnCount());
    QCOMPARE(actual.rowCount(), expected.rowCount());
    QCOMPARE(actual.storedColumns(), expected.storedColumns());
    for (size_t c = 0; c < expected.storedColumns(); ++c) {
        QCOMPARE(actual.storedRows(c), expected.storedRows(c));
        for (size_t r = 0; r < expected.storedRows(c); ++r)
            QVERIFY2(actual.cellUtf8(c, r) == expected.cellUtf8(c, r), qPrintable(QStringLiteral("cell (%1, %2)").arg(c).arg(r)));
    }
}

// Columns of several pieces: numbers with points and blanks, line breaks,
// cells that clean to nothing (also at a column's end, so that its stored
// rows shrink), a name of blanks, a column of blanks alone in the middle,
// and one at the end.
Table messyTable()
{
    QRandomGenerator random(3);
    Table table;
    table.resize(7, 200010);
    const char *const names[] = {"U, V", " ", "I.max", "\t \t", "T", "x", " "};
    for (size_t c = 0; c < 6; ++c) {
        table.setCell(c, 0, std::string_view(names[c]));
        const size_t rows = c == 3 ? 1000 : 140000 + 9000 * c;
        for (size_t r = 1; r < rows; ++r) {
            const quint32 kind = random.bounded(200);
            std::string cell;
            if (c == 3 || kind == 0)
                cell = " \t ";
            else if (kind == 1)
                cell = "1 000.5\r\n";
            else if (kind == 2)
                continue;
            else
                cell = std::to_string(random.bounded(100000)) + "." + std::to_string(random.bounded(1000));
            table.setCell(c, r, cell);
        }
        table.setCell(c, rows, std::string_view("  "));
    }
    table.setCell(6, 5, std::string_view(" "));
    return table;
}

} // namespace

class ConversionThreadsTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanUpIsTheSameForAnyThreadCount();
};

void ConversionThreadsTest::cleanUpIsTheSameForAnyThreadCount()
{
    const Table table = messyTable();
    const Table expected = cleanedOneByOne(table);
    QCOMPARE(expected.storedColumns(), size_t(6)); // the last column cleans to nothing
    for (const int threads : kThreadCounts) {
        const Table cleaned = withThreads(threads, [&] { return cleanedForDataBase(table); });
        compareTables(cleaned, expected);
    }
}

QTEST_GUILESS_MAIN(ConversionThreadsTest)
#include "tst_conversionthreads.moc"
