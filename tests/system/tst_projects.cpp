/*
 * Runs the main window through saving and opening project files and checks the bytes, the rebuilt
 * graphs and portraits, and the outcome for malformed input. A project is text, one value a line:
 * column and row counts, six graph records of four lines, three lines for the phase portrait, four
 * for the pseudo-phase portrait, then the cells column by column. Round trips save in one window
 * and open in a second, so that only the file carries state between them. Dialog answers are
 * queued before an action is triggered, because the trigger runs the whole command before it
 * returns.
 */
#include "phaseview.h"
#include "projectfile.h"
#include "pseudophaseview.h"
#include "pyramidgraph.h"
#include "filesizelimit.h"
#include "scheduleview.h"
#include "testfiles.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>
#include <qcustomplot.h>

class ProjectsTest : public QObject
{
    Q_OBJECT
private slots:
    void writesTheDocumentedLayout();
    void readsTheDocumentedLayout();
    void saveOpenSaveKeepsBytes_data();
    void saveOpenSaveKeepsBytes();
    void portraitsRoundTrip();
    void blankColumnNameKeepsItsColumn();
    void laterSmoothingsRoundTrip();
    void malformedProjectChangesNothing_data();
    void malformedProjectChangesNothing();
    void unknownColumnIsSkipped();
    void negativeNumbersMeanNoGraph_data();
    void negativeNumbersMeanNoGraph();
    void abortedPortraitIsNotSaved();
    void degreeIsClamped();
    void portraitDegreesReplay_data();
    void portraitDegreesReplay();
    void failedSaveKeepsOldFile();
    void saveAsksForNameAfterDataBase();
    void spreadsheetRowCountIsTheUsedRange_data();
    void spreadsheetRowCountIsTheUsedRange();
    void commandLine_data();
    void commandLine();
};

void ProjectsTest::writesTheDocumentedLayout()
{
    Table table;
    // Each triple is column, row and text; row 0 holds the column names.
    for (const auto &[c, r, text] : {std::tuple{0, 0, "Time"}, {0, 1, "0"}, {0, 2, "1"}, {1, 0, "U"}, {1, 1, "5"}, {1, 2, "6"}})
        table.setCell(size_t(c), size_t(r), std::string_view(text));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("p.tsp"));
    QString error;
    // The flat list is two graph records, each column, smoothing, derivative and degree; the empty
    // braces stand for the two portraits that are not there.
    QVERIFY(writeProjectFile(path, {table, {"0", "2", "1", "7", "1", "1", "0", "7"}, {}, {}}, &error));
    QCOMPARE(readTestFile(path), readTestFile(QFINDTESTDATA("data/two_graphs_no_portraits.tsp")));
}

void ProjectsTest::readsTheDocumentedLayout()
{
    QString error;
    const std::optional<ProjectFile> project = readProjectFile(QFINDTESTDATA("data/two_graphs_no_portraits.tsp"), &error);
    QVERIFY2(project, qPrintable(error));
    // The file read here is the one the writer is compared with, so both are tied to one layout
    // and cannot drift together unnoticed, as a mere round trip would allow.
    QCOMPARE(project->schedule.size(), size_t(2));
    QCOMPARE(project->schedule[0].derivative, 1);
    QCOMPARE(project->schedule[1].smoothing, 1);
    QVERIFY(!project->phase && !project->pseudo);
    QCOMPARE(project->table.cell(1, 2), QStringLiteral("6"));
}

void ProjectsTest::saveOpenSaveKeepsBytes_data()
{
    QTest::addColumn<int>("degree");
    // The range ends at 10 because a higher degree is cut to 10 on opening, as degreeIsClamped
    // checks, and would not keep its bytes.
    for (int degree = 1; degree <= 10; ++degree)
        QTest::addRow("degree %d", degree) << degree;
}

void ProjectsTest::saveOpenSaveKeepsBytes()
{
    QFETCH(int, degree);
    WindowFixture f;
    f.window->FormCreate({f.writeDataBase("run.tsdb", {signalColumn("Время", 40), signalColumn("Ток", 40)})});
    ScheduleView &view = f.window->scheduleView();
    // The fifth number matches the line of the file where the record starts: two lines of counts
    // come first and each record takes four, giving 3, 7 and 11.
    view.replayRecord({0, 2, 1, degree, 3});
    view.replayRecord({1, 3, 0, degree, 7});
    view.replayRecord({1, 1, 0, degree, 11});
    QCOMPARE(f.window->state().SeriesSlot, 3);

    const QString first = f.folder.filePath(QStringLiteral("first.tsp"));
    f.dialogs.fileAnswers.append({first, {}});
    f.action("SaveProjectAction")->trigger();
    QCOMPARE(f.dialogs.defaultSuffixes, QStringList{"tsp"});

    WindowFixture g;
    g.dialogs.fileAnswers.append({first, {}});
    g.action("OpenProjectAction")->trigger();
    QVERIFY2(g.dialogs.errors.isEmpty() && g.dialogs.messages.isEmpty(), qPrintable(g.dialogs.errors.join(' ')));
    QCOMPARE(g.window->state().SeriesSlot, 3);
    // The name shows that column, smoothing and derivative all came back, and the Cyrillic letters
    // that the text encoding did too.
    QCOMPARE(g.window->scheduleView().series(0)->name(), QStringLiteral("d(Время-L)"));
    QCOMPARE(g.window->scheduleView().series(0)->dataCount(), 40);
    QCOMPARE(g.window->state().CurrentFileName, first);
    QCOMPARE(g.window->windowTitle(), QStringLiteral("\"TARVELO\" system - first.tsp"));

    const QString second = g.folder.filePath(QStringLiteral("second.tsp"));
    g.dialogs.fileAnswers.append({second, {}});
    g.action("SaveProjectasAction")->trigger();
    // Comparing bytes catches what the checks above do not look at, such as the degree of each
    // record.
    QCOMPARE(readTestFile(second), readTestFile(first));
}

void ProjectsTest::blankColumnNameKeepsItsColumn()
{
    // The column named " " was once left without its name line, so the
    // reopened project read 5 and 6 as values of column A.
    WindowFixture f;
    // Two columns of three rows: A, 1, 2 and then a name of one space, 5, 6. The space must keep a
    // line of its own, since cells carry no index and only their order places them.
    f.window->FormCreate({f.write("blank.tsdb", "2\r\n3\r\nA\r\n1\r\n2\r\n \r\n5\r\n6\r\n")});
    QCOMPARE(f.window->table().cell(1, 0), QStringLiteral(" "));
    const QString project = f.folder.filePath(QStringLiteral("blank.tsp"));
    f.dialogs.fileAnswers.append({project, {}});
    f.action("SaveProjectasAction")->trigger();
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(' ')));

    WindowFixture g;
    g.dialogs.fileAnswers.append({project, {}});
    g.action("OpenProjectAction")->trigger();
    QVERIFY2(g.dialogs.errors.isEmpty(), qPrintable(g.dialogs.errors.join(' ')));
    const Table &table = g.window->table();
    QCOMPARE(table.storedColumns(), size_t(2));
    for (size_t row = 0; row < 3; ++row) {
        QCOMPARE(table.cell(0, row), f.window->table().cell(0, row));
        QCOMPARE(table.cell(1, row), f.window->table().cell(1, row));
    }
}

void ProjectsTest::portraitsRoundTrip()
{
    WindowFixture f;
    f.window->FormCreate({f.writeDataBase("run.tsdb", {signalColumn("Время", 60), signalColumn("Ток", 60)})});
    f.window->scheduleView().replayRecord({1, 2, 0, 5, 3});
    // Index 1 chooses the second column and the radio button below smoothing 2; both numbers turn
    // up in the saved lines.
    f.window->phaseView().findChild<QComboBox *>(QStringLiteral("ComboBox2"))->setCurrentIndex(1);
    f.window->phaseView().findChild<QRadioButton *>(QStringLiteral("RadioButton5"))->setChecked(true);
    f.find<QPushButton>("Button5")->click();
    f.window->pseudoPhaseView().findChild<QComboBox *>(QStringLiteral("ComboBox4"))->setCurrentIndex(1);
    f.find<QPushButton>("Button6")->click();
    QVERIFY(f.window->state().PhaseBuilt && f.window->state().PseudoBuilt);
    const QString first = f.folder.filePath(QStringLiteral("first.tsp"));
    f.dialogs.fileAnswers.append({first, {}});
    f.action("SaveProjectasAction")->trigger();
    const QList<QByteArray> lines = readTestFile(first).split('\n');
    QCOMPARE(lines.mid(26, 7), (QList<QByteArray>{"1\r", "2\r", "7\r", "0\r", "1\r", "1\r", "7\r"}));

    WindowFixture g;
    g.dialogs.fileAnswers.append({first, {}});
    g.action("OpenProjectAction")->trigger();
    QVERIFY2(g.dialogs.errors.isEmpty() && g.dialogs.messages.isEmpty(), qPrintable(g.dialogs.errors.join(' ')));
    QVERIFY(g.window->state().PhaseBuilt && g.window->state().PseudoBuilt);
    QCOMPARE(g.window->state().PhaseSmoothing, 2);
    const QString second = g.folder.filePath(QStringLiteral("second.tsp"));
    g.dialogs.fileAnswers.append({second, {}});
    g.action("SaveProjectasAction")->trigger();
    QCOMPARE(readTestFile(second), readTestFile(first));

    // Another table: the portraits are no longer shown, so they are not saved.
    g.dialogs.fileAnswers.append({g.writeDataBase("other.tsdb", {signalColumn("U", 20)}),
                                  QStringLiteral("TARVELO system data base (*.tsdb)")});
    // The new table has only column 0, while both portraits use column 1; saved with it, they
    // would name a column that is not there.
    g.action("OpenAction")->trigger();
    QVERIFY(!g.window->state().PhaseBuilt && !g.window->state().PseudoBuilt);
}

// Savitzky-Golay and the smoothing spline keep their parameters on the
// degree line of their records, and replay as they were built.
void ProjectsTest::laterSmoothingsRoundTrip()
{
    WindowFixture f;
    f.window->FormCreate({f.writeDataBase("run.tsdb", {signalColumn("U", 60), signalColumn("I", 60)})});
    f.find<QRadioButton>("SavGolButton1")->setChecked(true);
    f.find<QSpinBox>("SavGolWindow1")->setValue(11);
    f.find<QSpinBox>("SavGolOrder1")->setValue(2);
    f.find<QPushButton>("consGraph")->click();
    // SG 11;2 is window 11 and order 2, the same text that the record later keeps in place of a
    // degree.
    QCOMPARE(f.window->scheduleView().series(0)->name(), QStringLiteral("U-SG 11;2"));
    f.find<QRadioButton>("SmoothingSplineButton1")->setChecked(true);
    // auto is saved as the word, not as the value found, so the reopened project has to work the
    // value out again.
    f.find<QLineEdit>("SmoothingLambda1")->setText(QStringLiteral("auto"));
    f.find<QPushButton>("consGraph")->click();
    QVERIFY2(f.find<QLabel>("Label4")->text().contains(QStringLiteral("SS \u03bb=")), qPrintable(f.find<QLabel>("Label4")->text()));
    f.find<QComboBox>("ComboBox2")->setCurrentIndex(1);
    f.find<QRadioButton>("SavGolButton3")->setChecked(true);
    // Only the window is set; the order 3 in the label is what the order control starts with.
    f.find<QSpinBox>("SavGolWindow3")->setValue(7);
    f.find<QPushButton>("Button5")->click();
    QCOMPARE(f.find<QLabel>("Label2")->text(), QStringLiteral("I-SG 7;3"));
    f.find<QComboBox>("ComboBox4")->setCurrentIndex(1);
    f.find<QRadioButton>("SmoothingSplineButton4")->setChecked(true);
    f.find<QLineEdit>("SmoothingLambda4")->setText(QStringLiteral("2,5"));
    f.find<QPushButton>("Button6")->click();
    QCOMPARE(f.find<QLabel>("Label22")->text(), QStringLiteral("I-SS \u03bb=2,5"));
    QVERIFY2(f.dialogs.messages.isEmpty() && f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.messages.join(' ')));

    const QString first = f.folder.filePath(QStringLiteral("first.tsp"));
    f.dialogs.fileAnswers.append({first, {}});
    f.action("SaveProjectasAction")->trigger();
    const QList<QByteArray> lines = readTestFile(first).split('\n');
    QCOMPARE(lines.mid(2, 8), (QList<QByteArray>{"0\r", "4\r", "0\r", "11;2\r", "0\r", "5\r", "0\r", "auto\r"}));
    QCOMPARE(lines.mid(26, 7), (QList<QByteArray>{"1\r", "3\r", "7;3\r", "0\r", "1\r", "4\r", "2,5\r"}));

    WindowFixture g;
    g.dialogs.fileAnswers.append({first, {}});
    g.action("OpenProjectAction")->trigger();
    QVERIFY2(g.dialogs.errors.isEmpty() && g.dialogs.messages.isEmpty(), qPrintable(g.dialogs.errors.join(' ')));
    QCOMPARE(g.window->state().SeriesSlot, 2);
    QCOMPARE(g.window->scheduleView().series(0)->name(), QStringLiteral("U-SG 11;2"));
    // The name is compared with the first window's instead of a literal, so auto must lead to the
    // same name in both.
    QCOMPARE(g.window->scheduleView().series(1)->name(), f.window->scheduleView().series(1)->name());
    QCOMPARE(g.find<QLabel>("Label2")->text(), QStringLiteral("I-SG 7;3"));
    QCOMPARE(g.find<QLabel>("Label22")->text(), QStringLiteral("I-SS \u03bb=2,5"));
    const QString second = g.folder.filePath(QStringLiteral("second.tsp"));
    g.dialogs.fileAnswers.append({second, {}});
    g.action("SaveProjectasAction")->trigger();
    QCOMPARE(readTestFile(second), readTestFile(first));
}

void ProjectsTest::malformedProjectChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("named");
    // Two counts and 31 lines of -1 make the full 33-line header of a project with no graphs or
    // portraits.
    QByteArray header = "2\r\n3\r\n";
    for (int i = 0; i < 31; ++i)
        header += "-1\r\n";
    QTest::newRow("short file") << QByteArray("2\r\n3\r\n-1\r\n") << "line 4";
    // replace changes the array in place, so each row works on a copy and spoils one line of a
    // header that is otherwise whole.
    QTest::newRow("text in a record") << QByteArray(header).replace("2\r\n3\r\n-1", "2\r\n3\r\nabc") << "line 3";
    QTest::newRow("negative count") << QByteArray(header).replace("2\r\n3\r\n", "-2\r\n3\r\n") << "line 1";
    // The number is beyond 32 bits, so it must be refused, not cut down to a small count.
    QTest::newRow("absurd count") << QByteArray(header).replace("2\r\n3\r\n", "2\r\n99999999999\r\n") << "line 2";
}

void ProjectsTest::malformedProjectChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, named);
    WindowFixture f;
    f.window->FormCreate({f.writeDataBase("run.tsdb", {signalColumn("U", 20)})});
    f.window->scheduleView().consGraphClick();
    const QString path = f.write("bad.tsp", bytes);
    f.dialogs.fileAnswers.append({path, {}});
    f.action("OpenProjectAction")->trigger();
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY(f.dialogs.errors[0].contains(path));
    QVERIFY2(f.dialogs.errors[0].contains(named), qPrintable(f.dialogs.errors[0]));
    // Graph, table and title are each looked at, since an opening that gave up halfway could have
    // changed one and not the others.
    QCOMPARE(f.window->state().SeriesSlot, 1);
    QCOMPARE(f.window->table().cell(0, 0), QStringLiteral("U"));
    QCOMPARE(f.window->windowTitle(), QStringLiteral("\"TARVELO\" system - run.tsdb"));
}

void ProjectsTest::unknownColumnIsSkipped()
{
    WindowFixture f;
    // One column of 21 rows, a name and 20 samples. The first record asks for column 5, which does
    // not exist; the second, 0, 2, 0, 3, is good. With 23 fillers the header comes to 33 lines.
    QByteArray bytes = "1\r\n21\r\n5\r\n1\r\n0\r\n7\r\n0\r\n2\r\n0\r\n3\r\n";
    for (int i = 0; i < 23; ++i)
        bytes += "-1\r\n";
    for (const QString &cell : signalColumn("U", 20))
        bytes += cell.toUtf8() + "\r\n";
    f.window->FormCreate({f.write("p.tsp", bytes)});
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY(f.dialogs.messages[0].contains(QStringLiteral("line 3")));
    QCOMPARE(f.window->state().SeriesSlot, 1);
    // The log holds just the record that was drawn, with no trace of the skipped one.
    QCOMPARE(f.window->state().ProjectLog, (QStringList{"0", "2", "0", "3"}));
    QVERIFY(f.find<QPushButton>("consGraph")->isEnabled());
}

void ProjectsTest::negativeNumbersMeanNoGraph_data()
{
    QTest::addColumn<int>("line"); // the header line that holds the negative number
    QTest::addColumn<int>("graphs");
    QTest::addColumn<bool>("phase");
    QTest::newRow("first Schedule record") << 3 << 0 << true;
    QTest::newRow("second Schedule record") << 7 << 1 << true;
    QTest::newRow("phase column") << 27 << 2 << false;
}

// A project that says "no graph" with -2 or -40 instead of -1 opens like one with -1.
void ProjectsTest::negativeNumbersMeanNoGraph()
{
    QFETCH(int, line);
    QFETCH(int, graphs);
    QFETCH(bool, phase);
    QList<QByteArray> header(33, "-1");
    header[0] = "1";
    header[1] = "21";
    const QList<QByteArray> twoGraphs{"0", "2", "0", "3", "0", "3", "0", "7"};
    for (qsizetype i = 0; i < twoGraphs.size(); ++i)
        header[2 + i] = twoGraphs[i];
    header[26] = "0";
    header[27] = "1";
    header[28] = "7";
    // line counts from 1 and the list from 0. The portrait row takes -40 and the others -2, so two
    // values besides -1 are tried.
    header[line - 1] = line == 27 ? "-40" : "-2";
    QByteArray bytes = header.join("\r\n") + "\r\n";
    for (const QString &cell : signalColumn("U", 20))
        bytes += cell.toUtf8() + "\r\n";
    WindowFixture f;
    f.window->FormCreate({f.write("p.tsp", bytes)});
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(' ')));
    QCOMPARE(f.window->state().SeriesSlot, graphs);
    QCOMPARE(f.window->state().PhaseBuilt, phase);
}

// Opening a project without portraits leaves every Construct usable, and an
// aborted portrait animation is not saved as if it were shown.
void ProjectsTest::abortedPortraitIsNotSaved()
{
    WindowFixture f;
    f.window->FormCreate({f.writeDataBase("run.tsdb", {signalColumn("U", 20)})});
    f.window->scheduleView().consGraphClick();
    const QString first = f.folder.filePath(QStringLiteral("first.tsp"));
    f.dialogs.fileAnswers.append({first, {}});
    f.action("SaveProjectasAction")->trigger();

    WindowFixture g;
    g.dialogs.fileAnswers.append({first, {}});
    g.action("OpenProjectAction")->trigger();
    for (const char *button : {"consGraph", "Button5", "Button6", "Button9"})
        QVERIFY2(g.find<QPushButton>(button)->isEnabled(), button);
    g.find<QComboBox>("ComboBox2")->setCurrentIndex(0);
    // With the box ticked the click below returns while the portrait is still being drawn, as
    // isAnimating confirms.
    g.find<QCheckBox>("CheckBox2")->setChecked(true);
    g.find<QPushButton>("Button5")->click();
    QVERIFY(g.window->phaseView().isAnimating());
    // The button is pressed in mid-animation, and the project saved next must equal the one with
    // no portrait.
    g.find<QPushButton>("Button4")->click();
    const QString second = g.folder.filePath(QStringLiteral("second.tsp"));
    g.dialogs.fileAnswers.append({second, {}});
    g.action("SaveProjectasAction")->trigger();
    QCOMPARE(readTestFile(second), readTestFile(first));
}

void ProjectsTest::degreeIsClamped()
{
    WindowFixture f;
    // The sixth line asks for degree 12. Six lines and 27 fillers make the 33 of the header.
    QByteArray bytes = "1\r\n21\r\n0\r\n2\r\n0\r\n12\r\n";
    for (int i = 0; i < 27; ++i)
        bytes += "-1\r\n";
    for (const QString &cell : signalColumn("U", 20))
        bytes += cell.toUtf8() + "\r\n";
    f.window->FormCreate({f.write("p.TSP", bytes)});
    // The label and the log must both hold 10: were only the label clamped, 12 would live on in
    // the log.
    QCOMPARE(f.find<QLabel>("Label11")->text(), QStringLiteral("10"));
    QCOMPARE(f.window->state().ProjectLog.last(), QStringLiteral("10"));
}

void ProjectsTest::portraitDegreesReplay_data()
{
    QTest::addColumn<int>("phaseDegree");
    QTest::addColumn<int>("pseudoDegree");
    // The two degrees differ in every row, so swapped ones cannot go unseen.
    QTest::newRow("1 and 10") << 1 << 10;
    QTest::newRow("4 and 1") << 4 << 1;
    QTest::newRow("10 and 4") << 10 << 4;
}

// The replay sets each portrait's own controls from its record: a degree
// that reached the wrong arrows, or none, would show 7 and save 7.
void ProjectsTest::portraitDegreesReplay()
{
    QFETCH(int, phaseDegree);
    QFETCH(int, pseudoDegree);
    QByteArray header = "2\r\n31\r\n";
    for (int i = 0; i < 24; ++i)
        header += "-1\r\n";
    header += "1\r\n1\r\n" + QByteArray::number(phaseDegree) + "\r\n";
    // The pseudo-phase record has four lines: 0, column 1, smoothing 1 and the degree. Smoothing 1
    // is what the labels show as LSM.
    header += "0\r\n1\r\n1\r\n" + QByteArray::number(pseudoDegree) + "\r\n";
    QByteArray body;
    for (const QStringList &column : {signalColumn("U", 30), signalColumn("I", 30)}) {
        for (const QString &cell : column)
            body += cell.toUtf8() + "\r\n";
    }
    WindowFixture f;
    const QString path = f.write(QStringLiteral("degrees.tsp"), header + body);
    f.dialogs.fileAnswers.append({path, {}});
    f.action("OpenProjectAction")->trigger();
    QVERIFY2(f.dialogs.errors.isEmpty() && f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.errors.join(' ')));

    const SystemState &s = f.window->state();
    QVERIFY(s.PhaseBuilt && s.PseudoBuilt);
    QCOMPARE(s.PhaseDegree, phaseDegree);
    QCOMPARE(s.PseudoDegree, pseudoDegree);
    QCOMPARE(f.find<QLabel>("Label13")->text(), QString::number(phaseDegree));
    QCOMPARE(f.find<QLabel>("Label15")->text(), QString::number(pseudoDegree));
    QCOMPARE(f.find<QLabel>("Label2")->text(), QStringLiteral("I-LSM"));
    QCOMPARE(f.find<QLabel>("Label22")->text(), QStringLiteral("I-LSM"));

    const QString saved = f.folder.filePath(QStringLiteral("saved.tsp"));
    f.dialogs.fileAnswers.append({saved, {}});
    f.action("SaveProjectasAction")->trigger();
    // The input was put together by hand, so this also checks the writer against the layout and
    // not just against the reader.
    QCOMPARE(readTestFile(saved), header + body);
}

void ProjectsTest::failedSaveKeepsOldFile()
{
    WindowFixture f;
    f.window->FormCreate({f.writeDataBase("run.tsdb", {signalColumn("U", 200)})});
    f.window->scheduleView().consGraphClick();
    const QString path = f.write("old.tsp", "old bytes");
    // With a current name set, the save goes to that file without a dialog, over bytes that are
    // easy to recognise.
    f.window->state().CurrentFileName = path;
    {
        // The header alone has 33 lines of at least three bytes, 99 in all, so a limit of 64 must
        // stop the write. The inner block ends the limit's life before the file is read back.
        const FileSizeLimit limit(64);
        f.action("SaveProjectAction")->trigger();
    }
    QCOMPARE(readTestFile(path), QByteArray("old bytes"));
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY(f.dialogs.errors[0].contains(path));
    QVERIFY(f.action("SaveProjectAction")->isEnabled());
}

void ProjectsTest::saveAsksForNameAfterDataBase()
{
    WindowFixture f;
    f.window->FormCreate({f.writeDataBase("run.tsdb", {signalColumn("U", 20)})});
    f.window->scheduleView().consGraphClick();
    f.action("SaveProjectAction")->trigger(); // cancelled
    // The name of the data base is not taken over for the project: a silent save would have
    // written the project over run.tsdb.
    QCOMPARE(f.dialogs.fileCaptions, QStringList{"Save project as"});
    QVERIFY(!f.action("SaveProjectAction")->isEnabled());
    QVERIFY(f.window->state().CurrentFileName.isEmpty());
}

void ProjectsTest::spreadsheetRowCountIsTheUsedRange_data()
{
    QTest::addColumn<bool>("onCommandLine");
    QTest::newRow("named on the command line") << true;
    QTest::newRow("opened with the Excel filter") << false;
}

void ProjectsTest::spreadsheetRowCountIsTheUsedRange()
{
    // A worksheet whose used range is A1:C4: the grid keeps 4 + 2 rows, while
    // the table counts, and so lines 1 and 2 of a project saved then, are 3
    // and 4.
    QFETCH(bool, onCommandLine);
    WindowFixture f;
    const QString workbook = f.write("range.xls", readTestFile(QFINDTESTDATA("../spreadsheet/fixtures/range_a1_c4.xls")));
    if (onCommandLine) {
        // FormCreate takes the files named at start-up; the other branch reaches the same workbook
        // by way of the open dialog and its filter.
        f.window->FormCreate({workbook});
    } else {
        f.dialogs.fileAnswers.append({workbook, QStringLiteral("Excel files (*.xls *.xlsx)")});
        f.action("OpenAction")->trigger();
    }
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(' ')));
    QCOMPARE(f.window->table().rowCount(), size_t(6));
    QCOMPARE(f.window->state().TableColCount, size_t(3));
    QCOMPARE(f.window->state().TableRowCount, size_t(4));

    const QString saved = f.folder.filePath(QStringLiteral("range.tsp"));
    f.dialogs.fileAnswers.append({saved, {}});
    f.action("SaveProjectasAction")->trigger();
    // Three columns and four rows, then -1 for no first graph: the two spare grid rows must not
    // reach the file.
    QVERIFY(readTestFile(saved).startsWith("3\r\n4\r\n-1\r\n"));
}

void ProjectsTest::commandLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("graphs");
    // graphs is the number of records in the file, or 0 where the extension is not taken for a
    // project.
    QTest::newRow("small letters") << "Run1.tsp" << 2;
    QTest::newRow("capitals") << "Run1.TSP" << 2;
    QTest::newRow("mixed case is not read") << "Run1.Tsp" << 0;
}

void ProjectsTest::commandLine()
{
    QFETCH(QString, name);
    QFETCH(int, graphs);
    WindowFixture f;
    const QString path = f.write(name, readTestFile(QFINDTESTDATA("data/two_graphs_no_portraits.tsp")));
    f.window->FormCreate({path});
    // Column 0 holds two samples, too few for degree 7: that record draws nothing.
    QCOMPARE(f.window->state().SeriesSlot, graphs == 0 ? 0 : 1);
    // An unread file leaves no current name, though the title below still shows what was asked
    // for.
    QCOMPARE(f.window->state().CurrentFileName, graphs == 0 ? QString() : path);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("\"TARVELO\" system - ") + name);
    QVERIFY(!f.action("SaveProjectAction")->isEnabled());
    QVERIFY(f.action("SaveProjectasAction")->isEnabled());
}

QTEST_MAIN(ProjectsTest)
#include "tst_projects.moc"
