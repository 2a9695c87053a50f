/*
 * Checks the main window from its initial actions through opening data files to the geometry of
 * its charts. Files are written to the fixture's folder and reach the window in two ways: as an
 * argument to FormCreate, or as an answer queued in dialogs.fileAnswers before OpenAction is
 * triggered. The tests then compare the table, the column lists, the title and the enabled
 * buttons, which must all agree on the same file. The layout tests need no window, as they call
 * plain functions with sizes.
 */
#include "windowfixture.h"
#include "windowlayout.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// Tests with a _data slot run once for each of its rows, and each run that needs a window builds a
// new WindowFixture, so an opened file does not carry over.
class MainWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void actionsStartAsListed_data();
    void actionsStartAsListed();
    void commandLine_data();
    void commandLine();
    void portraitLayout_data();
    void portraitLayout();
    void fiveSchedulesLayout();
    void columnListsFollowRowZero();
    void openDataBaseReplacesTable();
    void failedOpenChangesNothing();
    void textFilterReadsEveryLine();
    void declaredCountsSizeNoWidget();
    void delimitedTextOpens_data();
    void delimitedTextOpens();
};

// An empty shortcut means that the action has none. Saving a project starts disabled, as there is
// no data to save yet.
void MainWindowTest::actionsStartAsListed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("open") << "OpenAction" << "&Open data base" << "Ctrl+O" << true;
    QTest::newRow("open project") << "OpenProjectAction" << "Open project" << "Ctrl+F11" << true;
    QTest::newRow("save project") << "SaveProjectAction" << "Save project" << "Ctrl+S" << false;
    QTest::newRow("save project as") << "SaveProjectasAction" << "Save project as" << "Ctrl+Alt+S" << false;
    QTest::newRow("picture") << "SaveToBitmapAction" << "&Save to file" << "Ctrl+Shift+S" << true;
    QTest::newRow("print") << "PrintAction" << "&Print" << "Ctrl+P" << true;
    QTest::newRow("exit") << "ExitAction" << "E&xit" << "Alt+F4" << true;
    QTest::newRow("undo") << "UndoAction" << "Undo" << "Ctrl+Z" << false;
    QTest::newRow("redo") << "RedoAction" << "Redo" << "Ctrl+Shift+Z" << false;
    QTest::newRow("clear") << "ClearAction" << "Clear" << "" << false;
    QTest::newRow("abort") << "AbortAction" << "Abort" << "" << false;
    QTest::newRow("stop") << "SSAction" << "Stop" << "" << false;
    QTest::newRow("options") << "OptionsAction" << "Options" << "Shift+F1" << true;
    QTest::newRow("help") << "HelpAction" << "TARVELO system help" << "F1" << true;
    QTest::newRow("about") << "AboutAction" << "&About" << "Ctrl+A" << true;
}

// FormCreate is not called, so this is the state that construction alone leaves.
void MainWindowTest::actionsStartAsListed()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(bool, enabled);
    WindowFixture f;
    // The temporary byte array lives until the end of the statement, so the pointer stays valid
    // during the call.
    QAction *action = f.action(name.toLatin1().constData());
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut().toString(), shortcut);
    QCOMPARE(action->isEnabled(), enabled);
}

// The title and the other construct buttons follow from the file's existence, while consGraph and
// the column count show whether it was actually read. A window without data has a table of one
// column.
void MainWindowTest::commandLine_data()
{
    QTest::addColumn<QString>("fileName"); // empty: no argument
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("consGraph");
    QTest::addColumn<bool>("otherConstructs");
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<int>("columns");

    const QString base = QStringLiteral("\"TARVELO\" system");
    QTest::newRow("no argument") << "" << false << base << false << false << false << 1;
    // The argument is passed although no file is there; the window must then look as it does
    // without an argument, and no error is shown.
    QTest::newRow("missing file") << "Run1.tsdb" << false << base << false << false << false << 1;
    QTest::newRow("data base") << "Run1.tsdb" << true << base + " - Run1.tsdb" << true << true << true << 2;
    QTest::newRow("data base in capitals") << "Run1.TSDB" << true << base + " - Run1.TSDB" << true << true << true << 2;
    // The extension is accepted in lower case or in capitals, not mixed. Such a file still gets
    // into the title, but the table keeps its one column and consGraph stays disabled.
    QTest::newRow("mixed case is not read") << "Run1.Tsdb" << true << base + " - Run1.Tsdb" << false << true << true << 1;
    // The same bytes read as plain text give one column, with the two counts as ordinary lines,
    // instead of the two columns of a data base.
    QTest::newRow("text in capitals") << "Run1.TXT" << true << base + " - Run1.TXT" << true << true << true << 1;
    QTest::newRow("unknown extension") << "Run1.dat" << true << base + " - Run1.dat" << false << true << true << 1;
}

void MainWindowTest::commandLine()
{
    QFETCH(QString, fileName);
    QFETCH(bool, exists);
    QFETCH(QString, caption);
    QFETCH(bool, consGraph);
    QFETCH(bool, otherConstructs);
    QFETCH(bool, saveAs);
    QFETCH(int, columns);

    WindowFixture f;
    QStringList arguments;
    if (!fileName.isEmpty()) {
        const QString path = f.folder.filePath(fileName);
        // Two columns of four rows: the counts come first, then each column in full, its name in
        // row 0 followed by three values.
        if (exists)
            f.write(fileName, "2\r\n4\r\nTime\r\n0\r\n1\r\n2\r\nU\r\n5\r\n7\r\n9\r\n");
        arguments << path;
    }
    f.window->FormCreate(arguments);

    QCOMPARE(f.window->windowTitle(), caption);
    QCOMPARE(f.find<QPushButton>("consGraph")->isEnabled(), consGraph);
    for (const char *name : {"Button5", "Button6", "Button9"})
        QCOMPARE(f.find<QPushButton>(name)->isEnabled(), otherConstructs);
    QCOMPARE(f.action("SaveProjectasAction")->isEnabled(), saveAs);
    QVERIFY(!f.action("SaveProjectAction")->isEnabled());
    // columnCount returns size_t, and QCOMPARE wants both sides of the same type.
    QCOMPARE(int(f.window->table().columnCount()), columns);
    QVERIFY(f.dialogs.errors.isEmpty());
}

// Both rows start the chart at 139, which leaves 926 - 139 = 787 pixels. With the time chart
// shown, the height of 591 is split into 394 and 197, two thirds and one third; without it the
// chart takes all of it.
void MainWindowTest::portraitLayout_data()
{
    QTest::addColumn<QSize>("tab");
    QTest::addColumn<bool>("secondChart");
    QTest::addColumn<QRect>("chart");
    QTest::addColumn<int>("secondHeight");
    QTest::newRow("time chart shown") << QSize(926, 591) << true << QRect(139, 0, 494, 394) << 197;
    QTest::newRow("time chart hidden") << QSize(926, 591) << false << QRect(139, 0, 787, 591) << 0;
}

void MainWindowTest::portraitLayout()
{
    QFETCH(QSize, tab);
    QFETCH(bool, secondChart);
    QFETCH(QRect, chart);
    QFETCH(int, secondHeight);
    // The leading :: is needed because the test slot has the same name and would be found first.
    const PortraitLayout layout = ::portraitLayout(tab, 139, secondChart);
    QCOMPARE(layout.chart, chart);
    QCOMPARE(layout.secondChartHeight, secondHeight);
    // With the time chart shown this is 139 + 494 + 20 = 653, and the properties start ten pixels
    // further left, at 643.
    QCOMPARE(layout.legendLabelsLeft, 139 + chart.width() + 20);
    QCOMPARE(layout.propertiesLeft, 139 + chart.width() + 10);
}

void MainWindowTest::fiveSchedulesLayout()
{
    const FiveSchedulesLayout layout = ::fiveSchedulesLayout(QSize(926, 591), 204);
    // Each chart is 118 high, 591 / 5 rounded down. The first two touch; from then on there is one
    // pixel between charts, as in 118 + 118 + 1 = 237.
    const int tops[5] = {0, 118, 237, 356, 475};
    for (size_t i = 0; i < 5; ++i) {
        QCOMPARE(layout.charts[i], QRect(204, tops[i], 722, 118));
        QCOMPARE(layout.secondLabelTops[i], tops[i] + 25);
    }
    // A left edge of 139 instead of 204 widens the charts from 722 to 926 - 139 = 787.
    QCOMPARE(::fiveSchedulesLayout(QSize(926, 591), 139).charts[0].width(), 787);
    QCOMPARE(scheduleLayout(QSize(926, 591)).chart, QSize(786, 591));
}

// ComboBox1 lists the columns directly, so its index is the column number. ComboBox5 and ComboBox9
// begin with an empty entry, selected at first, which moves column A to index 1.
void MainWindowTest::columnListsFollowRowZero()
{
    WindowFixture f;
    f.window->FormCreate({f.writeDataBase("t.tsdb", {{"A", "1"}, {"B", "2"}, {"C", "3"}})});
    auto *first = f.find<QComboBox>("ComboBox1");
    QCOMPARE(first->count(), 3);
    QCOMPARE(first->itemText(2), QStringLiteral("C"));
    QCOMPARE(first->currentIndex(), 0);
    for (const char *name : {"ComboBox5", "ComboBox9"}) {
        auto *five = f.find<QComboBox>(name);
        QCOMPARE(five->count(), 4);
        QCOMPARE(five->itemText(0), QString());
        QCOMPARE(five->itemText(1), QStringLiteral("A"));
        QCOMPARE(five->currentIndex(), 0);
    }
}

// The second file is smaller in both directions, so columns or rows left over from the first one
// would show up in the counts.
void MainWindowTest::openDataBaseReplacesTable()
{
    WindowFixture f;
    f.window->FormCreate({f.writeDataBase("long.tsdb", {{"A", "1", "2", "3"}, {"B", "4"}, {"C", "5"}})});
    const QString shorter = f.writeDataBase("short.tsdb", {{"Время", "7"}});
    // The answer has to be queued before the action is triggered. It holds the chosen path and the
    // chosen filter, and the filter takes part in how the file is read.
    f.dialogs.fileAnswers.append({shorter, QStringLiteral("TARVELO system data base (*.tsdb)")});
    f.action("OpenAction")->trigger();

    QCOMPARE(f.window->table().columnCount(), size_t(1));
    // Row 0 with the name counts as a row, so one value makes two.
    QCOMPARE(f.window->table().rowCount(), size_t(2));
    QCOMPARE(f.window->table().cell(0, 0), QStringLiteral("Время"));
    QCOMPARE(f.find<QComboBox>("ComboBox1")->count(), 1);
    // One column plus the empty first entry.
    QCOMPARE(f.find<QComboBox>("ComboBox5")->count(), 2);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("\"TARVELO\" system - short.tsdb"));
    QVERIFY(f.action("SaveProjectasAction")->isEnabled());
    QCOMPARE(f.dialogs.fileCaptions, QStringList{"Open"});
}

void MainWindowTest::failedOpenChangesNothing()
{
    WindowFixture f;
    f.window->FormCreate({f.writeDataBase("good.tsdb", {{"A", "1"}, {"B", "2"}})});
    const QString bad = f.write("bad.tsdb", "two\r\n3\r\nA\r\n");
    f.dialogs.fileAnswers.append({bad, QStringLiteral("TARVELO system data base (*.tsdb)")});
    f.action("OpenAction")->trigger();

    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY(f.dialogs.errors.constFirst().contains(bad));
    QVERIFY(f.dialogs.errors.constFirst().contains(QStringLiteral("line 1")));
    QCOMPARE(f.window->table().columnCount(), size_t(2));
    QCOMPARE(f.find<QComboBox>("ComboBox1")->count(), 2);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("\"TARVELO\" system - good.tsdb"));
}

// The filter decides here, not the extension: the .tsdb file is read as text into a single column.
// Its five lines are 1, 3, A, 1 and 2, so the column count lands in row 0 and the name A in row 2.
// Cells are addressed by column, then row.
void MainWindowTest::textFilterReadsEveryLine()
{
    WindowFixture f;
    const QString path = f.writeDataBase("t.tsdb", {{"A", "1", "2"}});
    f.dialogs.fileAnswers.append({path, QStringLiteral("TXT (*.txt)")});
    f.action("OpenAction")->trigger();
    QCOMPARE(f.window->table().rowCount(), size_t(5));
    QCOMPARE(f.window->table().cell(0, 0), QStringLiteral("1"));
    QCOMPARE(f.window->table().cell(0, 2), QStringLiteral("A"));
}

void MainWindowTest::declaredCountsSizeNoWidget()
{
    // 2,000,000,000 columns and rows declared over 2 x 3 cells: the grid, its
    // headers and the column lists hold what the file holds.
    WindowFixture f;
    // Both counts still fit a 32-bit int, so they are valid numbers and no error is expected. The
    // declared row count cannot tell where the first column ends, yet "U" must begin the second.
    f.window->FormCreate({f.write("huge.tsdb", "2000000000\r\n2000000000\r\nTime\r\n0\r\n1\r\nU\r\n5\r\n7\r\n")});
    QVERIFY(f.dialogs.errors.isEmpty());
    const auto *grid = f.find<QTableView>("StringGrid1");
    QCOMPARE(grid->model()->columnCount(), 2);
    QCOMPARE(grid->model()->rowCount(), 3);
    QCOMPARE(grid->horizontalHeader()->count(), 2);
    QCOMPARE(grid->verticalHeader()->count(), 3);
    QCOMPARE(f.find<QComboBox>("ComboBox1")->count(), 2);
    QCOMPARE(f.find<QComboBox>("ComboBox1")->itemText(1), QStringLiteral("U"));
}

void MainWindowTest::delimitedTextOpens_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("filter"); // empty: named on the command line

    // Names and units stand in two lines. The semicolon separates the fields, which leaves the
    // comma free as the decimal sign in "1,5".
    const QByteArray semicolons("Time;U\r\ns;V\r\n0;1,5\r\n0,5;2\r\n");
    QTest::newRow("command line") << "run.csv" << semicolons << "";
    QTest::newRow("CSV filter") << "run.csv" << semicolons << "CSV (*.csv *.tsv)";
    QTest::newRow("All supported files") << "run.CSV" << semicolons
        << "All supported files (*.tsdb *.txt *.csv *.tsv *.xls *.xlsx *.ods *.tsp)";
    // The same filter that gives one column for plain lines must split this text at its tabs.
    QTest::newRow("TXT filter, tabs") << "run.txt" << QByteArray("Time\tU\r\ns\tV\r\n0\t1,5\r\n0,5\t2\r\n")
                                      << "TXT (*.txt)";
    // The only row with decimal points; the test expects "1,5" from it as well, so the point has
    // to become a comma on reading.
    QTest::newRow("command line, tab-separated .tsv") << "run.tsv"
        << QByteArray("Time\tU\r\ns\tV\r\n0\t1.5\r\n0.5\t2\r\n") << "";
}

void MainWindowTest::delimitedTextOpens()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, filter);

    WindowFixture f;
    const QString path = f.write(fileName, bytes);
    // An empty filter selects the command line route; otherwise the file is opened through the
    // dialog.
    if (filter.isEmpty()) {
        f.window->FormCreate({path});
    } else {
        f.dialogs.fileAnswers.append({path, filter});
        f.action("OpenAction")->trigger();
    }
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join('\n')));
    QCOMPARE(f.window->table().columnCount(), size_t(2));
    // Row 1 is already the first line of values, because the lines of names and units are merged
    // into row 0, as in "Time, s".
    QCOMPARE(f.window->table().cell(1, 1), QStringLiteral("1,5"));
    auto *columns = f.find<QComboBox>("ComboBox1");
    QCOMPARE(columns->count(), 2);
    QCOMPARE(columns->itemText(0), QStringLiteral("Time, s"));
    QCOMPARE(columns->itemText(1), QStringLiteral("U, V"));
    QVERIFY(f.find<QPushButton>("consGraph")->isEnabled());
    QCOMPARE(f.window->windowTitle(), "\"TARVELO\" system - " + fileName);
}

// Supplies main with an application object, which the widgets in these tests need.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
