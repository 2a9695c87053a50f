/*
 * Tests the command that reads one column from a file, smooths it if asked, and writes the result
 * as a text file. Before every test and data row, init() lays out the input files in a new folder;
 * arguments() then turns placeholders into paths in that folder, and runBatchExport does the work.
 * Successful runs are judged by the bytes written, failed ones by exit code, message and the state
 * of the output file. The larger tests compare whole files across thread counts and across two
 * ways of reading the same column.
 */
#include "batchexport.h"
#include "testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

// Each case runs the command on small files written into a fresh folder. In
// the arguments, {db} is a two-column data base (Time 0 1 2 3, U 1 3 5 7),
// {one} a data base whose column Single holds one number, {txt} a text
// column with a cell that is no number, {points} a text column written with
// decimal points and a gap, {semicolon} the two columns of {db} as CSV with a
// units row, {comma} a CSV with ',' and decimal points, {tabs} a .txt of two
// tab-separated columns, {unclosed} a CSV whose quote never closes, {missing}
// a file that does not exist, {other} a name of no known kind, {huge} a
// column of +-1,5E308 in turn, and {out} the file to write.
class BatchExportTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init() by its name before each test function and each data row, so no row sees
    // the output of an earlier one.
    void init();
    void writesTheColumn_data();
    void writesTheColumn();
    void failures_data();
    void failures();
    void failureKeepsThePreviousOutput();
    void sameBytesForAnyThreadCount();
    void textColumnAsTheTableGivesIt_data();
    void textColumnAsTheTableGivesIt();

private:
    QStringList arguments(const QStringList &pattern) const;
    // Valid only once init() has set m_dir.
    QString outputPath() const { return m_dir->filePath(QStringLiteral("out.txt")); }

    // Owned through a pointer so that init() can swap in a new folder; the assignment destroys the
    // old QTemporaryDir, which removes its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// What the command should have done besides the exit code: its message.
QString messageOf(const QStringList &arguments)
{
    // runBatchExport returns just an exit code, so the two stages are called here directly to get
    // at the text. Parsing and exporting report into the same string, and the export is reached
    // only if the parsing succeeded. On success the result is empty, and the output file has been
    // written.
    QString error;
    const std::optional<BatchExportRequest> request = parseBatchExportArguments(arguments, &error);
    if (request && exportColumn(*request, &error))
        return QString();
    return error;
}

// Every line ends in \r\n, the last one included, as in the files the command writes.
QByteArray lines(const QList<QByteArray> &texts)
{
    QByteArray bytes;
    for (const QByteArray &text : texts)
        bytes += text + "\r\n";
    return bytes;
}

} // namespace

void BatchExportTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // If no folder could be made, the failed check in init() keeps the test itself from running.
    QVERIFY(m_dir->isValid());
    // The file gives the number of columns, then the cells per column with the title counted, then
    // the columns one after another: 2 columns of 5 cells. U is 2 * Time + 1, so the expected fits
    // and slopes can be told by hand.
    writeTestFile(m_dir->filePath(QStringLiteral("table.tsdb")),
              "2\r\n5\r\nTime\r\n0\r\n1\r\n2\r\n3\r\nU\r\n1\r\n3\r\n5\r\n7\r\n");
    // The upper-case extension here and in two files below checks that the kind of a file is
    // recognised in either case.
    writeTestFile(m_dir->filePath(QStringLiteral("one.TSDB")), "1\r\n2\r\nSingle\r\n4,5\r\n");
    writeTestFile(m_dir->filePath(QStringLiteral("column.txt")), "Signal\r\n1\r\nn/a\r\n3\r\n");
    // The blank line is the gap: the 8 after it must not show up in the export.
    writeTestFile(m_dir->filePath(QStringLiteral("points.TXT")), "Level\r\n1.25\r\n-0.5\r\n\r\n8\r\n");
    // The second row holds units, which become part of the column names: U with unit V is
    // addressed as "U, V".
    writeTestFile(m_dir->filePath(QStringLiteral("table.csv")), "Time;U\r\ns;V\r\n0;1\r\n1;3\r\n2;5\r\n3;7\r\n");
    writeTestFile(m_dir->filePath(QStringLiteral("points.CSV")), "t,Level\r\n0,1.25\r\n0.5,-0.5\r\n");
    writeTestFile(m_dir->filePath(QStringLiteral("tabs.txt")), "Time\tLevel\r\n0\t1,25\r\n0,5\t-0,5\r\n");
    writeTestFile(m_dir->filePath(QStringLiteral("unclosed.csv")), "A;B\r\n\"1;2\r\n");
    // The largest double is about 1,8E308, so adding just two samples of the same sign already
    // leaves the range.
    writeTestFile(m_dir->filePath(QStringLiteral("huge.tsdb")),
                  "1\r\n6\r\nY\r\n1,5E308\r\n-1,5E308\r\n1,5E308\r\n-1,5E308\r\n1,5E308\r\n");
}

// The data functions run before init(), when the folder of a row does not exist yet. That is why
// rows carry placeholders, and the paths are put in here, inside the running test.
QStringList BatchExportTest::arguments(const QStringList &pattern) const
{
    QStringList result;
    // Taken by value because replace() changes the string, while the pattern must stay as it is.
    for (QString argument : pattern) {
        argument.replace(QStringLiteral("{db}"), m_dir->filePath(QStringLiteral("table.tsdb")));
        argument.replace(QStringLiteral("{one}"), m_dir->filePath(QStringLiteral("one.TSDB")));
        argument.replace(QStringLiteral("{txt}"), m_dir->filePath(QStringLiteral("column.txt")));
        argument.replace(QStringLiteral("{points}"), m_dir->filePath(QStringLiteral("points.TXT")));
        // Nothing creates this file, nor table.dat below; the rows using them depend on that.
        argument.replace(QStringLiteral("{missing}"), m_dir->filePath(QStringLiteral("none.tsdb")));
        argument.replace(QStringLiteral("{semicolon}"), m_dir->filePath(QStringLiteral("table.csv")));
        argument.replace(QStringLiteral("{comma}"), m_dir->filePath(QStringLiteral("points.CSV")));
        argument.replace(QStringLiteral("{tabs}"), m_dir->filePath(QStringLiteral("tabs.txt")));
        argument.replace(QStringLiteral("{unclosed}"), m_dir->filePath(QStringLiteral("unclosed.csv")));
        argument.replace(QStringLiteral("{other}"), m_dir->filePath(QStringLiteral("table.dat")));
        argument.replace(QStringLiteral("{huge}"), m_dir->filePath(QStringLiteral("huge.tsdb")));
        argument.replace(QStringLiteral("{out}"), outputPath());
        result << argument;
    }
    return result;
}

void BatchExportTest::writesTheColumn_data()
{
    QTest::addColumn<QStringList>("pattern");
    QTest::addColumn<QByteArray>("expected");

    // Column indexes count from 0, so 1 is U.
    QTest::newRow("raw column by index")
        << QStringList{"--export", "{out}", "--column", "1", "--smoothing", "no", "{db}"}
        << lines({"U", "1", "3", "5", "7"});
    QTest::newRow("raw column by name, decimal comma")
        << QStringList{"--export", "{out}", "--column", "Single", "--smoothing", "no", "{one}"}
        << lines({"Single", "4,5"});
    // Output uses the decimal comma whatever the input used: 1.25 is written as 1,25.
    QTest::newRow("raw text column: points become commas, the gap ends it")
        << QStringList{"--export", "{out}", "--column", "0", "--smoothing", "no", "{points}"}
        << lines({"Level", "1,25", "-0,5"});
    QTest::newRow("CSV column named with its unit")
        << QStringList{"--export", "{out}", "--column", "U, V", "--smoothing", "no", "{semicolon}"}
        << lines({"U, V", "1", "3", "5", "7"});
    // Here the comma separates fields and the point marks decimals, the reverse of the output's
    // convention for numbers.
    QTest::newRow("CSV with decimal points")
        << QStringList{"--export", "{out}", "--column", "Level", "--smoothing", "no", "{comma}"}
        << lines({"Level", "1,25", "-0,5"});
    // The extension is the same as that of a single-column text file; the tabs in the content make
    // it a table of two columns.
    QTest::newRow("text file of two columns read as delimited text")
        << QStringList{"--export", "{out}", "--column", "1", "--smoothing", "no", "{tabs}"}
        << lines({"Level", "1,25", "-0,5"});
    // The parabola of the +-1,5E308 column, within the double range
    // (81/70, -9/70, -39/70 times 1E308; numpy.polyfit agrees).
    QTest::newRow("least squares parabola of +-1,5E308")
        << QStringList{"--export", "{out}", "--column", "Y", "--degree", "2", "{huge}"}
        << lines({"Y", "1,15714285714286E308", "-1,28571428571429E307", "-5,57142857142857E307",
                  "-1,28571428571429E307", "1,15714285714286E308"});
    // The samples lie on a line, so a fit of degree 1 gives them back unchanged.
    QTest::newRow("least squares line by name")
        << QStringList{"--export", "{out}", "--column", "U", "--smoothing", "lsm", "--degree", "1", "{db}"}
        << lines({"U", "1", "3", "5", "7"});
    // No --smoothing is given, so least squares applies. The quadratic term of a line is 0, which
    // leaves the slope 2 at each sample.
    QTest::newRow("least squares derivative, options after the input")
        << QStringList{"{db}", "--column", "U", "--degree", "2", "--derivative", "--export", "{out}"}
        << lines({"U", "2", "2", "2", "2"});
    // A spline is written with 50 points per interval: four samples have three intervals, hence
    // 150 values. Time rises by 1 per sample, so each slope is 1.
    QTest::newRow("spline derivative of a line")
        << QStringList{"--export", "{out}", "--column", "0", "--smoothing", "spline", "--derivative", "{db}"}
        << lines(QList<QByteArray>{"Time"} + QList<QByteArray>(150, "1"));
    // A line is reproduced by a local fit of order 1, at both ends of the column as well as in the
    // middle.
    QTest::newRow("Savitzky-Golay of a line is the line")
        << QStringList{"--export", "{out}", "--column", "U", "--smoothing", "savgol", "--window", "3", "--order", "1", "{db}"}
        << lines({"U", "1", "3", "5", "7"});
    // The penalty falls on curvature, and a line has none, so lambda does not change the result.
    // The 150 values come from the same three intervals as above, with the slope 2 of U.
    QTest::newRow("smoothing spline derivative of a line, lambda given")
        << QStringList{"--export", "{out}", "--column", "U", "--smoothing", "sspline", "--lambda", "2,5", "--derivative", "{db}"}
        << lines(QList<QByteArray>{"U"} + QList<QByteArray>(150, "2"));
}

void BatchExportTest::writesTheColumn()
{
    QFETCH(QStringList, pattern);
    QFETCH(QByteArray, expected);

    // arguments() fills in the paths of the folder init() made for this row.
    QCOMPARE(runBatchExport(arguments(pattern)), kBatchExportOk);
    QCOMPARE(readTestFile(outputPath()), expected);
}

void BatchExportTest::failures_data()
{
    QTest::addColumn<QStringList>("pattern");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // the start of the message; {…} as in the arguments

    // Without --smoothing and --degree the command fits a polynomial of degree 7, which has eight
    // coefficients, more than four samples can settle.
    QTest::newRow("default lsm of degree 7 on four samples")
        << QStringList{"--export", "{out}", "--column", "U", "{db}"}
        << kBatchExportFailed << "Too few numbers in column for this degree!";
    // The first degree that is too high here: five coefficients against four samples.
    QTest::newRow("degree too high")
        << QStringList{"--export", "{out}", "--column", "U", "--degree", "4", "{db}"}
        << kBatchExportFailed << "Too few numbers in column for this degree!";
    // One sample leaves no interval to draw a curve over.
    QTest::newRow("spline of one sample")
        << QStringList{"--export", "{out}", "--column", "0", "--smoothing", "spline", "{one}"}
        << kBatchExportFailed << "Too few numbers in column for a spline!";
    // The spline's slopes, about 3 times a sample, lie beyond the range.
    QTest::newRow("spline of +-1,5E308")
        << QStringList{"--export", "{out}", "--column", "Y", "--smoothing", "spline", "{huge}"}
        << kBatchExportFailed << "Floating point overflow";
    // Whatever a smoothing makes of it, no NAN or INF is written.
    QTest::newRow("smoothing spline of +-1,5E308")
        << QStringList{"--export", "{out}", "--column", "Y", "--smoothing", "sspline", "{huge}"}
        << kBatchExportFailed << "Floating point overflow";
    QTest::newRow("cell that is no number")
        << QStringList{"--export", "{out}", "--column", "Signal", "--smoothing", "no", "{txt}"}
        << kBatchExportFailed << "'n/a' is not a valid floating point value";
    QTest::newRow("missing file")
        << QStringList{"--export", "{out}", "--column", "0", "{missing}"}
        << kBatchExportFailed << "Cannot open file \"{missing}\"";
    // The file does not exist either, yet the message is about its kind: the extension is judged
    // before the file is opened.
    QTest::newRow("unknown extension")
        << QStringList{"--export", "{out}", "--column", "0", "{other}"}
        << kBatchExportFailed << "\"{other}\" is not a spreadsheet, data base, CSV or text file.";
    QTest::newRow("CSV whose quote never closes")
        << QStringList{"--export", "{out}", "--column", "0", "{unclosed}"}
        << kBatchExportFailed << "File \"{unclosed}\", line 2, field 1: the quoted field has no closing quote.";
    // The two columns have the indexes 0 and 1, so 2 is the first one past the end.
    QTest::newRow("column index past the table")
        << QStringList{"--export", "{out}", "--column", "2", "{db}"}
        << kBatchExportFailed << "There is no column \"2\" in \"{db}\", which has 2 columns.";
    // Too many digits for an integer type; it must be reported like any other missing column and
    // not wrap round to a valid index.
    QTest::newRow("column index too large for any table")
        << QStringList{"--export", "{out}", "--column", "99999999999999999999999", "{db}"}
        << kBatchExportFailed << "There is no column \"99999999999999999999999\"";
    QTest::newRow("unknown column name")
        << QStringList{"--export", "{out}", "--column", "V", "{db}"}
        << kBatchExportFailed << "There is no column \"V\" in \"{db}\"";
    QTest::newRow("derivative of the raw column")
        << QStringList{"--export", "{out}", "--column", "U", "--smoothing", "no", "--derivative", "{db}"}
        << kBatchExportBadUsage << "--derivative needs --smoothing lsm, spline, savgol or sspline";
    // Names of smoothings are matched with their case, so the capital S is refused.
    QTest::newRow("unknown smoothing")
        << QStringList{"--export", "{out}", "--column", "U", "--smoothing", "Spline", "{db}"}
        << kBatchExportBadUsage << "--smoothing is no, lsm, spline, savgol or sspline, not \"Spline\".";
    // 5 would be a valid window; it is refused because the smoothing left at its default is not
    // savgol.
    QTest::newRow("window without savgol")
        << QStringList{"--export", "{out}", "--column", "U", "--window", "5", "{db}"}
        << kBatchExportBadUsage << "--window goes with --smoothing savgol only.";
    QTest::newRow("lambda without sspline")
        << QStringList{"--export", "{out}", "--column", "U", "--smoothing", "savgol", "--lambda", "2", "{db}"}
        << kBatchExportBadUsage << "--lambda goes with --smoothing sspline only.";
    QTest::newRow("degree with savgol")
        << QStringList{"--export", "{out}", "--column", "U", "--smoothing", "savgol", "--degree", "3", "{db}"}
        << kBatchExportBadUsage << "--degree goes with --smoothing lsm;";
    // The window is centred on a sample, so it needs an odd length.
    QTest::newRow("even window")
        << QStringList{"--export", "{out}", "--column", "U", "--smoothing", "savgol", "--window", "4", "{db}"}
        << kBatchExportBadUsage << "--window is an odd whole number from 3 to 100001, not \"4\".";
    // A polynomial of order 3 has four coefficients, one more than a window of 3 has samples.
    QTest::newRow("order not below the window")
        << QStringList{"--export", "{out}", "--column", "U", "--smoothing", "savgol", "--window", "3", "--order", "3", "{db}"}
        << kBatchExportBadUsage << "--order is a whole number from 0 to 10 and below the window";
    // Numbers on the command line take the decimal comma; "2,5" is accepted in a row above.
    QTest::newRow("lambda with a decimal point")
        << QStringList{"--export", "{out}", "--column", "U", "--smoothing", "sspline", "--lambda", "0.5", "{db}"}
        << kBatchExportBadUsage << "--lambda is auto or a number from 1E-12 to 1E15";
    // The window is valid in itself and only turns out too long once the column of four is read,
    // hence kBatchExportFailed and not kBatchExportBadUsage.
    QTest::newRow("window longer than the column")
        << QStringList{"--export", "{out}", "--column", "U", "--smoothing", "savgol", "--window", "9", "{db}"}
        << kBatchExportFailed << "Too few numbers in column for this window!";
    QTest::newRow("no threads")
        << QStringList{"--export", "{out}", "--column", "U", "--threads", "0", "{db}"}
        << kBatchExportBadUsage << "--threads is a whole number of threads from 1, not \"0\".";
    // 11 is outside the range for any column and so is bad usage, while the 4 above is in range
    // and fails on the data.
    QTest::newRow("degree above 10")
        << QStringList{"--export", "{out}", "--column", "U", "--degree", "11", "{db}"}
        << kBatchExportBadUsage << "--degree is a whole number from 1 to 10, not \"11\".";
    // "-3" has to be taken as the value of --degree although it starts with a dash like an option.
    QTest::newRow("degree that is no number")
        << QStringList{"--export", "{out}", "--column", "U", "--degree", "-3", "{db}"}
        << kBatchExportBadUsage << "--degree is a whole number from 1 to 10, not \"-3\".";
    QTest::newRow("no input file")
        << QStringList{"--export", "{out}", "--column", "U"}
        << kBatchExportBadUsage << "Name the file to read";
    QTest::newRow("two input files")
        << QStringList{"--export", "{out}", "--column", "U", "{db}", "{one}"}
        << kBatchExportBadUsage << "Name one file to read";
    QTest::newRow("no column")
        << QStringList{"--export", "{out}", "{db}"}
        << kBatchExportBadUsage << "Name the column";
    // --export comes last here, so no argument is left to be its value.
    QTest::newRow("export without a file name")
        << QStringList{"--column", "U", "{db}", "--export"}
        << kBatchExportBadUsage << "Missing value after '--export'.";
    QTest::newRow("unknown option")
        << QStringList{"--export", "{out}", "--column", "U", "--degre", "3", "{db}"}
        << kBatchExportBadUsage << "Unknown option 'degre'.";
}

void BatchExportTest::failures()
{
    QFETCH(QStringList, pattern);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    const QStringList args = arguments(pattern);
    QCOMPARE(runBatchExport(args), exitCode);
    // A failed run must leave no output, not even a partial file. This check has to come before
    // messageOf, which runs the command's work a second time.
    QVERIFY(!QFile::exists(outputPath()));
    const QString shown = messageOf(args);
    // The expected text may name a file by its placeholder, so it is expanded like an argument.
    const QString expected = arguments({message}).front();
    QVERIFY2(shown.startsWith(expected), qPrintable(shown));
}

// The values are formatted a block at a time on every core; a spline of 2,000
// samples spans several blocks, and its file must not depend on how many
// threads formatted them.
void BatchExportTest::sameBytesForAnyThreadCount()
{
    // The title is an element of the list too, so its size, 2,001, is the cell count the file
    // header needs.
    QStringList column{QStringLiteral("Wave")};
    for (int i = 0; i < 2000; ++i)
        column << QString::number(std::sin(i * 0.37) * 100.0 + i * 1e-3, 'g', 12).replace(QLatin1Char('.'), QLatin1Char(','));
    const QString input = m_dir->filePath(QStringLiteral("wave.tsdb"));
    // join() puts line ends between the cells only; the last one is added by hand.
    writeTestFile(input, (QStringList{QStringLiteral("1"), QString::number(column.size())} + column)
                             .join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    QByteArray first;
    for (const char *threads : {"1", "2", "7"}) {
        QCOMPARE(runBatchExport({"--export", outputPath(), "--column", "0", "--smoothing", "spline", "--threads",
                                 QLatin1String(threads), input}),
                 kBatchExportOk);
        const QByteArray bytes = readTestFile(outputPath());
        // One title line and 50 points for each of the 1,999 intervals make 99,951 lines.
        QCOMPARE(bytes.count('\n'), qsizetype(1 + 1999 * 50));
        // The run with one thread becomes the reference for the other two.
        if (first.isEmpty())
            first = bytes;
        QVERIFY2(bytes == first, threads);
    }
}

// A single-column text file is read and its LSM computed and written a piece
// at a time, without the table; the file must be the one the table's way
// writes for the same column (here read from a data base file), for any
// number of threads. 300,000 samples span several pieces of the text and
// several blocks of lines.
void BatchExportTest::textColumnAsTheTableGivesIt_data()
{
    QTest::addColumn<QStringList>("smoothing");

    QTest::newRow("LSM of degree 10") << QStringList{"--smoothing", "lsm", "--degree", "10"};
    // --smoothing is left out, so this row also passes through the default, lsm.
    QTest::newRow("LSM derivative of degree 3") << QStringList{"--degree", "3", "--derivative"};
    QTest::newRow("raw column") << QStringList{"--smoothing", "no"};
}

void BatchExportTest::textColumnAsTheTableGivesIt()
{
    QFETCH(QStringList, smoothing);

    // The comma in the title must not make the text file look like one of two columns.
    QList<QByteArray> column{"Wave, mm"};
    // Rounded to three decimals; the magnitude stays below 41, so the six significant digits of
    // number() write each value in full.
    for (int i = 0; i < 300000; ++i)
        column << QByteArray::number(std::round((std::sin(i * 0.001) * 40.0 + (i % 7) * 0.01) * 1000.0) / 1000.0)
                      .replace('.', ',');
    const QString text = m_dir->filePath(QStringLiteral("wave.txt"));
    writeTestFile(text, lines(column));
    const QString dataBase = m_dir->filePath(QStringLiteral("wave.tsdb"));
    writeTestFile(dataBase, lines(QList<QByteArray>{"1", QByteArray::number(column.size())} + column));

    const QStringList common = QStringList{"--export", outputPath(), "--column", "Wave, mm"} + smoothing;
    // The data base file goes through the table and gives the reference for the text file.
    QCOMPARE(runBatchExport(common + QStringList{dataBase}), kBatchExportOk);
    const QByteArray expected = readTestFile(outputPath());
    // Fitted values are written at the samples themselves, so the output has as many lines as the
    // input has cells, the title included: 300,001.
    QCOMPARE(expected.count('\n'), qsizetype(column.size()));
    for (const char *threads : {"1", "2", "7"}) {
        // Removed before each run, so that the earlier output cannot pass for the result of a run
        // that wrote nothing.
        QVERIFY(QFile::remove(outputPath()));
        QCOMPARE(runBatchExport(common + QStringList{"--threads", QLatin1String(threads), text}), kBatchExportOk);
        QVERIFY2(readTestFile(outputPath()) == expected, threads);
    }
}

void BatchExportTest::failureKeepsThePreviousOutput()
{
    writeTestFile(outputPath(), "earlier\r\n");
    // Degree 9 needs more than the four samples of U, so the run fails after its arguments were
    // accepted; the file already in place must keep its bytes.
    QCOMPARE(runBatchExport(arguments({"--export", "{out}", "--column", "U", "--degree", "9", "{db}"})),
             kBatchExportFailed);
    QCOMPARE(readTestFile(outputPath()), QByteArray("earlier\r\n"));
}

// Provides a main() with a QCoreApplication, so the tests run without a display. The .moc file is
// included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(BatchExportTest)
#include "tst_batchexport.moc"
