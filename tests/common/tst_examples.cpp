/*
 * Loads the shipped example files with the suite's own readers and checks what comes back. The
 * measurements go through LoadDataBase and then column by column through CM; a second test sends
 * the loaded table through SaveDataBase and compares bytes. The signal goes through LoadTextColumn
 * and CM. Each test loads its file anew, so the tests share no state and can run in any order.
 */
#include "columnextract.h"
#include "database.h"
#include "numberformat.h"

#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>

// The example files the suite ships must be files the suite itself reads and
// would write byte for byte.
class ExamplesTest : public QObject
{
    Q_OBJECT
private slots:
    void measurementsLoad();
    void measurementsAreWhatTheSuiteWrites();
    void signalLoads();
};

namespace {

// QFINDTESTDATA resolves the relative path and gives an empty string when it finds no such file,
// which the loading tests check first.
QString example(const char *name)
{
    return QFINDTESTDATA(QStringLiteral("../../examples/") + QLatin1String(name));
}

} // namespace

void ExamplesTest::measurementsLoad()
{
    const QString path = example("measurements.tsdb");
    QVERIFY(!path.isEmpty());
    QString error;
    const std::optional<Table> table = LoadDataBase(path, &error);
    QVERIFY2(table, qPrintable(error));

    const QStringList names{"Time, s", "Напряжение, В", "Ток, мА", "Температура, °C", "Pressure, kPa"};
    QCOMPARE(table->columnCount(), size_t(names.size()));
    // One name row plus 4000 values: cell row 0 holds the name, so samples[r - 1] belongs to cell
    // row r.
    QCOMPARE(table->rowCount(), size_t(4001));
    for (qsizetype c = 0; c < names.size(); ++c) {
        QCOMPARE(table->cell(size_t(c), 0), names[c]);
        const ColumnExtraction column = CM(*table, c);
        QVERIFY2(column.status == ColumnExtraction::Status::Ok, qPrintable(column.message));
        QCOMPARE(column.samples.size(), size_t(4000));
        // Every value is already in the general format the suite writes.
        for (size_t r = 1; r <= column.samples.size(); ++r)
            QCOMPARE(numberformat::format(column.samples[r - 1]), table->cell(size_t(c), r));
    }
    QCOMPARE(CM(*table, 0).samples[1], 0.5); // half a second apart
}

void ExamplesTest::measurementsAreWhatTheSuiteWrites()
{
    // Windows-1251, CR LF, counts first: saving the loaded table gives the file back.
    const QString path = example("measurements.tsdb");
    QString error;
    const std::optional<Table> table = LoadDataBase(path, &error);
    QVERIFY2(table, qPrintable(error));
    // The directory and the copy in it are removed when dir goes out of scope, also after a failed
    // check.
    QTemporaryDir dir;
    const QString copy = dir.filePath("copy.tsdb");
    QVERIFY2(SaveDataBase(*table, copy, &error), qPrintable(error));
    QVERIFY(readTestFile(copy) == readTestFile(path));
}

void ExamplesTest::signalLoads()
{
    const QString path = example("signal.txt");
    QVERIFY(!path.isEmpty());
    QString error;
    const std::optional<Table> table = LoadTextColumn(path, &error);
    QVERIFY2(table, qPrintable(error));
    QCOMPARE(table->cell(0, 0), QStringLiteral("Vibration, mm/s"));
    const ColumnExtraction column = CM(*table, 0);
    QVERIFY2(column.status == ColumnExtraction::Status::Ok, qPrintable(column.message));
    // Every row below the name must become a sample; a dropped one would make the counts differ.
    QCOMPARE(column.samples.size(), table->rowCount() - 1);
    QVERIFY(column.samples.size() >= 1000);
}

QTEST_GUILESS_MAIN(ExamplesTest)
#include "tst_examples.moc"
