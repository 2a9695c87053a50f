#include "cp1251.h"
#include "database.h"
#include "numberformat.h"
#include "numberlines.h"
#include "testfiles.h"
#include "threadcounts.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <cmath>

// The writers format their lines in pieces on every core: the file is the
// same bytes for any number of threads, and the same as writing the lines
// one after another gives.

namespace {

// Three columns of 150,000 rows (several pieces each, the last one short),
// with what the writer must keep or change: empty cells, a cell of blanks,
// line breaks inside a cell, a name in Cyrillic.
Table mixedTable()
{
    QRandomGenerator random(5);
    Table table;
    const char *const names[] = {"Time, s", " ", "Ток, мА"};
    for (size_t c = 0; c < 3; ++c) {
        table.setCell(c, 0, std::string_view(names[c]));
        for (size_t r = 1; r < 150000 - 7 * c; ++r) {
            const quint32 kind = random.bounded(1000);
            if (kind == 0)
                continue; // an empty cell: no line
            if (kind == 1)
                table.setCell(c, r, std::string_view("two\r\nlines\n"));
            else if (kind == 2)
                table.setCell(c, r, std::string_view("  "));
            else
                table.setCell(c, r, numberformat::format(random.generateDouble() * 100 - 50));
        }
    }
    return table;
}

// The data base lines written one cell at a time.
QByteArray oneLineAtATime(const Table &table)
{
    QByteArray utf8 = QByteArray::number(qulonglong(table.columnCount())) + "\r\n"
                    + QByteArray::number(qulonglong(table.rowCount())) + "\r\n";
    for (size_t c = 0; c < table.storedColumns(); ++c) {
        for (size_t r = 0; r < table.storedRows(c); ++r) {
            QByteArray cell(table.cellUtf8(c, r).data(), qsizetype(table.cellUtf8(c, r).size()));
            if (cell.isEmpty())
                continue;
            cell.replace('\r', ' ').replace('\n', ' ');
            utf8 += cell + "\r\n";
        }
    }
    return utf8;
}

} // namespace

class WriterThreadsTest : public QObject
{
    Q_OBJECT
private slots:
    void dataBaseIsTheSameForAnyThreadCount();
    void numberLinesAreTheSameForAnyThreadCount();
    void computedNumberLinesAreTheHeldOnes();

private:
    FixtureFolder m_folder;
};

void WriterThreadsTest::dataBaseIsTheSameForAnyThreadCount()
{
    const Table table = mixedTable();
    // The Cyrillic name makes the whole file Windows-1251.
    const QByteArray expected = cp1251::encode(QString::fromUtf8(oneLineAtATime(table)));
    for (const int threads : kThreadCounts) {
        const QString path = m_folder.filePath(QStringLiteral("%1 threads.tsdb").arg(threads));
        QString error;
        QVERIFY2(withThreads(threads, [&] { return SaveDataBase(table, path, &error); }), qPrintable(error));
        QVERIFY2(readTestFile(path) == expected, qPrintable(QStringLiteral("%1 threads").arg(threads)));
    }
}

void WriterThreadsTest::numberLinesAreTheSameForAnyThreadCount()
{
    // More values than one round of blocks (64 x 32,768), the last block short.
    std::vector<double> values(2200001);
    QRandomGenerator random(8);
    for (double &value : values)
        value = (random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(40) - 20);
    std::string expected;
    char text[numberformat::kMaxFormattedLength];
    for (const double value : values)
        expected.append(text, size_t(numberformat::formatTo(text, value))).append("\r\n");

    for (const int threads : kThreadCounts) {
        std::string written;
        size_t writes = 0;
        QVERIFY(withThreads(threads, [&] {
            return numberformat::writeNumberLines(values, [&](std::string_view lines) {
                written.append(lines);
                ++writes;
                return true;
            });
        }));
        QVERIFY2(written == expected, qPrintable(QStringLiteral("%1 threads").arg(threads)));
        QCOMPARE(writes, size_t(68)); // a block at a time: the same pieces for every count
    }
    // A refused block stops the writing.
    size_t writes = 0;
    QVERIFY(!numberformat::writeNumberLines(values, [&](std::string_view) { return ++writes < 3; }));
    QCOMPARE(writes, size_t(3));
}

// Values computed a block at a time are written as the same values held
// would be, over several rounds of blocks while the round before is written;
// a block that cannot be computed stops the writing there.
void WriterThreadsTest::computedNumberLinesAreTheHeldOnes()
{
    const auto valueAt = [](size_t i) { return std::sin(double(i) * 0.001) * 1e3 + double(i) * 1e-7; };
    std::vector<double> values(4500001);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = valueAt(i);
    std::string expected;
    QVERIFY(numberformat::writeNumberLines(values, [&](std::string_view lines) {
        expected.append(lines);
        return true;
    }));
    const auto compute = [&](size_t first, std::span<double> out, std::span<double> work) {
        for (size_t i = 0; i < out.size(); ++i) {
            work[i] = double(first + i); // the room for work is the caller's own
            out[i] = valueAt(size_t(work[i]));
        }
        return true;
    };
    for (const int threads : kThreadCounts) {
        std::string written;
        QVERIFY(withThreads(threads, [&] {
            return numberformat::writeComputedNumberLines(values.size(), compute, [&](std::string_view lines) {
                written.append(lines);
                return true;
            });
        }));
        QVERIFY2(written == expected, qPrintable(QStringLiteral("%1 threads").arg(threads)));
    }

    // The block of value 3,000,000 (in the second round) fails.
    constexpr size_t kFailing = 3000000;
    std::string written;
    QVERIFY(!numberformat::writeComputedNumberLines(values.size(), [&](size_t first, std::span<double> out,
                                                                       std::span<double> work) {
        return !(first <= kFailing && kFailing < first + out.size()) && compute(first, out, work);
    }, [&](std::string_view lines) {
        written.append(lines);
        return true;
    }));
    QVERIFY(written.size() < expected.size());
    QVERIFY(expected.compare(0, written.size(), written) == 0);
    const size_t linesWritten = size_t(std::count(written.begin(), written.end(), '\n'));
    QVERIFY(linesWritten <= kFailing);
}

QTEST_GUILESS_MAIN(WriterThreadsTest)
#include "tst_writerthreads.moc"
