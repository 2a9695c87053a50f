#include "bodycolumns.h"

#include "cp1251.h"
#include "database.h"
#include "numberformat.h"
#include "testfiles.h"
#include "threadcounts.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using Cells = std::vector<std::vector<std::string>>; // column by column from row 0

namespace {

// The cell rule read one line at a time, as the data base reader once did:
// CR, LF and CR LF end a line, no empty line after a final break, and each
// line that is not a number starts a column, except the first, which always
// does.
Cells lineByLine(const QByteArray &text, bool windows1251)
{
    Cells columns;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        qsizetype j = i;
        while (j < n && text[j] != '\r' && text[j] != '\n')
            ++j;
        std::string line(text.constData() + i, size_t(j - i));
        if (windows1251) {
            std::string decoded;
            cp1251::decodeAppend(line, decoded);
            line = decoded;
        }
        if (columns.empty() || !numberformat::isNumber(line))
            columns.emplace_back();
        columns.back().push_back(line);
        if (j == n)
            break;
        i = j + 1;
        if (text[j] == '\r' && i < n && text[i] == '\n')
            ++i;
    }
    return columns;
}

Cells cellsOf(const std::vector<Table::ColumnCells> &columns)
{
    Cells cells;
    for (const Table::ColumnCells &column : columns) {
        cells.emplace_back();
        for (size_t r = 0; r < column.ends.size(); ++r) {
            const uint32_t begin = r == 0 ? 0 : column.ends[r - 1];
            cells.back().emplace_back(column.bytes.data() + begin, column.ends[r] - begin);
        }
    }
    return cells;
}

Cells cellsOf(const Table &table)
{
    Cells cells(table.storedColumns());
    for (size_t c = 0; c < table.storedColumns(); ++c) {
        for (size_t r = 0; r < table.storedRows(c); ++r)
            cells[c].emplace_back(table.cellUtf8(c, r));
    }
    return cells;
}

// Numbers and names with every kind of line end, empty lines among them.
QByteArray mixedBody(int lines, quint32 seed)
{
    QRandomGenerator random(seed);
    const char *const breaks[] = {"\r\n", "\n", "\r"};
    const char *const names[] = {"U", "", "Ток", "1.5", " ", "n/a"};
    QByteArray text;
    for (int i = 0; i < lines; ++i) {
        if (random.bounded(8) == 0)
            text += names[random.bounded(6)];
        else
            text += numberformat::format(random.generateDouble() * 2000 - 1000).toUtf8();
        text += breaks[random.bounded(3)];
    }
    return text;
}

} // namespace

class BodyColumnsTest : public QObject
{
    Q_OBJECT
private slots:
    void sameAsLineByLine_data();
    void sameAsLineByLine();
    void windows1251LinesBecomeUtf8();
    void loadIsTheSameForAnyThreadCount();
    void overLongLineIsTheFirstFailureInOrder();

private:
    FixtureFolder m_folder;
};

void BodyColumnsTest::sameAsLineByLine_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("empty body") << QByteArray();
    QTest::newRow("one number, no break") << QByteArray("1,5");
    QTest::newRow("first line a number still starts the first column") << QByteArray("7\r\n8\r\nB\r\n9\r\n");
    QTest::newRow("names and values, CR LF") << QByteArray("A\r\n1\r\n2\r\nB\r\n3\r\n");
    QTest::newRow("final break adds no line") << QByteArray("A\n1\n");
    QTest::newRow("only breaks") << QByteArray("\r\n\n\r\r\n");
    QTest::newRow("CR LF and CR runs") << QByteArray("A\r\r\n\r\n1\r\r\r\n2\n\r");
    QTest::newRow("empty lines start unnamed columns") << QByteArray("A\r\n1\r\n\r\n2\r\n\r\n\r\n3");
    QTest::newRow("decimal point starts a column") << QByteArray("A\r\n1\r\n1.5\r\n2\r\n");
    QTest::newRow("line longer than a piece") << (QByteArray("A\r\n") + QByteArray(300, 'x') + "\r\n1\r\n");
    QTest::newRow("mixed, 2,000 lines") << mixedBody(2000, 19);
    QTest::newRow("mixed, 5,000 lines") << mixedBody(5000, 20);
}

// Pieces of one byte put a piece edge at every place a line can break: in a
// CR LF, between two breaks, inside a name.
void BodyColumnsTest::sameAsLineByLine()
{
    QFETCH(QByteArray, text);

    const Cells expected = lineByLine(text, false);
    const std::string_view view(text.constData(), size_t(text.size()));
    for (const size_t pieceBytes : {size_t(1), size_t(2), size_t(3), size_t(64), size_t(1000), kBodyPieceBytes}) {
        for (const int threads : kThreadCounts) {
            const BodyColumns read = withThreads(threads, [&] { return readBodyColumns(view, false, pieceBytes); });
            QVERIFY(read.withinLimits);
            QVERIFY2(cellsOf(read.columns) == expected,
                     qPrintable(QStringLiteral("pieces of %1 bytes, %2 threads").arg(pieceBytes).arg(threads)));
        }
    }
}

void BodyColumnsTest::windows1251LinesBecomeUtf8()
{
    // "Ток, мА", "Напряжение" and a euro sign between values, CR LF and LF.
    const QByteArray text("\xD2\xEE\xEA, \xEC\xC0\r\n1\r\n2\n\xCD\xE0\xEF\xF0\xFF\xE6\xE5\xED\xE8\xE5\r\n3\r\n\x88\n4");
    const Cells expected = lineByLine(text, true);
    QCOMPARE(expected.size(), size_t(3));
    QCOMPARE(expected[0][0], std::string("Ток, мА"));
    for (const size_t pieceBytes : {size_t(1), size_t(5), kBodyPieceBytes}) {
        for (const int threads : kThreadCounts) {
            const BodyColumns read = withThreads(threads, [&] {
                return readBodyColumns(std::string_view(text.constData(), size_t(text.size())), true, pieceBytes);
            });
            QVERIFY(cellsOf(read.columns) == expected);
        }
    }
}

// A file of several pieces of the real size, through the reader's front door.
void BodyColumnsTest::loadIsTheSameForAnyThreadCount()
{
    const QByteArray body = mixedBody(600000, 7);
    QVERIFY(size_t(body.size()) > 4 * kBodyPieceBytes);
    const QString path = m_folder.write(QStringLiteral("pieces.tsdb"), "3\r\n100\r\n" + body);
    const Cells expected = lineByLine(body, false);
    for (const int threads : kThreadCounts) {
        QString error;
        const std::optional<Table> table = withThreads(threads, [&] { return LoadDataBase(path, &error); });
        QVERIFY2(table, qPrintable(error));
        QVERIFY2(cellsOf(*table) == expected, qPrintable(QStringLiteral("%1 threads").arg(threads)));
    }
}

// A line too long in a later piece: the message names it as reading the
// lines in order would, whichever piece a thread reaches first.
void BodyColumnsTest::overLongLineIsTheFirstFailureInOrder()
{
    const QByteArray start = "2\r\n3\r\n" + mixedBody(300000, 3);
    size_t lines = 2;
    for (const std::vector<std::string> &column : lineByLine(start.mid(6), false))
        lines += column.size();
    // A sparse file: the huge line's size without writing it.
    const QString path = m_folder.filePath(QStringLiteral("long line.tsdb"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(start) == start.size());
    QVERIFY(file.resize(start.size() + qint64(textfile::kMaxLineBytes) + 1));
    QVERIFY(file.seek(file.size()));
    QVERIFY(file.write("\r\n1\r\n") == 5);
    file.close();

    const QString expected = QStringLiteral("File \"%1\", line %2 is longer than %3 bytes.")
                                 .arg(path).arg(lines + 1).arg(textfile::kMaxLineBytes);
    for (const int threads : kThreadCounts) {
        QString error;
        QVERIFY(!withThreads(threads, [&] { return LoadDataBase(path, &error); }));
        QCOMPARE(error, expected);
    }
}

QTEST_GUILESS_MAIN(BodyColumnsTest)
#include "tst_bodycolumns.moc"
