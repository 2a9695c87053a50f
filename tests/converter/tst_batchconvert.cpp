#include "batchconvert.h"

#include "database.h"
#include "spreadsheet.h"
#include "textfile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

class BatchConvertTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void converts_data();
    void converts();
    void failures_data();
    void failures();
    void runsWithoutDisplay();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

struct Run
{
    int exitCode;
    QString out;
    QString err;
};

static Run runBatch(const QStringList &arguments)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int code = runBatchConvert(arguments, outStream, errStream);
    outStream.flush();
    errStream.flush();
    return {code, out, err};
}

void BatchConvertTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    Table sheet;
    sheet.setCell(0, 0, QStringLiteral("Time, s"));
    sheet.setCell(0, 1, QStringLiteral("0.5"));
    sheet.setCell(1, 0, QStringLiteral("U"));
    sheet.setCell(1, 1, QStringLiteral("2,5"));
    QString error;
    QVERIFY2(GridToExcel(sheet, path("book.xlsx"), &error), qPrintable(error));
    QFile::copy(path("book.xlsx"), path("book named as text.txt"));
    QVERIFY(textfile::writeLines(path("table.TSDB"), {"2", "2", "Time", "0", "U", "1,5"}, &error));
    QVERIFY(textfile::writeLines(path("column.txt"), {"Signal", "0,5", "1,25"}, &error));
    QVERIFY(textfile::writeLines(path("notes.md"), {"# Notes"}, &error));
}

void BatchConvertTest::converts_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("dataBaseLines"); // for a data base target; empty for a workbook
    QTest::addColumn<QString>("cellB1");            // for a workbook target

    // The workbook's grid has two rows more than its used range; the
    // clean-up removes blanks and turns points into commas.
    QTest::newRow("workbook to data base") << "tsdb" << "book.xlsx" << "out" << "out.tsdb"
                                           << QStringList{"2", "4", "Time,s", "0,5", "U", "2,5"} << QString();
    QTest::newRow("name ending in .TSDB used as given") << "tsdb" << "book.xlsx" << "given.TSDB" << "given.TSDB"
                                                       << QStringList{"2", "4", "Time,s", "0,5", "U", "2,5"} << QString();
    QTest::newRow("workbook found by content, not name") << "tsdb" << "book named as text.txt" << "bytext"
                                                         << "bytext.tsdb"
                                                         << QStringList{"2", "4", "Time,s", "0,5", "U", "2,5"}
                                                         << QString();
    QTest::newRow("data base to workbook") << "xlsx" << "table.TSDB" << "fromdb" << "fromdb.xlsx" << QStringList()
                                           << "U";
    QTest::newRow(".xls name becomes .xlsx") << "xlsx" << "table.TSDB" << "old.xls" << "old.xlsx" << QStringList()
                                             << "U";
    QTest::newRow("text column to workbook") << "xlsx" << "column.txt" << "col.xlsx" << "col.xlsx" << QStringList()
                                             << "";
}

void BatchConvertTest::converts()
{
    QFETCH(QString, format);
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QString, written);
    QFETCH(QStringList, dataBaseLines);
    QFETCH(QString, cellB1);

    const Run run = runBatch({"--to", format, path(input), path(output)});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.out, path(written) + '\n');
    QVERIFY(run.err.isEmpty());
    QString error;
    if (format == "tsdb") {
        QCOMPARE(textfile::readLines(path(written), &error), dataBaseLines);
        return;
    }
    const std::optional<Table> book = ExcelToGrid(path(written), &error);
    QVERIFY2(book, qPrintable(error));
    QCOMPARE(book->cell(1, 0), cellB1);
}

void BatchConvertTest::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("no file names") << QStringList{"--to", "tsdb"} << 2 << "Usage: TARVELO_converter --to tsdb|xlsx";
    QTest::newRow("unknown format") << QStringList{"--to", "csv", path("book.xlsx"), path("x")} << 2 << "Usage:";
    QTest::newRow("one argument too many") << QStringList{"--to", "xlsx", "a", "b", "c"} << 2 << "Usage:";
    QTest::newRow("missing input") << QStringList{"--to", "xlsx", path("gone.tsdb"), path("x")} << 1
                                   << "Cannot open file \"" + path("gone.tsdb") + "\"";
    QTest::newRow("missing input of no known kind") << QStringList{"--to", "xlsx", path("gone.md"), path("x")} << 1
                                                    << "File \"" + path("gone.md") + "\" does not exist.";
    QTest::newRow("input of no known kind") << QStringList{"--to", "xlsx", path("notes.md"), path("x")} << 1
                                            << "\"" + path("notes.md") + "\" is not a workbook, data base (.tsdb) or text (.txt) file.";
    QTest::newRow("unwritable output") << QStringList{"--to", "xlsx", path("table.TSDB"), path("no dir/x")} << 1
                                       << "Converting failed: Cannot save file \"" + path("no dir/x.xlsx") + "\"";
}

void BatchConvertTest::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    const Run run = runBatch(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

void BatchConvertTest::runsWithoutDisplay()
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(CONVERTER_PROGRAM), {"--to", "tsdb", path("column.txt"), path("program")});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardOutput()), path("program.tsdb") + '\n');
    QString error;
    QCOMPARE(textfile::readLines(path("program.tsdb"), &error), (QStringList{"1", "3", "Signal", "0,5", "1,25"}));

    program.start(QStringLiteral(CONVERTER_PROGRAM), {"--to", "tsdb", path("gone.xlsx"), path("x")});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(!program.readAllStandardError().isEmpty());
}

QTEST_GUILESS_MAIN(BatchConvertTest)
#include "tst_batchconvert.moc"
