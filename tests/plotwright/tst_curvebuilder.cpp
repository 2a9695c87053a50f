/*
 * Tests the way from typed texts to a saved curve: planCurve turns bounds and step into a grid,
 * buildCurve evaluates the formula on it, and saveCurve writes the result. runBatchCommand is
 * tested as the command-line route to the same files, inside this process and once as a separate
 * program. Many cases check that the grid follows the decimals as typed rather than their binary
 * approximations. Files are compared byte by byte or read back with LoadTextColumn.
 */
#include "batchcommand.h"
#include "curvebuilder.h"
#include "curvefile.h"
#include "database.h"
#include "parallelfor.h"

#include <QProcess>
#include <charconv>
#include <QTemporaryDir>
#include <QtTest>

using namespace plotwright;

class CurveBuilderTest : public QObject
{
    Q_OBJECT

private slots:
    void plan_data();
    void plan();
    void buildStopsAtTheFirstFailure();
    void gridIsTheDecimalOneTyped_data();
    void gridIsTheDecimalOneTyped();
    void batchSavesTheGridTyped();
    void savedFileOpensInTheMainProgram();
    void failedSaveKeepsTheOldFile();
    void batch_data();
    void batch();
    void batchFileIsTheSameForAnyThreadCount();
    void batchNeedsNoDisplay();
};

// A point count of 0 goes with an error text. The second bound is a point only when a whole number
// of steps reaches it.
void CurveBuilderTest::plan_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("points");   // 0: failed
    QTest::addColumn<QString>("error");
    const QString wrongStep = wrongStepMessage();
    QTest::newRow("initial inputs") << "-10" << "10" << "1" << 21 << QString();
    QTest::newRow("second bound reached") << "0" << "1" << "0,1" << 11 << QString();
    // Divided as doubles, 0.3 / 0.1 is slightly less than 3 and would lose the last point. The
    // decimals give exactly 3 steps, so 4 points.
    QTest::newRow("bound lost to binary rounding") << "0" << "0,3" << "0,1" << 4 << QString();
    // The points are 0, 0,3, 0,6 and 0,9; the bound 1 is not added as an extra point.
    QTest::newRow("bound not a multiple") << "0" << "1" << "0,3" << 4 << QString();
    QTest::newRow("reverse order") << "10" << "-10" << "1" << 21 << QString();
    QTest::newRow("equal bounds") << "1" << "1" << "0,5" << 0 << wrongStep;
    QTest::newRow("negative step") << "0" << "1" << "-1" << 0 << wrongStep;
    QTest::newRow("step 0") << "0" << "1" << "0" << 0 << wrongStep;
    QTest::newRow("step 0, equal bounds") << "1" << "1" << "0" << 0 << wrongStep;
    // A step that fits nowhere in the interval is refused rather than giving a curve of one point.
    QTest::newRow("step beyond the interval") << "0" << "1" << "2" << 0 << wrongStep;
    // This step would need 10,000,001 points. The slightly larger one in the next row fits
    // 9,999,999 times, which gives 10,000,000 points and is accepted.
    QTest::newRow("too many points") << "0" << "1" << "0,0000001" << 0 << wrongStep;
    QTest::newRow("most points") << "0" << "1" << "0,000000100000001" << 10000000 << QString();
    // Both bounds round to the same double, but as typed they lie two steps apart, which makes
    // three points.
    QTest::newRow("bounds equal as doubles, not as typed")
        << "0,1" << "0,10000000000000000002" << "0,00000000000000000001" << 3 << QString();
    // As a double this step is the same as 0,1 and would give four points; the typed step fits
    // into 0,3 only twice.
    QTest::newRow("step a hair above a third of the interval")
        << "0" << "0,3" << "0,10000000000000000001" << 3 << QString();
    QTest::newRow("dot is not a comma") << "0" << "1" << "0.5" << 0 << "'0.5' is not a valid floating point value";
    // Both bounds are unreadable here, and the message names the second one.
    QTest::newRow("bad 'to' reported first") << "a" << "b" << "1" << 0 << "'b' is not a valid floating point value";
}

void CurveBuilderTest::plan()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, step);
    QFETCH(int, points);
    QFETCH(QString, error);
    const CurvePlan plan = planCurve({from, to, step});
    QCOMPARE(plan.error, error);
    QCOMPARE(int(plan.pointCount), points);
    // Holds for the reversed bounds too: a plan runs upwards whichever way the bounds were typed.
    if (plan.ok())
        QVERIFY(plan.start <= plan.end);
}

void CurveBuilderTest::buildStopsAtTheFirstFailure()
{
    // The points are -2, -1, 0 and so on; the values -0,5 and -1 are kept and the failure at 0
    // ends the curve.
    const Curve curve = buildCurve("1/x", planCurve({"-2", "2", "1"}));
    QCOMPARE(curve.error, QString("Floating point division by zero"));
    QCOMPARE(curve.y, (std::vector<double>{-0.5, -1}));
    QCOMPARE(buildCurve("(x", planCurve({"0", "1", "1"})).error, QString("Unbalanced parentheses"));

    const Curve last = buildCurve("x", planCurve({"0", "1", "0,1"}));
    QVERIFY(last.complete());
    QCOMPARE(last.y.back(), 1.0);
}

// The expected points are written with a dot, as from_chars reads them, while the typed inputs use
// a comma. In the row starting at 1E-2000, the exact third point would lie just above the bound 1;
// with those digits dropped the grid is 0, 0,5 and 1.
void CurveBuilderTest::gridIsTheDecimalOneTyped_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("expected"); // the decimals of every point, nearest doubles wanted

    // Writes tenths as integers with an exponent, so -10 becomes -10e-1, which is -1, and no
    // binary arithmetic touches the expected values.
    const auto tenths = [](int first, int last) {
        QStringList texts;
        for (int i = first; i <= last; ++i)
            texts << QStringLiteral("%1e-1").arg(i);
        return texts;
    };
    QTest::newRow("-1 to 1 by 0,1: the 11th is 0") << "-1" << "1" << "0,1" << tenths(-10, 10);
    QTest::newRow("-10 to 10 by 0,1") << "-10" << "10" << "0,1" << tenths(-100, 100);
    QTest::newRow("reverse bounds") << "1" << "-1" << "0,5" << QStringList{"-1", "-0.5", "0", "0.5", "1"};
    QTest::newRow("exponents") << "-1E-3" << "2E-3" << "1,5e-3" << QStringList{"-1e-3", "0.5e-3", "2e-3"};
    // More digits than a machine integer holds: worked out in decimal digits.
    QTest::newRow("twenty digits") << "0,12345678901234567891" << "0,4" << "0,1"
                                   << QStringList{"0.12345678901234567891", "0.22345678901234567891",
                                                  "0.32345678901234567891"};
    // The bounds differ by exactly one step of 1E272, far below the precision of a double at this
    // size, so two points are wanted although both have the same nearest double.
    QTest::newRow("far apart powers of ten") << "1E300" << "1,0000000000000000000000000001E300" << "1E272"
                                             << QStringList{"1e300", "1.0000000000000000000000000001e300"};
    // Digits below 10^-1100 tell no double apart and are dropped.
    QTest::newRow("start below every double") << "1E-2000" << "1" << "0,5" << QStringList{"0", "0.5", "1"};
}

void CurveBuilderTest::gridIsTheDecimalOneTyped()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, step);
    QFETCH(QStringList, expected);

    const CurvePlan plan = planCurve({from, to, step});
    QVERIFY2(plan.ok(), qPrintable(plan.error));
    // Comes before the loop, which indexes the curve by the expected points.
    QCOMPARE(plan.pointCount, size_t(expected.size()));
    const Curve curve = buildCurve("x", plan);
    QVERIFY2(curve.complete(), qPrintable(curve.error));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // from_chars rounds the decimal to its nearest double.
        const std::string text = expected[i].toStdString();
        double nearest = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), nearest);
        // The x are compared with == because QCOMPARE on doubles accepts a small relative
        // difference and would miss an error in the last digits. The y below have passed through
        // the evaluator and are compared with that tolerance.
        QVERIFY2(curve.x[size_t(i)] == nearest,
                 qPrintable(QStringLiteral("x%1 = %2, not %3").arg(i).arg(curve.x[size_t(i)], 0, 'g', 17)
                                .arg(expected[i])));
        QCOMPARE(curve.y[size_t(i)], nearest);
    }
}

void CurveBuilderTest::batchSavesTheGridTyped()
{
    // Every value saved is the tenth typed: -10, -9,9, ..., -0,9, ..., 10.
    QTemporaryDir dir;
    const QString path = dir.filePath("tenths.txt");
    QString errors;
    QTextStream stream(&errors);
    QCOMPARE(runBatchCommand({"Plotwright", "--formula", "x", "--from", "-10", "--to", "10", "--step", "0,1",
                              "--output", path}, stream), 0);
    QStringList expected{"x"};
    // The sign is written separately because integer division loses it: -9 / 10 is 0, yet the line
    // must read -0,9. Whole numbers have no comma, so -100 gives -10 and -99 gives -9,9.
    for (int i = -100; i <= 100; ++i)
        expected << (i % 10 == 0 ? QString::number(i / 10)
                                 : QStringLiteral("%1%2,%3").arg(i < 0 ? "-" : "").arg(std::abs(i) / 10).arg(std::abs(i) % 10));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file ends with a line break, so the empty part after it is skipped.
    QCOMPARE(QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts), expected);
}

void CurveBuilderTest::savedFileOpensInTheMainProgram()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("curve.txt");
    const Curve curve = buildCurve("x^2", planCurve({"-2", "2", "1"}));
    QString error;
    QVERIFY2(saveCurve(path, "x^2", curve.y, &error), qPrintable(error));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("x^2\r\n4\r\n1\r\n0\r\n1\r\n4\r\n"));

    const std::optional<Table> table = LoadTextColumn(path, &error);
    QVERIFY2(table, qPrintable(error));
    QCOMPARE(table->cell(0, 0), QString("x^2"));
    // Row 0 is the formula, so the values for x = -2 to 2 stand in rows 1 to 5: row 3 is x = 0 and
    // row 5 is x = 2.
    QCOMPARE(table->cell(0, 3), QString("0"));
    QCOMPARE(table->cell(0, 5), QString("4"));
}

void CurveBuilderTest::failedSaveKeepsTheOldFile()
{
    // A folder stands where the file should go: the atomic replace fails at
    // its last step, even for root, and leaves what was there.
    QTemporaryDir dir;
    const QString path = dir.filePath("curve.txt");
    QVERIFY(QDir(dir.path()).mkdir("curve.txt"));
    QVERIFY(QFile::exists(path + "/../curve.txt"));
    QString error;
    QVERIFY(!saveCurve(path, "new", {2.0}, &error));
    QVERIFY2(error.contains(path), qPrintable(error));
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());   // no temporary file left
}

// The rows leave out --output, which batch adds with a fresh path. Exit code 1 goes with bad curve
// inputs and failed evaluations, and 2 with a bad thread count. An empty file column means that no
// file may exist afterwards.
void CurveBuilderTest::batch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QByteArray>("file");
    // The bound -2 begins with a minus and must still be taken as the value of --from, not as
    // another option.
    QTest::newRow("writes the file") << QStringList{"--formula", "x^2", "--from", "-2", "--to", "2", "--step", "1"}
                                     << 0 << QString() << QByteArray("x^2\r\n4\r\n1\r\n0\r\n1\r\n4\r\n");
    QTest::newRow("reverse bounds, negative values")
        << QStringList{"--formula", "-x+1", "--from", "1", "--to", "-1", "--step", "0,5"} << 0 << QString()
        << QByteArray("-x+1\r\n2\r\n1,5\r\n1\r\n0,5\r\n0\r\n");
    QTest::newRow("wrong step") << QStringList{"--formula", "x", "--from", "0", "--to", "1", "--step", "0"} << 1
                                << QString::fromUtf8("Неверный шаг\n") << QByteArray();
    QTest::newRow("not a number") << QStringList{"--formula", "x", "--from", "0", "--to", "1", "--step", "1.5"} << 1
                                  << "'1.5' is not a valid floating point value\n" << QByteArray();
    QTest::newRow("evaluation error") << QStringList{"--formula", "log x", "--from", "0", "--to", "1", "--step", "1"}
                                      << 1 << "Floating point division by zero\n" << QByteArray();
    // Ten points succeed before the failure at 0, but unlike the window, which keeps them on the
    // chart, the command writes no file at all.
    QTest::newRow("1/x at the grid's 0") << QStringList{"--formula", "1/x", "--from", "-1", "--to", "1", "--step", "0,1"}
                                        << 1 << "Floating point division by zero\n" << QByteArray();
    QTest::newRow("unbalanced") << QStringList{"--formula", "(x", "--from", "0", "--to", "1", "--step", "1"} << 1
                                << "Unbalanced parentheses\n" << QByteArray();
    QTest::newRow("missing option") << QStringList{"--formula", "x", "--from", "0", "--to", "1"} << 1
                                    << "Missing --step.\n" << QByteArray();
    QTest::newRow("threads given") << QStringList{"--formula", "x^2", "--from", "-2", "--to", "2", "--step", "1",
                                                  "--threads", "3"}
                                   << 0 << QString() << QByteArray("x^2\r\n4\r\n1\r\n0\r\n1\r\n4\r\n");
    QTest::newRow("no threads") << QStringList{"--formula", "x", "--from", "0", "--to", "1", "--step", "1",
                                               "--threads", "0"}
                                << 2 << "--threads is a whole number of threads from 1, not \"0\".\n" << QByteArray();
    // The thread count is judged before the image matters: a.png is not created by the test, and
    // the error is still the one about --threads.
    QTest::newRow("threads not a number") << QStringList{"--digitize", "a.png", "--color", "0000FF", "--threads", "-2"}
                                          << 2 << "--threads is a whole number of threads from 1, not \"-2\".\n"
                                          << QByteArray();
}

// A million points, many blocks of x and many pieces of lines: the same
// file for each --threads.
void CurveBuilderTest::batchFileIsTheSameForAnyThreadCount()
{
    QTemporaryDir dir;
    QByteArray first;
    for (const char *threads : {"1", "2", "7"}) {
        const QString path = dir.filePath(QStringLiteral("%1.txt").arg(QLatin1String(threads)));
        QString errors;
        QTextStream stream(&errors);
        QCOMPARE(runBatchCommand({"Plotwright", "--formula", "sin x*x^2+3*cos (2*x)/(1+x^2)", "--from", "-10", "--to",
                                  "10", "--step", "0,00002", "--threads", QLatin1String(threads), "--output", path},
                                 stream),
                 0);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        // The interval of 20 holds 1,000,000 steps of 0,00002, so there are 1,000,001 values, and
        // the formula line makes 1,000,002.
        QVERIFY(bytes.count('\n') == 1000002);
        // The single-threaded run comes first and becomes the reference for the runs with 2 and 7
        // threads.
        if (first.isEmpty())
            first = bytes;
        // On a mismatch only the thread count is printed.
        QVERIFY2(bytes == first, threads);
    }
    // Keeps the 7 threads of the last run from carrying over into the tests that follow.
    parallel::setThreadCount(0);
}

void CurveBuilderTest::batch()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    QString errors;
    QTextStream stream(&errors);
    QVERIFY(isBatchCommand(QStringList{"Plotwright"} + arguments));
    QCOMPARE(runBatchCommand(QStringList{"Plotwright"} + arguments + QStringList{"--output", path}, stream), exitCode);
    QCOMPARE(errors, error);
    QFile written(path);
    // Checks both directions: a success must leave a file, and a failure must not leave even an
    // empty one.
    QCOMPARE(written.exists(), !file.isEmpty());
    if (written.open(QIODevice::ReadOnly))
        QCOMPARE(written.readAll(), file);
}

void CurveBuilderTest::batchNeedsNoDisplay()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these variables the child process finds neither a display nor a platform plugin
    // chosen for it, so it passes only if the batch path manages without a window system.
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    process.setProcessEnvironment(environment);
    process.start(PLOTWRIGHT_PROGRAM, {"--formula", "sin x", "--from", "0", "--to", "1", "--step", "0,5",
                                       "--output", path});
    QVERIFY(process.waitForFinished(30000));
    // Checked before the exit code, which means nothing if the program crashed.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QString error;
    const std::optional<Table> table = LoadTextColumn(path, &error);
    QVERIFY2(table, qPrintable(error));
    QCOMPARE(table->cell(0, 0), QString("sin x"));
    // Row 2 is the second point, x = 0,5, with its sine written to 15 digits and a decimal comma.
    QCOMPARE(table->cell(0, 2), QString("0,479425538604203"));

    // The same process object is started again and keeps the stripped environment. This run must
    // fail, with the reason on standard error.
    process.start(PLOTWRIGHT_PROGRAM, {"--formula", "x", "--from", "0", "--to", "1", "--step", "-1",
                                       "--output", path});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()).trimmed(), QString::fromUtf8("Неверный шаг"));
}

QTEST_GUILESS_MAIN(CurveBuilderTest)
#include "tst_curvebuilder.moc"
