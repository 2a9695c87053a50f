// Hostile files opened through the real entry points: the batch command
// lines of the three programs, and the project and language readers, which
// no batch line opens. Each must give a clear message that names the file,
// and never crash, hang (the CTest timeout guards that) or use a gigabyte.
#include "childprocess.h"
#include "languagefile.h"
#include "projectfile.h"
#include "testfiles.h"

#include <QTest>

namespace {

// Replaced in the arguments by the input's path and the output's.
const QString kIn = QStringLiteral("{IN}");
const QString kOut = QStringLiteral("{OUT}");

// Maps the short name in a test row to the path compiled in for that program. Any name other than
// the first two gives plotwright, so a misspelt one runs that program.
QString program(const QString &name)
{
    if (name == QLatin1String("system"))
        return QStringLiteral(TARVELO_SYSTEM_PROGRAM);
    if (name == QLatin1String("converter"))
        return QStringLiteral(TARVELO_CONVERTER_PROGRAM);
    return QStringLiteral(PLOTWRIGHT_PROGRAM);
}

// Looks for the wording of the sanitizers' reports. The undefined behaviour sanitizer by default
// prints "runtime error:" and lets the program go on, so a normal exit alone does not rule a
// report out.
bool isSanitizerReport(const QByteArray &text)
{
    return text.contains("Sanitizer") || text.contains("runtime error:");
}

} // namespace

// Two data-driven tests share the lookup in input(): batchLines runs a program as a child process
// for each row, while projectAndLanguageReaders calls the readers inside the test process, where a
// crash would end the whole test. The third test runs the converter under a memory limit.
class BadInputTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void batchLines_data();
    void batchLines();
    void projectAndLanguageReaders_data();
    void projectAndLanguageReaders();
    void sparseWorkbookInLittleMemory();

private:
    QString input(const QString &name) const;
    FixtureFolder m_made; // the inputs too large to keep as fixtures
};

// Runs before the first row of any test, so the rows can name these files just like the fixtures
// on disk.
void BadInputTest::initTestCase()
{
    auto make = [&](const char *name, const QByteArray &bytes) { m_made.write(QLatin1String(name), bytes); };
    const QByteArray tenMegabytes(10'000'000, 'x');
    make("line_of_10_MB.txt", "U\r\n" + tenMegabytes + "\r\n");
    // The number stands below the column name U, where a value is expected; ten million digits are
    // far beyond the largest double, about 1.8e308.
    make("number_of_10_MB.txt", "U\r\n" + QByteArray(10'000'000, '7') + "\r\n2\r\n");
    // One column of three rows: the long name, then 1 and 2. The counts agree with the cells, so
    // only the length of the name is unusual.
    make("name_of_10_MB.tsdb", "1\r\n3\r\n" + tenMegabytes + "\r\n1\r\n2\r\n");
    make("10_MB_without_line_break.tsdb", tenMegabytes);
}

QString BadInputTest::input(const QString &name) const
{
    // The files made by initTestCase come first, so one of them would hide a fixture of the same
    // name in hostile/.
    const QString made = m_made.filePath(name);
    return QFile::exists(made) ? made : QFINDTESTDATA(QStringLiteral("hostile/") + name);
}

void BadInputTest::batchLines_data()
{
    QTest::addColumn<QString>("programName");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("inputName");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // part of what standard error shows; empty on success

    // The placeholders stay in the row, since the output folder is created only when batchLines
    // runs that row.
    const QStringList exportRaw = {"--export", kOut, "--column", "0", "--smoothing", "no", kIn};
    auto exportRow = [&](const char *row, const char *file, int code, const char *message) {
        QTest::newRow(row) << "system" << exportRaw << file << code << message;
    };
    exportRow("data base: counts cut short", "truncated_counts.tsdb", 1, "has no line 2");
    exportRow("data base: binary", "binary.tsdb", 1, "is not a valid column count");
    exportRow("data base: count past 2^31", "count_beyond_limit.tsdb", 1, "is not a valid column count");
    exportRow("data base: negative count", "negative_count.tsdb", 1, "is not a valid column count");
    exportRow("data base: 10 MB without a line break", "10_MB_without_line_break.tsdb", 1, "is not a valid column count");
    // Huge declared counts are no error by themselves: the export has to succeed, and still within
    // the memory bound that batchLines checks.
    exportRow("data base: 2^31 columns and rows declared", "huge_declared_counts.tsdb", 0, "");
    exportRow("data base: mixed encodings", "mixed_encodings.tsdb", 0, "");
    exportRow("data base: name of 10 MB", "name_of_10_MB.tsdb", 0, "");
    // The window's message for a cell: the cell's text, shortened when long.
    exportRow("text: cell that is no number", "not_a_number.txt", 1, "'3,,5' is not a valid floating point value");
    exportRow("text: line of 10 MB", "line_of_10_MB.txt", 1, "xxx...' is not a valid floating point value");
    // Beyond the double range: not a number, no infinity.
    exportRow("text: number of 10 MB digits", "number_of_10_MB.txt", 1, "777...' is not a valid floating point value");
    exportRow("workbook: text named .xlsx", "text_named.xlsx", 1, "is not an .xlsx, .ods or .xls workbook");
    exportRow("workbook: binary named .xls", "binary.xls", 1, "is not an .xlsx, .ods or .xls workbook");
    exportRow("workbook: zip bomb", "zip_bomb.xlsx", 1, "unpack to more than");
    exportRow("workbook: zip bomb with lying sizes", "zip_bomb_lying_sizes.xlsx", 1, "damaged");
    // Here the size is refused for being more than the data could hold, a different message from
    // the zip bomb's, whose contents unpack to too much.
    exportRow("workbook: 755 MB declared by 195 bytes", "declared_size_beyond_data.xlsx", 1, "declares more bytes than its data holds");
    exportRow("workbook: truncated .xlsx", "truncated.xlsx", 1, "damaged");
    exportRow("workbook: truncated .xls", "truncated.xls", 1, "damaged");

    // Each input is converted to both formats, because the same file can be fine for one and
    // refused for the other. The target becomes part of the row's name, which keeps the names
    // distinct.
    for (const char *to : {"tsdb", "xlsx"}) {
        const QStringList convert = {"--to", to, kIn, kOut};
        auto convertRow = [&](const char *row, const char *file, int code, const char *message) {
            QTest::addRow("converter to %s: %s", to, row) << "converter" << convert << file << code << message;
        };
        convertRow("binary data base", "binary.tsdb", 1, "is not a valid column count");
        convertRow("2^31 columns and rows declared", "huge_declared_counts.tsdb", 0, "");
        const bool toWorkbook = QLatin1String(to) == QLatin1String("xlsx");
        // A data base takes a cell of 10 MB, a worksheet does not. The flag serves as the exit
        // code too: true becomes 1 with this message, false becomes 0 with the empty one.
        const char *tooLong = toWorkbook ? "more than the 32767 characters a worksheet cell holds" : "";
        convertRow("name of 10 MB", "name_of_10_MB.tsdb", toWorkbook, tooLong);
        convertRow("line of 10 MB", "line_of_10_MB.txt", toWorkbook, tooLong);
        convertRow("zip bomb", "zip_bomb.xlsx", 1, "unpack to more than");
        convertRow("truncated .xls", "truncated.xls", 1, "damaged");
    }

    // 20000 + 1 + 20000 = 40001 characters, which stays below the limit of 65535 tested further
    // down, so this row is about the nesting depth and not the length.
    const QString deep = QString(20000, QLatin1Char('(')) + QLatin1Char('x') + QString(20000, QLatin1Char(')'));
    auto formulaRow = [&](const char *row, const QString &formula, int code, const char *message) {
        // The input name is left empty because a formula has no file; batchLines then skips the
        // check that the message names one.
        QTest::newRow(row) << "plotwright"
                           << QStringList{"--formula", formula, "--from", "0", "--to", "1", "--step", "0,25",
                                          "--output", kOut}
                           << QString() << code << message;
    };
    formulaRow("formula: 20000 parentheses deep", deep, 0, "");
    formulaRow("formula: unbalanced", "((x+1)", 1, "Unbalanced parentheses");
    formulaRow("formula: longer than 65535", QString(70000, QLatin1Char('1')), 1, "longer than 65535");

    auto pictureRow = [&](const char *row, const char *file, const char *message) {
        QTest::newRow(row) << "plotwright" << QStringList{"--digitize", kIn, "--color", "000000", "--output", kOut}
                           << file << 1 << message;
    };
    pictureRow("picture: 100000 x 100000 declared", "absurd_dimensions.bmp", "Cannot open picture");
    pictureRow("picture: rows cut short", "within_limits_but_cut_short.bmp", "cut short");
    pictureRow("picture: binary", "binary.bmp", "Cannot open picture");
    pictureRow("picture: header cut short", "truncated_header.bmp", "Cannot open picture");
}

void BadInputTest::batchLines()
{
    QFETCH(QString, programName);
    QFETCH(QStringList, arguments);
    QFETCH(QString, inputName);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    // A fresh folder for each row, removed at the end of it, so no row can find the output of an
    // earlier one.
    QTemporaryDir output;
    const QString in = inputName.isEmpty() ? QString() : input(inputName);
    // The converter is given a bare name and adds the extension of its format itself; the other
    // programs get a complete file name.
    const QString out = output.filePath(programName == QLatin1String("converter") ? "out" : "out.txt");
    // The fetched list is this row's own copy, so filling in the paths leaves the test data as it
    // was.
    for (QString &argument : arguments)
        argument.replace(kIn, in).replace(kOut, out);

    const ChildRun run = runChild(program(programName), arguments);
    const QString errors = QString::fromUtf8(run.standardError);
    // This comes before the exit code, which means nothing for a child that was killed by a
    // signal.
    QVERIFY2(run.exitedNormally, qPrintable(errors.left(2000)));
    QVERIFY2(!isSanitizerReport(run.standardError), qPrintable(errors.left(4000)));
    QVERIFY2(run.exitCode == exitCode, qPrintable(QStringLiteral("exit %1: %2").arg(run.exitCode).arg(errors.left(2000))));
    // An empty message is contained in any text, so for the rows that succeed this holds whatever
    // the program printed.
    QVERIFY2(errors.contains(message), qPrintable(errors.left(2000)));
    // A message is read by a person: it names the file and stays short.
    QVERIFY2(errors.size() < 2000, qPrintable(errors.left(2000)));
    // Messages about a cell quote its text and need not name a file. For the other failures the
    // name of the input or the path of the output will do, as the fault may lie in what was to be
    // written.
    const bool aboutACell = message.contains(QLatin1String("floating point value"));
    if (exitCode != 0 && !in.isEmpty() && !aboutACell)
        QVERIFY2(errors.contains(inputName) || errors.contains(out), qPrintable(errors));
#ifndef TARVELO_SANITIZED
    // The sanitizers' shadow memory would count here, so the bound is
    // measured in the plain build only.
    constexpr qint64 kMemoryBound = qint64(1) << 30;
    // The peak is the largest of all children waited for so far and never goes down: once one row
    // exceeds 1 GiB, the rows run after it fail here as well. The first row to fail is the one to
    // look at.
    QVERIFY2(childrenPeakMemory() < kMemoryBound, qPrintable(QString::number(childrenPeakMemory())));
#endif
}

void BadInputTest::projectAndLanguageReaders_data()
{
    QTest::addColumn<QString>("inputName");
    QTest::addColumn<bool>("isProject");
    QTest::addColumn<QString>("message");

    QTest::newRow("project: header cut short") << "truncated_header.tsp" << true << "ends at line 4";
    QTest::newRow("project: binary") << "binary.tsp" << true << "line 1";
    // An empty message stands for success: the project has to be read despite its counts.
    QTest::newRow("project: 2^31 columns and rows declared") << "huge_counts.tsp" << true << "";
    QTest::newRow("project: 10 MB without a line break") << "10_MB_without_line_break.tsdb" << true << "line 1";
    QTest::newRow("language: 2 of 59 lines") << "short.ln" << false << "has no line 3";
    QTest::newRow("language: binary") << "binary.ln" << false << "has no line";
    // The file made in initTestCase has two lines, U and the long one, so the third is the first
    // one the language reader misses.
    QTest::newRow("language: line of 10 MB") << "line_of_10_MB.txt" << false << "has no line 3";
}

void BadInputTest::projectAndLanguageReaders()
{
    QFETCH(QString, inputName);
    QFETCH(bool, isProject);
    QFETCH(QString, message);

    const QString path = input(inputName);
    QString error;
    const bool read = isProject ? readProjectFile(path, &error).has_value() : languagefile::read(path, &error).has_value();
    // Whether the read should succeed follows from the message alone, so a row without one fails
    // if the reader refuses its file.
    QCOMPARE(read, message.isEmpty());
    if (!read) {
        // The whole path is asked for here, where batchLines is content with the file's name.
        QVERIFY2(error.contains(path) && error.contains(message), qPrintable(error));
        QVERIFY2(error.size() < 2000, qPrintable(error.left(2000)));
    }
}

void BadInputTest::sparseWorkbookInLittleMemory()
{
    // A1 and IV65536 in 5.6 KB: the .xls reader once held a cell for every
    // cell between them, 261 MB. The converter must read it in a fraction
    // of that, whichever process of its own does the reading.
    const QString in = QFINDTESTDATA("../spreadsheet/fixtures/sparse_a1_iv65536.xls");
    QVERIFY(!in.isEmpty());
    QTemporaryDir output;
    const QString out = output.filePath(QStringLiteral("out"));
#ifdef TARVELO_SANITIZED
    // The sanitizers' shadow memory counts as private memory, so the limit
    // holds in the plain build only; the sanitized one checks the reading.
    const qint64 dataLimit = -1;
#else
    const qint64 dataLimit = qint64(96) << 20;
#endif
    // The -1 leaves the file size unlimited. The memory limit of 96 MiB, or 100663296 bytes, also
    // holds for processes the converter starts, each for itself.
    const ChildRun run = runChild(QStringLiteral(TARVELO_CONVERTER_PROGRAM), {"--to", "tsdb", in, out}, -1, dataLimit);
    QVERIFY2(run.exitedNormally && run.exitCode == 0, run.standardError.constData());
    // The output was named without an extension, and the converter has added the one of the
    // format.
    const QByteArray written = readTestFile(out + QStringLiteral(".tsdb"));
    // The counts come first: 256 columns, as IV is the 256th, and 65538 rows, two more than the
    // sheet's last row 65536. Then only the two filled cells follow, with nothing written for the
    // empty ones between them.
    QCOMPARE(written, QByteArray("256\r\n65538\r\nfirst\r\n7\r\n"));
}

// No window is opened in this process, so the test needs no display.
QTEST_GUILESS_MAIN(BadInputTest)
#include "tst_badinput.moc"
