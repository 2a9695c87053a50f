/*
 * Runs the converter's command line inside the test process and checks the exit code, the two
 * output texts and the files it writes. Sample files are made once in a temporary folder that the
 * tests share; data tables give names relative to it, and a helper turns each run into one value
 * to check. Two large tests cap memory with a scoped allocation limit, and another compares the
 * files written with different thread counts. The last test starts the built program as a separate
 * process, to cover what an in-process call can't show.
 */
#include "batchconvert.h"

#include "database.h"
#include "failingallocation.h"
#include "parallelfor.h"
#include "spreadsheet.h"
#include "testfiles.h"
#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

// Qt Test calls the private slots in the order they are declared, with initTestCase once before
// the rest, so the shared files exist by the time a test needs them. A slot named like a test with
// _data added fills that test's table, and the test then runs once for each row.
class BatchConvertTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void converts_data();
    void converts();
    void convertsToCsv_data();
    void convertsToCsv();
    void csvThroughDataBaseAndBack_data();
    void csvThroughDataBaseAndBack();
    void csvInput_data();
    void csvInput();
    void failures_data();
    void failures();
    void sameFileForAnyThreadCount_data();
    void sameFileForAnyThreadCount();
    void csvOfPointValuedDataBaseIsWrittenAsFormatted();
    void outOfMemoryFailsAndKeepsTarget_data();
    void outOfMemoryFailsAndKeepsTarget();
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

// Calls runBatchConvert directly, with strings in place of the standard streams, so tests can
// inspect its messages and also limit memory around the call.
static Run runBatch(const QStringList &arguments)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int code = runBatchConvert(arguments, outStream, errStream);
    // The streams are flushed before the strings are copied into the result, so that no text still
    // held in a stream's buffer is absent from it.
    outStream.flush();
    errStream.flush();
    return {code, out, err};
}

void BatchConvertTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Cells are addressed as column, then row: column 0 holds "Time, s" and 0.5, column 1 holds U
    // and 2,5. The blank in the name and the mix of decimal point and comma give the data base
    // clean-up and the CSV styles something to change.
    Table sheet;
    sheet.setCell(0, 0, QStringLiteral("Time, s"));
    sheet.setCell(0, 1, QStringLiteral("0.5"));
    sheet.setCell(1, 0, QStringLiteral("U"));
    sheet.setCell(1, 1, QStringLiteral("2,5"));
    QString error;
    QVERIFY2(GridToExcel(sheet, path("book.xlsx"), &error), qPrintable(error));
    QFile::copy(path("book.xlsx"), path("book named as text.txt"));
    // A data base file has one item a line: the number of columns, the number of rows with the
    // name counted, then each column's name followed by its values. Here that is 2 columns of 2
    // rows, Time with 0 and U with 1,5.
    QVERIFY(textfile::writeLines(path("table.TSDB"), {"2", "2", "Time", "0", "U", "1,5"}, &error));
    QVERIFY(textfile::writeLines(path("column.txt"), {"Signal", "0,5", "1,25"}, &error));
    QVERIFY(textfile::writeLines(path("notes.md"), {"# Notes"}, &error));
    QVERIFY(textfile::writeLines(path("logger.csv"), {"Logger X", "Time;U", "s;V", "0;1.5", "0.5;2"}, &error));
}

void BatchConvertTest::convertsToCsv_data()
{
    QTest::addColumn<QStringList>("style"); // the options between the format and the files
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("bytes");

    // The output name out gets .csv added, point.tsdb has its extension replaced, and named.csv is
    // used as it is. Comma style means the decimal comma, with semicolons between the fields;
    // point style separates them with commas, which is why the workbook's "Time, s" needs quotes
    // there.
    QTest::newRow("data base, semicolon and decimal comma by default") << QStringList() << "table.TSDB" << "out"
        << "out.csv" << QByteArray("Time;U\r\n0;1,5\r\n");
    QTest::newRow("named comma style") << QStringList{"--csv-style", "comma"} << "table.TSDB" << "named.csv"
        << "named.csv" << QByteArray("Time;U\r\n0;1,5\r\n");
    QTest::newRow("point style") << QStringList{"--csv-style", "point"} << "table.TSDB" << "point.tsdb"
        << "point.csv" << QByteArray("Time,U\r\n0,1.5\r\n");
    // The cells as they are, without the data base clean-up; the workbook's
    // two empty rows below its range are not written.
    QTest::newRow("workbook, point style quotes a name with a comma") << QStringList{"--csv-style", "point"}
        << "book.xlsx" << "book" << "book.csv" << QByteArray("\"Time, s\",U\r\n0.5,2.5\r\n");
}

void BatchConvertTest::convertsToCsv()
{
    QFETCH(QStringList, style);
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QString, written);
    QFETCH(QByteArray, bytes);

    const Run run = runBatch(QStringList{"--to", "csv"} + style + QStringList{path(input), path(output)});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.out, path(written) + '\n');
    QVERIFY(run.err.isEmpty());
    // Whole bytes are compared, so the line ends, the quotes and a missing or extra row at the end
    // all count.
    QCOMPARE(readTestFile(path(written)), bytes);
}

void BatchConvertTest::csvThroughDataBaseAndBack_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QByteArray>("bytes");

    // The third column is one value short, so the last row ends in a bare separator that has to
    // survive the trip. 2,75E-5 checks that a number with an exponent comes back in the same
    // spelling.
    QTest::newRow("semicolon and decimal comma") << "comma"
        << QByteArray("Time;U;I\r\n0;1,25;-3\r\n0,5;1,5;2,75E-5\r\n1;-0,5;\r\n");
    QTest::newRow("comma and decimal point") << "point"
        << QByteArray("Time,U,I\r\n0,1.25,-3\r\n0.5,1.5,2.75E-5\r\n1,-0.5,\r\n");
}

void BatchConvertTest::csvThroughDataBaseAndBack()
{
    QFETCH(QString, style);
    QFETCH(QByteArray, bytes);

    const QString csv = writeTestFile(path("round " + style + ".csv"), bytes);
    // The first run reads the CSV without a style option. The second must be given the style, as
    // the default would write semicolons and decimal commas for both data rows.
    Run run = runBatch({"--to", "tsdb", csv, path("round " + style)});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    run = runBatch({"--to", "csv", "--csv-style", style, path("round " + style + ".tsdb"), path("back " + style)});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(readTestFile(path("back " + style + ".csv")), bytes);
}

void BatchConvertTest::csvInput_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("dataBaseLines"); // for a data base target
    QTest::addColumn<QString>("cellA1");            // for a workbook target

    // The line before the header is skipped, the units join the names, and
    // the points of 1.5 and 0.5 become the suite's commas.
    QTest::newRow("to a data base") << "tsdb"
        << QStringList{"2", "3", "Time,s", "0", "0,5", "U,V", "1,5", "2"} << QString();
    QTest::newRow("to a workbook") << "xlsx" << QStringList() << "Time, s";
}

void BatchConvertTest::csvInput()
{
    QFETCH(QString, format);
    QFETCH(QStringList, dataBaseLines);
    QFETCH(QString, cellA1);

    const Run run = runBatch({"--to", format, path("logger.csv"), path("logger")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.out, path("logger." + format) + '\n');
    // What the reader skipped is said, though the conversion succeeded.
    QVERIFY2(run.err.startsWith("Line 1 of \"" + path("logger.csv") + "\" comes before the header"), qPrintable(run.err));
    QString error;
    // One target is checked line by line, the other by cells. The name in the workbook keeps the
    // blank of "Time, s", which the data base clean-up removes.
    if (format == "tsdb") {
        QCOMPARE(textfile::readLines(path("logger.tsdb"), &error), dataBaseLines);
        return;
    }
    const std::optional<Table> book = ExcelToGrid(path("logger.xlsx"), &error);
    QVERIFY2(book, qPrintable(error));
    QCOMPARE(book->cell(0, 0), cellA1);
    QCOMPARE(book->cell(1, 1), QStringLiteral("1,5"));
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
    // A data base is compared line by line, counts included, and the test ends there; a workbook
    // is read back and checked at cell(1, 0), the name in its second column.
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

    // Exit code 2 stands for arguments that are refused and 1 for a conversion that fails. The
    // names a and b belong to no file made here, so their rows depend on the arguments being
    // turned down before a file is opened.
    QTest::newRow("no file names") << QStringList{"--to", "tsdb"} << 2 << "Usage: TARVELO_converter --to tsdb|xlsx";
    QTest::newRow("unknown format") << QStringList{"--to", "ods", path("book.xlsx"), path("x")} << 2 << "Usage:";
    QTest::newRow("CSV style of a data base") << QStringList{"--to", "tsdb", "--csv-style", "point", "a", "b"} << 2
                                              << "Usage:";
    QTest::newRow("unknown CSV style") << QStringList{"--to", "csv", "--csv-style", "dot", "a", "b"} << 2
                                       << "Usage:";
    // Read as the option's value, a leaves only b where two file names are needed.
    QTest::newRow("CSV style without its value") << QStringList{"--to", "csv", "--csv-style", "a", "b"} << 2
                                                 << "Usage:";
    QTest::newRow("one argument too many") << QStringList{"--to", "xlsx", "a", "b", "c"} << 2 << "Usage:";
    QTest::newRow("no threads") << QStringList{"--to", "xlsx", "--threads", "0", "a", "b"} << 2
                                << "--threads is a whole number of threads from 1, not \"0\".";
    QTest::newRow("threads not a number") << QStringList{"--to", "csv", "--csv-style", "point", "--threads", "two", "a", "b"}
                                          << 2 << "--threads is a whole number of threads from 1, not \"two\".";
    QTest::newRow("threads without their number") << QStringList{"--to", "tsdb", "--threads", "a", "b"} << 2
                                                  << "Usage:";
    // An absent .tsdb is reported as a file that can't be opened. The next row, with .md, expects
    // to hear that the file does not exist, not that its kind is unknown.
    QTest::newRow("missing input") << QStringList{"--to", "xlsx", path("gone.tsdb"), path("x")} << 1
                                   << "Cannot open file \"" + path("gone.tsdb") + "\"";
    QTest::newRow("missing input of no known kind") << QStringList{"--to", "xlsx", path("gone.md"), path("x")} << 1
                                                    << "File \"" + path("gone.md") + "\" does not exist.";
    QTest::newRow("input of no known kind") << QStringList{"--to", "xlsx", path("notes.md"), path("x")} << 1
                                            << "\"" + path("notes.md") + "\" is not a workbook, data base (.tsdb), text (.txt) or CSV (.csv, .tsv) file.";
    // The folder "no dir" is never made, so saving fails; the message names x.xlsx, the target
    // after its extension was added.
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

void BatchConvertTest::sameFileForAnyThreadCount_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("data base") << "tsdb" << ".tsdb";
    QTest::newRow("workbook") << "xlsx" << ".xlsx";
    QTest::newRow("CSV") << "csv" << ".csv";
}

// A table of many pieces for every parallel reader and writer: the file
// written is the same bytes for each --threads.
void BatchConvertTest::sameFileForAnyThreadCount()
{
    QFETCH(QString, format);
    QFETCH(QString, suffix);

    const QString input = path(QStringLiteral("many rows.tsdb"));
    // The first data row builds the input and the other two reuse it. Channel c holds r * 0.25 + c
    // with a decimal comma, so r = 3 in Channel 1 gives 1,75.
    if (!QFile::exists(input)) {
        QList<QStringList> columns;
        for (int c = 0; c < 3; ++c) {
            QStringList column{QStringLiteral("Channel %1").arg(c)};
            for (int r = 0; r < 200000; ++r)
                column.append(QString::number(r * 0.25 + c, 'f', 2).replace('.', ','));
            columns.append(column);
        }
        writeTestFile(input, dataBaseBytes(columns));
    }
    QByteArray first;
    for (const char *threads : {"1", "2", "7"}) {
        const QString output = path(QStringLiteral("threads %1 %2").arg(QLatin1String(threads), format));
        const Run run = runBatch({"--to", format, "--threads", QLatin1String(threads), input, output});
        QCOMPARE(run.exitCode, 0);
        const QByteArray bytes = readTestFile(output + suffix);
        // Guards the comparison: files that were empty or cut short could also be equal to one
        // another.
        QVERIFY(bytes.size() > 1000000);
        if (first.isEmpty())
            first = bytes;
        QVERIFY2(bytes == first, threads);
    }
    // The runs share this process, so the thread count is set back to 0 here; one set by --threads
    // could otherwise last into later tests.
    parallel::setThreadCount(0);
}

// A data base as the suite writes it, but with its values written with a
// decimal point: the reader takes every "1.25" for the name of a column of
// its own, so beside the column of whole numbers stand as many columns of
// one cell, and the CSV is rows × columns fields, nearly all of them empty.
// It used to be held whole before the save, and a big file ran out of
// memory with an exception that ended the program: now the lines go to the
// file as they are formatted, so memory far below the CSV's size suffices.
void BatchConvertTest::csvOfPointValuedDataBaseIsWrittenAsFormatted()
{
    // The 3001 texts from "U, V" on each become a column, as does N, and the 3000 numbers give as
    // many rows below the names. Those rows hold 3000 * 3001 separators, about 9 MB, well above
    // both the 8,000,000 bytes checked and the 2 MiB given to the allocation limit.
    constexpr int kRows = 3000;
    QStringList numbers{QStringLiteral("N")};
    QStringList pointValues{QStringLiteral("U, V")};
    for (int r = 1; r <= kRows; ++r) {
        numbers.append(QString::number(r));
        // The remainder makes values repeat: 1.25 comes at r = 1 and again at r = 401, and each
        // has to stay a separate column. At r = 400 the text is 0.25.
        pointValues.append(QStringLiteral("%1.25").arg(r % 400));
    }
    const QString input = path(QStringLiteral("point values.tsdb"));
    writeTestFile(input, dataBaseBytes({numbers, pointValues}));

    QByteArray expected = (numbers.first() + ';' + pointValues.join(';')).toUtf8() + "\r\n";
    // One separator stands before each column after column 0, so the row of number 1 is "1"
    // followed by 3001 semicolons.
    const QByteArray emptyFields(pointValues.size(), ';'); // the columns after column 0
    for (int r = 1; r <= kRows; ++r)
        expected += numbers[r].toUtf8() + emptyFields + "\r\n";
    QVERIFY(expected.size() > 8000000);

    Run run;
    {
        // The limit lasts only for this block. The result is declared outside it, so the checks
        // can run afterwards, when the whole CSV is read into memory.
        FailingAllocations failing(2 << 20);
        run = runBatch({"--to", "csv", input, path("point values")});
    }
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(run.out, path("point values.csv") + '\n');
    QCOMPARE(readTestFile(path("point values.csv")), expected);
}

void BatchConvertTest::outOfMemoryFailsAndKeepsTarget_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    // Texts below the names are held whole, for the file's encoding.
    QTest::newRow("CSV of texts") << "csv" << "texts.csv"
        << "Converting failed: Cannot save file \"" + path("texts.csv")
            + "\". Out of memory for the CSV of 200000 rows and 1 columns.\n";
    QTest::newRow("data base") << "tsdb" << "texts.tsdb" << "Out of memory.\n";
}

// Memory that runs out fails the conversion with a message, instead of an
// exception that ends the program, and leaves the target as it was.
void BatchConvertTest::outOfMemoryFailsAndKeepsTarget()
{
    QFETCH(QString, format);
    QFETCH(QString, target);
    QFETCH(QString, message);

    const QString input = path(QStringLiteral("texts.txt"));
    // The input is made before the limit is set and shared by both data rows. Each line starts
    // with a Cyrillic letter, so the texts are not plain ASCII and the CSV's encoding matters.
    if (!QFile::exists(input)) {
        QStringList texts;
        for (int r = 0; r < 200000; ++r)
            texts.append(QStringLiteral("т%1").arg(r));
        writeTestFile(input, crlfLines(texts));
    }
    // The earlier content lets the check at the end tell a target left alone from one that was
    // emptied or replaced.
    writeTestFile(path(target), "earlier file");
    Run run;
    size_t refused = 0;
    {
        FailingAllocations failing(1 << 20);
        run = runBatch({"--to", format, input, path(target)});
        refused = failing.refused();
    }
    // Without a refused allocation the run would not have met the limit, and the checks below
    // would prove nothing about memory.
    QVERIFY(refused > 0);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err, message);
    QCOMPARE(readTestFile(path(target)), QByteArray("earlier file"));
    // Looks for files named like the target with more after it, such as texts.csv.abc, hidden ones
    // too: a failed save must not leave a temporary file beside the target.
    QCOMPARE(QDir(path(QString())).entryList({target + ".*"}, QDir::Files | QDir::Hidden), QStringList());
}

void BatchConvertTest::runsWithoutDisplay()
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these variables a program that needs a windowing system on X11 or Wayland can't
    // start. QT_QPA_PLATFORM goes too, as a value such as offscreen from the test's own
    // environment would hide that need.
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

    // The same QProcess can start again once the first run has finished, and it keeps the
    // environment set above.
    program.start(QStringLiteral(CONVERTER_PROGRAM), {"--to", "tsdb", path("gone.xlsx"), path("x")});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(!program.readAllStandardError().isEmpty());
}

QTEST_GUILESS_MAIN(BatchConvertTest)
#include "tst_batchconvert.moc"
