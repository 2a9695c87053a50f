/*
 * Drives a ConverterWindow through its named actions and checks the grid shown, the target name,
 * the actions enabled, the messages recorded and the files written. The dialogs are scripted: a
 * test queues the answer a file dialog will give, then triggers the action that asks for it.
 * Opening fills the grid, "Save as..." settles the target and the format, and only Convert writes.
 * Window and dialogs are made anew for every test run, but the temporary folder is shared, so
 * fixture files are written once at the start and outputs of earlier tests stay in it. A test that
 * needs a file to be absent must therefore use a name of its own or remove the file first.
 */
#include "converteraboutbox.h"
#include "converterwindow.h"

#include "backgroundwork.h"
#include "conversion.h"
#include "failingallocation.h"
#include "scripteddialogs.h"
#include "spreadsheet.h"
#include "tablemodel.h"
#include "testfiles.h"
#include "textfile.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QFile>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

// The filters as the dialogs list them.
const QString kExcelOpen = QStringLiteral("Excel files (*.xls *.xlsx *.ods)");
const QString kDataBaseOpen = QStringLiteral("TARVELO system data base (*.tsdb)");
const QString kTextOpen = QStringLiteral("Txt files (*.txt)");
const QString kDataBaseSave = QStringLiteral("TARVELO system data base (*.tsdb)");
const QString kExcelSave = QStringLiteral("Excel files (*.xlsx)");
const QString kCsvOpen = QStringLiteral("CSV files (*.csv *.tsv)");
// Both CSV save filters end in *.csv, so the words before the pattern are all that tells the two
// styles apart.
const QString kCsvCommaSave = QStringLiteral("CSV, semicolon and decimal comma (*.csv)");
const QString kCsvPointSave = QStringLiteral("CSV, comma and decimal point (*.csv)");

// Lines of texts.txt: its conversions hold more than kAllocationLimit at once.
constexpr int kManyTexts = 200000;
// 1048576, little more than five for each of the 200000 texts. Change the two constants together:
// with far fewer texts the limit might not be reached, and the check that an allocation was
// refused would fail.
constexpr size_t kAllocationLimit = 1 << 20;

// Qt Test runs the private slots in the order declared here. A slot ending in _data fills the rows
// for the test of the same name, and init() and cleanup() run around every row, not just around
// every test function.
class ConverterWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startState();
    void enablingSequence();
    void cancelledDialogsChangeNothing();
    void workbookToDataBase_data();
    void workbookToDataBase();
    void workbookTargetIsAlwaysXlsx_data();
    void workbookTargetIsAlwaysXlsx();
    void formatListDecidesTheWriter();
    void suffixFollowsTheDialogsFilter_data();
    void suffixFollowsTheDialogsFilter();
    void secondSmallerFileLeavesNoOldCell();
    void filterDecidesTheReader();
    void droppedOrAllSupportedFileReadByItsKind_data();
    void droppedOrAllSupportedFileReadByItsKind();
    void unreadableFileKeepsSaveAsState();
    void failedWriteSaysSo_data();
    void failedWriteSaysSo();
    void convertOutOfMemoryKeepsGridAndTarget_data();
    void convertOutOfMemoryKeepsGridAndTarget();
    void menusAndCommands();
    void cancelledOpenKeepsTheGrid();
    void closingWaitsForTheConversion();
    void csvOpensAndConvertsInEitherStyle_data();
    void csvOpensAndConvertsInEitherStyle();

private:
    // Only joins the names, without looking at the disk, so a name may lie in a folder that does
    // not exist; failedWriteSaysSo() relies on that.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The name must be the objectName of an action in the window: findChild() returns null when
    // nothing matches, and the tests dereference the result directly.
    QAction *action(const char *name) const { return m_window->findChild<QAction *>(QLatin1String(name)); }
    QComboBox *formatList() const { return m_window->findChild<QComboBox *>(QStringLiteral("ComboBox1")); }
    QToolBar *toolBar() const { return m_window->findChild<QToolBar *>(QStringLiteral("ToolBar1")); }
    // The static_cast holds only while the view's model is the TableModel itself; with a proxy
    // model set on the view it would be undefined behaviour.
    const Table &grid() const
    {
        const auto *view = m_window->findChild<QTableView *>(QStringLiteral("StringGrid1"));
        return static_cast<const TableModel *>(view->model())->table();
    }
    void open(const QString &file, const QString &filter);
    void saveAs(const QString &file, const QString &filter);
    QStringList linesOf(const QString &file) const;

    // Lives as long as the test object, so all tests share it, and it is deleted with its files at
    // the end.
    QTemporaryDir m_dir;
    ScriptedDialogs *m_dialogs = nullptr;
    ConverterWindow *m_window = nullptr;
};

// Writes the three files the other tests open. Their expected values rest on these contents:
// a1b3.xlsx gives 2 columns, small.tsdb gives 1 column of 2 rows, and texts.txt gives 200000 rows.
void ConverterWindowTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Used range A1:B3 with a name holding a blank, a value written with a
    // point (a text in the workbook), a two-line cell and a blank-only one.
    Table sheet;
    // The arguments are column, row and text, counted from 0, so (0, 1) is A2 and (1, 0) is B1.
    sheet.setCell(0, 0, QStringLiteral("Time, s"));
    sheet.setCell(0, 1, QStringLiteral("0.5"));
    sheet.setCell(0, 2, QStringLiteral("1"));
    sheet.setCell(1, 0, QStringLiteral("U"));
    sheet.setCell(1, 1, QStringLiteral("line\nbreak"));
    sheet.setCell(1, 2, QStringLiteral("   "));
    QString error;
    QVERIFY2(GridToExcel(sheet, path("a1b3.xlsx"), &error), qPrintable(error));
    // The first two lines are counts, 1 column and 2 cells, and the cells follow: "X" lands at
    // column 0, row 0 and "7" below it at row 1.
    QVERIFY(textfile::writeLines(path("small.tsdb"), {"1", "2", "X", "7"}, &error));
    // Texts, not numbers, so that the workbook keeps each in its shared strings.
    QStringList texts;
    for (int i = 0; i < kManyTexts; ++i)
        texts.append(QStringLiteral("t%1").arg(i));
    QVERIFY(textfile::writeLines(path("texts.txt"), texts, &error));
}

void ConverterWindowTest::init()
{
    // The dialogs come first because the window is constructed with a reference to them.
    m_dialogs = new ScriptedDialogs;
    m_window = new ConverterWindow(*m_dialogs);
}

void ConverterWindowTest::cleanup()
{
    // The window goes before the dialogs, so that the reference it was given is valid for its
    // whole life.
    delete m_window;
    delete m_dialogs;
}

// The answer has to be queued before the trigger, because the dialog asks for it while trigger()
// runs. An action triggered with no answer queued counts as cancelled. The reading has ended, one
// way or the other, when this returns, so a test may look at the grid at once.
void ConverterWindowTest::open(const QString &file, const QString &filter)
{
    m_dialogs->fileAnswers.append({file, filter});
    action("OpenAction")->trigger();
}

// Settles the target name and format only; the file is not written until the test triggers
// ConvertAction.
void ConverterWindowTest::saveAs(const QString &file, const QString &filter)
{
    m_dialogs->fileAnswers.append({file, filter});
    action("SaveAction")->trigger();
}

// QVERIFY cannot be used here, since it returns without a value. A failed read is logged and gives
// an empty list instead, which then fails the caller's comparison with the lines it expects.
QStringList ConverterWindowTest::linesOf(const QString &file) const
{
    QString error;
    const std::optional<QStringList> lines = textfile::readLines(file, &error);
    if (!lines)
        qWarning("%s", qPrintable(error));
    return lines.value_or(QStringList());
}

void ConverterWindowTest::csvOpensAndConvertsInEitherStyle_data()
{
    QTest::addColumn<QString>("saveFilter");
    QTest::addColumn<QString>("format"); // the format list's item chosen after "Save as...", or empty
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("semicolon filter") << kCsvCommaSave << QString() << QByteArray("Time;U\r\n0;1,5\r\n");
    QTest::newRow("comma filter") << kCsvPointSave << QString() << QByteArray("Time,U\r\n0,1.5\r\n");
    // The format list, changed last, wins over the filter: the target stays out.csv, but "0;1,5"
    // becomes "0,1.5".
    QTest::newRow("list changed to the point") << kCsvCommaSave << "csv 1.5" << QByteArray("Time,U\r\n0,1.5\r\n");
    // The filter alone would make the target out.tsdb; choosing CSV in the list changes the suffix
    // as well as the writer.
    QTest::newRow("data base filter, then CSV in the list") << kDataBaseSave << "csv 1,5"
                                                            << QByteArray("Time;U\r\n0;1,5\r\n");
}

void ConverterWindowTest::csvOpensAndConvertsInEitherStyle()
{
    QFETCH(QString, saveFilter);
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);

    open(writeTestFile(path("logger.csv"), "Logger X\r\nTime;U\r\n0;1.5\r\n"), kCsvOpen);
    QVERIFY2(m_dialogs->errors.isEmpty(), qPrintable(m_dialogs->errors.join('\n')));
    QCOMPARE(grid().cell(1, 1), QStringLiteral("1,5"));
    // The skipped line is said in the status bar.
    QVERIFY2(m_window->statusBar()->currentMessage().startsWith(QStringLiteral("Line 1 of \"%1\"").arg(path("logger.csv"))),
             qPrintable(m_window->statusBar()->currentMessage()));

    saveAs(path("out"), saveFilter);
    if (!format.isEmpty())
        formatList()->setCurrentText(format);
    action("ConvertAction")->trigger();
    QCOMPARE(m_dialogs->messages, QStringList{"Converting completed: " + QDir::toNativeSeparators(path("out.csv"))});
    // Compared as raw bytes, so that the separators and the \r\n line ends count too.
    QCOMPARE(readTestFile(path("out.csv")), bytes);
}

// The work runs beside the window; the user cancels as soon as it shows.
void ConverterWindowTest::cancelledOpenKeepsTheGrid()
{
    open(path("small.tsdb"), QStringLiteral("TARVELO system data base (*.tsdb)"));
    QCOMPARE(grid().cell(0, 0), QStringLiteral("X"));
    auto *indicator = m_window->findChild<WorkIndicator *>(QStringLiteral("WorkIndicator"));
    bool sawWork = false;
    // The signal comes while open() is still running, which lets the handler cancel before the
    // workbook can replace the grid. A QVERIFY that fails in the handler is recorded but leaves
    // only the handler. It refers to local variables, so it is disconnected as soon as open()
    // returns.
    const QMetaObject::Connection cancelling = connect(indicator, &WorkIndicator::workStarted, this, [&] {
        sawWork = true;
        QVERIFY(!action("SaveAction")->isEnabled());
        indicator->cancel();
    });
    open(path("a1b3.xlsx"), QStringLiteral("Excel files (*.xls *.xlsx)"));
    disconnect(cancelling);
    // Tells a cancel that was never sent, because no work was announced, from one that was
    // ignored.
    QVERIFY(sawWork);
    // A cancelled read is no error: nothing is reported, and the "X" of the earlier file and its
    // "Save as..." state remain.
    QVERIFY(m_dialogs->errors.isEmpty());
    QCOMPARE(grid().cell(0, 0), QStringLiteral("X"));
    QVERIFY(m_window->dataLoaded());
    QVERIFY(action("SaveAction")->isEnabled());
}

void ConverterWindowTest::closingWaitsForTheConversion()
{
    open(path("small.tsdb"), QStringLiteral("TARVELO system data base (*.tsdb)"));
    saveAs(path("copy"), QStringLiteral("TARVELO system data base (*.tsdb)"));
    // Without this the window would be invisible from the start, and the last check would prove
    // nothing.
    m_window->show();
    auto *indicator = m_window->findChild<WorkIndicator *>(QStringLiteral("WorkIndicator"));
    // close() must return false while the conversion runs. The request is not lost, though: the
    // window closes by itself after the work.
    const QMetaObject::Connection closing = connect(indicator, &WorkIndicator::workStarted, this,
                                                    [&] { QVERIFY(!m_window->close()); });
    action("ConvertAction")->trigger();
    disconnect(closing);
    // The conversion was not cut short: it is written and reported, then the window closes.
    QCOMPARE(linesOf(path("copy.tsdb")), (QStringList{"1", "2", "X", "7"}));
    // Runs the event loop while it waits, since the window may close only after trigger() has
    // returned.
    QTRY_VERIFY(!m_window->isVisible());
}

void ConverterWindowTest::startState()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("\"TARVELO\" Converter"));
    QCOMPARE(grid().columnCount(), size_t(5));
    QCOMPARE(grid().rowCount(), size_t(5));
    // The size is asked of the model as well as of the table, because the view draws what the
    // model reports.
    const QAbstractItemModel *shown = m_window->findChild<QTableView *>(QStringLiteral("StringGrid1"))->model();
    QCOMPARE(shown->columnCount(), 5);
    QCOMPARE(shown->rowCount(), 5);
    QVERIFY(!m_window->dataLoaded());
    QVERIFY(m_window->targetFileName().isEmpty());
    QVERIFY(action("OpenAction")->isEnabled());
    QVERIFY(!action("SaveAction")->isEnabled());
    QVERIFY(!action("ConvertAction")->isEnabled());
    // These two commands do not depend on a loaded file, so they are enabled from the start.
    QVERIFY(action("ConvTSDBAction")->isEnabled());
    QVERIFY(action("ConvXLSAction")->isEnabled());
    QCOMPARE(formatList()->currentText(), QStringLiteral("tsdb"));
    QCOMPARE(formatList()->itemText(1), QStringLiteral("xls, xlsx"));
    QVERIFY(formatList()->width() >= 67);
    QVERIFY(formatList()->width() >= formatList()->sizeHint().width()); // "xls, xlsx" not cut
    QCOMPARE(toolBar()->iconSize(), QSize(16, 16));
    QCOMPARE(action("ConvertAction")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+C")));
}

// Follows the order the window enforces: a loaded file enables "Save as...", a chosen target
// enables Convert, and loading another file disables Convert again until a target is chosen for
// it. The old target name alone is not enough.
void ConverterWindowTest::enablingSequence()
{
    open(path("a1b3.xlsx"), kExcelOpen);
    QVERIFY(m_window->dataLoaded());
    QVERIFY(action("SaveAction")->isEnabled());
    QVERIFY(!action("ConvertAction")->isEnabled());

    saveAs(path("out"), kExcelSave);
    QCOMPARE(m_window->targetFileName(), path("out.xlsx"));
    QCOMPARE(formatList()->currentText(), QStringLiteral("xls, xlsx"));
    QVERIFY(action("ConvertAction")->isEnabled());

    open(path("small.tsdb"), kDataBaseOpen);
    QVERIFY(action("SaveAction")->isEnabled());
    QVERIFY(!action("ConvertAction")->isEnabled());
    QCOMPARE(m_window->targetFileName(), path("out.xlsx")); // kept until the next "Save as..."
    QVERIFY(m_dialogs->errors.isEmpty());
}

void ConverterWindowTest::cancelledDialogsChangeNothing()
{
    action("OpenAction")->trigger(); // no answer: cancelled
    QVERIFY(!m_window->dataLoaded());
    QCOMPARE(grid().columnCount(), size_t(5));
    open(path("a1b3.xlsx"), kExcelOpen);
    // open() has used up its queued answer, so this dialog is cancelled.
    action("SaveAction")->trigger();
    QVERIFY(!action("ConvertAction")->isEnabled());
    QVERIFY(m_window->targetFileName().isEmpty());
    // Shows that all three dialogs really came up, so the unchanged state is due to the cancelling
    // and not to a disabled action.
    QCOMPARE(m_dialogs->fileCaptions, (QStringList{"Open data base", "Open data base", "Save as..."}));
}

void ConverterWindowTest::workbookToDataBase_data()
{
    QTest::addColumn<bool>("toolBarHidden");
    QTest::newRow("tool bar shown") << false;
    QTest::newRow("tool bar hidden") << true;
}

void ConverterWindowTest::workbookToDataBase()
{
    QFETCH(bool, toolBarHidden);

    // Both rows expect the same output: the conversion must not depend on the tool bar being
    // shown.
    if (toolBarHidden)
        action("Hidetoolbar1")->trigger();
    open(path("a1b3.xlsx"), kExcelOpen);
    saveAs(path("out"), kDataBaseSave);
    action("ConvertAction")->trigger();

    // 2 columns, 3 + 2 rows; blanks removed, points written as commas, the
    // line break removed like a blank, the blank-only cell left out.
    QCOMPARE(linesOf(path("out.tsdb")), (QStringList{"2", "5", "Time,s", "0,5", "1", "U", "linebreak"}));
    QCOMPARE(m_dialogs->messages, QStringList{"Converting completed: " + path("out.tsdb")});
    QVERIFY(m_dialogs->errors.isEmpty());
}

void ConverterWindowTest::workbookTargetIsAlwaysXlsx_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("toolBarHidden");
    QTest::addColumn<QString>("written");

    QTest::newRow("no extension") << "out" << false << "out.xlsx";
    QTest::newRow("no extension, tool bar hidden") << "out" << true << "out.xlsx";
    // A typed .xls is replaced and not added to: the result is out.xlsx, neither out.xls nor
    // out.xls.xlsx.
    QTest::newRow(".xls typed") << "out.xls" << false << "out.xlsx";
    QTest::newRow(".xls typed, tool bar hidden") << "out.xls" << true << "out.xlsx";
    QTest::newRow(".XLSX typed") << "out.XLSX" << false << "out.xlsx";
}

void ConverterWindowTest::workbookTargetIsAlwaysXlsx()
{
    QFETCH(QString, name);
    QFETCH(bool, toolBarHidden);
    QFETCH(QString, written);

    // The folder is shared, so an out.xlsx left by an earlier row or test could pass for the one
    // written here.
    QFile::remove(path(written));
    if (toolBarHidden)
        action("Hidetoolbar1")->trigger();
    open(path("small.tsdb"), kDataBaseOpen);
    saveAs(path(name), kExcelSave);
    action("ConvertAction")->trigger();
    action("ConvertAction")->trigger(); // writes the same workbook again

    const QString target = path(written);
    // Two equal messages, one for each Convert: the second run overwrites the workbook without a
    // new "Save as...".
    QCOMPARE(m_dialogs->messages, QStringList(2, "Converting completed: " + target));
    QString error;
    const std::optional<Table> book = ExcelToGrid(target, &error);
    QVERIFY2(book, qPrintable(error));
    QCOMPARE(book->cell(0, 1), QStringLiteral("7"));
    // Looks for a suffix added to the typed name: out.xls for "out", out.xls.xls for "out.xls".
    QVERIFY(!QFile::exists(path(name) + ".xls"));
}

void ConverterWindowTest::formatListDecidesTheWriter()
{
    open(path("small.tsdb"), kDataBaseOpen);
    saveAs(path("chosen"), kDataBaseSave);
    // Index 1 is "xls, xlsx". Chosen after "Save as...", it turns the target from chosen.tsdb into
    // chosen.xlsx. The name "chosen" is used by no other test, which the check for the missing
    // .tsdb needs.
    formatList()->setCurrentIndex(1);
    action("ConvertAction")->trigger();
    QVERIFY(QFile::exists(path("chosen.xlsx")));
    QVERIFY(!QFile::exists(path("chosen.tsdb")));
}

// An earlier conversion leaves the window set to the other format, so these rows show that the
// filter picked last decides the suffix, not the format left over. The question about replacing
// must concern the name with its final suffix: typing "sig" under the Excel filter asks about
// sig.xlsx, even if sig.tsdb exists too.
void ConverterWindowTest::suffixFollowsTheDialogsFilter_data()
{
    QTest::addColumn<QString>("earlierFilter"); // of a conversion before; empty for none
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("questions");

    const QString replaceSigXlsx = QStringLiteral("sig.xlsx already exists.\nDo you want to replace it?");
    QTest::newRow("data base after a workbook") << kExcelSave << QStringList() << "back1" << kDataBaseSave
                                                << "back1.tsdb" << QStringList();
    QTest::newRow("workbook after a data base") << kDataBaseSave << QStringList() << "sig" << kExcelSave
                                                << "sig.xlsx" << QStringList();
    QTest::newRow("the other format's extension typed") << QString() << QStringList() << "sig.tsdb" << kExcelSave
                                                        << "sig.xlsx" << QStringList();
    QTest::newRow("question names the file written") << kDataBaseSave << QStringList{"sig.tsdb", "sig.xlsx"} << "sig"
                                                     << kExcelSave << "sig.xlsx" << QStringList{replaceSigXlsx};
    QTest::newRow("no question for the other format's file") << kDataBaseSave << QStringList{"sig.tsdb"} << "sig"
                                                             << kExcelSave << "sig.xlsx" << QStringList();
}

void ConverterWindowTest::suffixFollowsTheDialogsFilter()
{
    QFETCH(QString, earlierFilter);
    QFETCH(QStringList, existing);
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QStringList, questions);

    // A folder of its own, because the test compares the complete list of files at the end.
    QTemporaryDir folder;
    open(path("small.tsdb"), kDataBaseOpen);
    if (!earlierFilter.isEmpty()) {
        saveAs(folder.filePath("earlier"), earlierFilter);
        action("ConvertAction")->trigger();
    }
    for (const QString &name : existing)
        QVERIFY(textfile::writeLines(folder.filePath(name), {"old"}, nullptr));
    // The earlier conversion has reported its own completion, which must not count below.
    m_dialogs->messages.clear();
    saveAs(folder.filePath(typed), filter);
    QCOMPARE(m_dialogs->replaceQuestions, questions);
    QCOMPARE(m_window->targetFileName(), folder.filePath(written));
    action("ConvertAction")->trigger();

    QCOMPARE(m_dialogs->messages, QStringList{"Converting completed: " + folder.filePath(written)});
    QVERIFY(m_dialogs->errors.isEmpty());
    QStringList expected = existing + QStringList{written};
    if (!earlierFilter.isEmpty())
        expected.append(earlierFilter == kExcelSave ? "earlier.xlsx" : "earlier.tsdb");
    // The file written may be among the existing ones. With sig.tsdb and sig.xlsx existing and an
    // earlier data base, the list is sig.tsdb, sig.xlsx, sig.xlsx, earlier.tsdb; without the
    // double and sorted it is earlier.tsdb, sig.tsdb, sig.xlsx. Any further file, such as one with
    // the wrong suffix, fails the comparison.
    expected.removeDuplicates();
    expected.sort();
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files, QDir::Name), expected);
}

void ConverterWindowTest::secondSmallerFileLeavesNoOldCell()
{
    open(path("a1b3.xlsx"), kExcelOpen);
    QCOMPARE(grid().columnCount(), size_t(2));
    open(path("small.tsdb"), kDataBaseOpen);
    QCOMPARE(grid().columnCount(), size_t(1));
    QCOMPARE(grid().rowCount(), size_t(2));
    // This cell held "U" from the workbook. Column 1 now lies outside the one-column table and has
    // to read as empty.
    QVERIFY(grid().isCellEmpty(1, 0));
    QCOMPARE(grid().cell(0, 0), QStringLiteral("X"));
}

void ConverterWindowTest::filterDecidesTheReader()
{
    // A data base file opened with the text filter: every line is a cell.
    open(path("small.tsdb"), kTextOpen);
    QCOMPARE(grid().columnCount(), size_t(1));
    // The data base reader would take the first two lines as counts and give 2 rows starting with
    // "X"; the text reader keeps all 4 lines.
    QCOMPARE(grid().rowCount(), size_t(4));
    QCOMPARE(grid().cell(0, 0), QStringLiteral("1"));
}

// Neither a drop nor the "All supported files" filter names a format, so both ways must find the
// same reader for the same file.
void ConverterWindowTest::droppedOrAllSupportedFileReadByItsKind_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("firstCell");
    QTest::newRow("dropped data base") << true << "small.tsdb" << 1 << "X";
    QTest::newRow("dropped workbook") << true << "a1b3.xlsx" << 2 << "Time, s";
    QTest::newRow("data base under All supported files") << false << "small.tsdb" << 1 << "X";
    QTest::newRow("workbook under All supported files") << false << "a1b3.xlsx" << 2 << "Time, s";
}

void ConverterWindowTest::droppedOrAllSupportedFileReadByItsKind()
{
    QFETCH(bool, dropped);
    QFETCH(QString, file);
    QFETCH(int, columns);
    QFETCH(QString, firstCell);
    if (dropped) {
        // Both events only point to this object, so it has to outlive them.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path(file))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window, &enter);
        // Qt offers a drop only to a widget that accepted the drag before it, so the acceptance is
        // checked on its own.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window, &drop);
    } else {
        open(path(file), QStringLiteral("All supported files (*.tsdb *.txt *.xls *.xlsx *.ods)"));
        // The recorded filter list has to begin with this entry.
        QVERIFY(m_dialogs->fileFilters.last().startsWith(QStringLiteral("All supported files")));
    }
    QVERIFY(m_dialogs->errors.isEmpty());
    QCOMPARE(grid().columnCount(), size_t(columns));
    QCOMPARE(grid().cell(0, 0), firstCell);
    // The dropped file is the one to convert: "Save as..." is next.
    QVERIFY(action("SaveAction")->isEnabled());
}

// Unlike a cancelled open, a failed one does not keep the old table: the grid shrinks from 2 rows
// to 1. "Save as..." stays enabled as it was, but Convert is disabled although a target had been
// chosen.
void ConverterWindowTest::unreadableFileKeepsSaveAsState()
{
    open(path("small.tsdb"), kDataBaseOpen);
    saveAs(path("kept"), kDataBaseSave);
    open(path("small.tsdb"), kExcelOpen); // not a workbook
    QCOMPARE(m_dialogs->errors.size(), 1);
    QVERIFY2(m_dialogs->errors[0].contains(path("small.tsdb")), qPrintable(m_dialogs->errors[0]));
    QCOMPARE(grid().columnCount(), size_t(1));
    QCOMPARE(grid().rowCount(), size_t(1));
    QVERIFY(action("SaveAction")->isEnabled());
    QVERIFY(!action("ConvertAction")->isEnabled());
}

void ConverterWindowTest::failedWriteSaysSo_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("target");
    QTest::newRow("data base") << kDataBaseSave << "no folder/out.tsdb";
    QTest::newRow("workbook") << kExcelSave << "no folder/out.xlsx";
}

void ConverterWindowTest::failedWriteSaysSo()
{
    QFETCH(QString, filter);
    QFETCH(QString, target);

    open(path("small.tsdb"), kDataBaseOpen);
    // The missing folder goes unnoticed here, as choosing a target does not write; the error comes
    // from Convert.
    saveAs(path("no folder/out"), filter);
    action("ConvertAction")->trigger();
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(m_dialogs->errors.size(), 1);
    // Only the beginning is compared; the text after the file name is left open.
    QVERIFY2(m_dialogs->errors[0].startsWith("Converting failed: Cannot save file \"" + path(target) + "\". "),
             qPrintable(m_dialogs->errors[0]));
}

void ConverterWindowTest::convertOutOfMemoryKeepsGridAndTarget_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QPoint>("lastText"); // column and row of the last line's text, read back
    // Each text starts a column of its own in a data base file.
    QTest::newRow("data base") << kDataBaseSave << "texts.tsdb" << QPoint(kManyTexts - 1, 0);
    // A workbook keeps the lines below each other, so the last of the 200000 texts is at column 0,
    // row 199999; in the data base file it is at column 199999, row 0.
    QTest::newRow("workbook") << kExcelSave << "texts.xlsx" << QPoint(0, kManyTexts - 1);
}

void ConverterWindowTest::convertOutOfMemoryKeepsGridAndTarget()
{
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QPoint, lastText);

    const QString target = path(written);
    // Puts a file in the target's place, so that a write broken off halfway would show as lost or
    // changed contents.
    QVERIFY(textfile::writeLines(target, {"earlier file"}, nullptr));
    open(path("texts.txt"), kTextOpen);
    saveAs(path("texts"), filter);
    size_t refused = 0;
    {
        // The limit holds only within this block: the checks after it need memory themselves. The
        // count has to be read before the object is gone.
        FailingAllocations failing(kAllocationLimit);
        action("ConvertAction")->trigger();
        refused = failing.refused();
    }
    // Confirms that the error below was brought about by the limit.
    QVERIFY(refused > 0);
    QCOMPARE(m_dialogs->errors, QStringList{"Out of memory."});
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(linesOf(target), QStringList{"earlier file"});
    QCOMPARE(grid().rowCount(), size_t(kManyTexts));
    QCOMPARE(grid().cell(0, kManyTexts - 1), QStringLiteral("t%1").arg(kManyTexts - 1));
    // The target survives the failure, so Convert can be repeated without another "Save as...".
    QVERIFY(action("ConvertAction")->isEnabled());

    // The window goes on: the same conversion with memory enough.
    action("ConvertAction")->trigger();
    QCOMPARE(m_dialogs->messages, QStringList{"Converting completed: " + target});
    QString error;
    // Finds the reader from the file itself, so one call serves both rows.
    const std::optional<Table> converted = openByContent(target, &error);
    QVERIFY2(converted, qPrintable(error));
    QCOMPARE(converted->cell(size_t(lastText.x()), size_t(lastText.y())), QStringLiteral("t%1").arg(kManyTexts - 1));
}

void ConverterWindowTest::menusAndCommands()
{
    QStringList menus;
    for (QAction *menu : m_window->menuBar()->actions())
        menus.append(menu->text().remove('&'));
    QCOMPARE(menus, (QStringList{"File", "Tools", "Service", "Help"}));
    QCOMPARE(action("Exit1")->shortcut(), QKeySequence(QStringLiteral("Alt+F4")));

    action("Hidetoolbar1")->trigger();
    // isHidden() and not isVisible(): the window has not been shown yet, and a child of a window
    // not shown is never visible.
    QVERIFY(toolBar()->isHidden());
    QVERIFY(action("Hidetoolbar1")->isChecked());
    action("Hidetoolbar1")->trigger();
    QVERIFY(!toolBar()->isHidden());

    bool shown = false;
    // The about box keeps trigger() from returning until it is closed. The timer is set beforehand
    // and fires in the box's own event loop, where it notes that the box is visible and then
    // accepts it.
    QTimer::singleShot(0, m_window, [&] {
        shown = m_window->aboutBox()->isVisible();
        m_window->aboutBox()->accept();
    });
    action("About1")->trigger();
    QVERIFY(shown);
    QCOMPARE(m_window->aboutBox()->windowTitle(), QStringLiteral("About"));

    // The window has to be on screen first, or the check after Exit would hold without Exit doing
    // anything.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    action("Exit1")->trigger();
    QVERIFY(!m_window->isVisible());
}

// Makes a main() with a QApplication, which widgets need. The include after it brings in the moc
// code, needed here because the Q_OBJECT class is defined in a .cpp file and not in a header.
QTEST_MAIN(ConverterWindowTest)
#include "tst_converterwindow.moc"
