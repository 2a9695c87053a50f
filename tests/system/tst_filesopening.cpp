/*
 * Drives the main window through the ways a file can reach it: a drop, the open dialog, the recent
 * files menu and the command line. A test writes its input through a fixture, triggers the action,
 * then reads the table, title, state and recent list back from the window. The fixture's dialogs
 * object takes file answers queued beforehand and records errors, messages, filters and captions,
 * so an answer has to be appended before the action that asks for it. Tests that span a restart
 * hold a SettingsFolder outside both windows, and the first window has to pass through FormShow
 * and FormClose before the second one starts.
 */
#include "optionsfixture.h"
#include "phaseview.h"
#include "portraitcharts.h"
#include "projectfile.h"
#include "recentfilesmenu.h"
#include "settingsfolder.h"
#include "spreadsheet.h"
#include "windowfixture.h"

#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QTableView>
#include <QToolBar>
#include <QtTest>
#include <qcustomplot.h>

namespace {

// Drags files over the widget and drops them, as a file manager does;
// whether the drag was accepted.
bool dropFiles(QWidget *target, const QStringList &paths)
{
    // Both events hold only a pointer to this object. It can live on the stack because sendEvent
    // returns after delivery is finished.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // Qt creates drag events in the ignored state, so acceptance here has to come from the target.
    // Returning early keeps Qt's own order, in which a widget that refused the drag gets no drop.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return true;
}

// Row 0 of the table holds the column names and the samples start at row 1.
QString firstColumnName(const MainWindow &window)
{
    return window.table().cell(0, 0);
}

// A project of one column with a phase portrait.
QString writePhaseProject(const FixtureFolder &folder, const QString &name)
{
    // signalColumn("P", 30) yields the name and 30 samples, so 31 cells are written. setCell takes
    // the column first and then the row.
    Table table;
    const QStringList u = signalColumn("P", 30);
    for (qsizetype row = 0; row < u.size(); ++row)
        table.setCell(0, size_t(row), u[row]);
    PortraitRecord phase;
    phase.column = 0;
    phase.smoothing = 1;
    phase.degree = 7;
    const QString path = folder.filePath(name);
    QString error;
    // The test macros return from a void function and cannot be used in a helper that returns a
    // path, so a failed write ends the whole run instead.
    if (!writeProjectFile(path, {table, {}, phase, std::nullopt}, &error))
        qFatal("%s", qPrintable(error));
    return path;
}

} // namespace

// Qt Test runs the slots in order of declaration, and a slot ending in _data supplies the rows for
// the one it is named after. Each test builds its own window, so nothing opened in one is seen by
// the next.
class FilesOpeningTest : public QObject
{
    Q_OBJECT
private slots:
    void dropOpensEachKind_data();
    void dropOpensEachKind();
    void dropOfSeveralFilesIsRefused();
    void allSupportedFilesComesFirst();
    void recentFilesKeptAndPruned();
    void windowPlaceKept();
    void commandLineFileOfTheFirstStartIsKept();
    void pictureKeyWithTheToolBarHidden();
    void commandLineProjectShowsTheTimeCharts();
    void gridNumbersRowsAndResizesColumns();
};

void FilesOpeningTest::dropOpensEachKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("column"); // the first column's name once opened; empty: refused
    QTest::newRow("data base") << "run.tsdb" << "D";
    QTest::newRow("data base, extension in capitals") << "RUN.TSDB" << "D";
    QTest::newRow("text column") << "u.txt" << "T";
    QTest::newRow("workbook, by its content whatever its name") << "book.bin" << "W";
    QTest::newRow("project") << "work.tsp" << "P";
    QTest::newRow("a file of no known kind") << "notes.dat" << "";
}

void FilesOpeningTest::dropOpensEachKind()
{
    QFETCH(QString, name);
    QFETCH(QString, column);
    WindowFixture f;
    QString path;
    // The comparison is case-sensitive, so RUN.TSDB matches none of the branches above the last
    // one and gets data base bytes, as intended.
    if (name.endsWith(QStringLiteral(".txt"))) {
        path = f.write(name, crlfLines(signalColumn("T", 10)));
    } else if (name == u"book.bin") {
        Table table;
        // Eleven rows are the name plus ten samples. The bound has to follow the count given to
        // signalColumn, whose list is indexed directly.
        for (qsizetype row = 0; row < 11; ++row)
            table.setCell(0, size_t(row), signalColumn("W", 10)[row]);
        path = f.folder.filePath(name);
        QString error;
        QVERIFY2(GridToExcel(table, path, &error), qPrintable(error));
    } else if (name.endsWith(QStringLiteral(".tsp"))) {
        path = writePhaseProject(f.folder, name);
    } else {
        // notes.dat also gets valid data base bytes. Its refusal therefore shows that the content
        // alone does not make a file a data base, unlike the workbook.
        path = f.write(name, dataBaseBytes({signalColumn("D", 10)}));
    }

    // The drag is accepted for the unknown kind as well. That file is refused only after the drop,
    // with an error that names it.
    QVERIFY(dropFiles(f.window.get(), {path}));
    if (column.isEmpty()) {
        QCOMPARE(f.dialogs.errors.size(), 1);
        QVERIFY(f.dialogs.errors[0].contains(QStringLiteral("notes.dat")));
        QVERIFY(!f.window->state().DataLoaded);
        return;
    }
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join('\n')));
    QCOMPARE(firstColumnName(*f.window), column);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("\"TARVELO\" system - ") + name);
    QVERIFY(f.find<QPushButton>("Button5")->isEnabled());
    // value(0) gives an empty string for an empty list, so a missing entry fails the comparison
    // instead of indexing out of range.
    QCOMPARE(f.window->recentFiles().paths().value(0), QFileInfo(path).absoluteFilePath());
    if (name.endsWith(QStringLiteral(".tsp")))
        QVERIFY(f.window->phaseView().trajectory() && f.window->state().PhaseBuilt);
}

void FilesOpeningTest::dropOfSeveralFilesIsRefused()
{
    WindowFixture f;
    const QString a = f.writeDataBase(QStringLiteral("a.tsdb"), {signalColumn("A", 5)});
    const QString b = f.writeDataBase(QStringLiteral("b.tsdb"), {signalColumn("B", 5)});
    // Each file would be valid alone, so the refusal can only come from their number. It happens
    // on drag enter, and no drop event is sent.
    QVERIFY(!dropFiles(f.window.get(), {a, b}));
    QVERIFY(!f.window->state().DataLoaded);
}

void FilesOpeningTest::allSupportedFilesComesFirst()
{
    WindowFixture f;
    f.dialogs.fileAnswers.append({QString(), QString()}); // a first look at the dialog, cancelled
    f.action("OpenAction")->trigger();
    // Qt separates name filters with ";;", so section 0 is the entry listed first.
    const QString all = f.dialogs.fileFilters.last().section(QStringLiteral(";;"), 0, 0);
    QVERIFY2(all.startsWith(QStringLiteral("All supported files (*.tsdb *.txt ")), qPrintable(all));
    QVERIFY(all.contains(QStringLiteral("*.xlsx")) && all.contains(QStringLiteral("*.tsp")));
    // Under "All supported files" the extension decides, in any case.
    const QString text = f.write(QStringLiteral("U.TXT"), crlfLines(signalColumn("T", 10)));
    f.dialogs.fileAnswers.append({text, all});
    f.action("OpenAction")->trigger();
    QCOMPARE(firstColumnName(*f.window), QStringLiteral("T"));
    QCOMPARE(f.window->table().rowCount(), size_t(11)); // a text column, not a data base

    // A project chosen there is replayed as "Open project" does.
    f.dialogs.fileAnswers.append({writePhaseProject(f.folder, QStringLiteral("p.tsp")), all});
    f.action("OpenAction")->trigger();
    QCOMPARE(firstColumnName(*f.window), QStringLiteral("P"));
    QVERIFY(f.window->state().PhaseBuilt);
}

void FilesOpeningTest::recentFilesKeptAndPruned()
{
    // Declared before both windows so that the store outlives the first one and the second reads
    // the same settings.
    SettingsFolder settings;
    FixtureFolder files;
    QStringList opened;
    {
        WindowFixture f;
        f.window->FormShow(); // the first start creates the store
        // Nine files are opened for a list that holds eight, which pushes run1 out. Prepending
        // keeps opened in the menu's order, newest first: run9 down to run1.
        for (int i = 1; i <= 9; ++i) {
            opened.prepend(files.writeDataBase(QStringLiteral("run%1.tsdb").arg(i), {signalColumn("D", 5)}));
            f.dialogs.fileAnswers.append({opened.first(), QStringLiteral("TARVELO system data base (*.tsdb)")});
            f.action("OpenAction")->trigger();
        }
        // Opening one again moves it to the front.
        f.dialogs.fileAnswers.append({opened[3], QStringLiteral("TARVELO system data base (*.tsdb)")});
        f.action("OpenAction")->trigger();
        // Index 3 of run9, run8, run7, run6 ... is run6. After the move and the cut to eight, the
        // expected list is run6, run9, run8, run7, run5, run4, run3, run2.
        opened.move(3, 0);
        opened.resize(8);
        QCOMPARE(f.window->recentFiles().paths(), opened);
        QCOMPARE(f.find<QAction>("RecentFile1")->text(), QStringLiteral("&1 run6.tsdb"));
        f.window->FormClose();
    }
    WindowFixture g;
    g.window->FormShow();
    QCOMPARE(g.window->recentFiles().paths(), opened);
    // A file gone since is dropped from the list, and the user is told.
    QFile::remove(opened[2]);
    // The action names count from 1, so RecentFile3 is opened[2], here run8.
    g.find<QAction>("RecentFile3")->trigger();
    QCOMPARE(g.dialogs.messages.size(), 1);
    QVERIFY(g.dialogs.messages[0].contains(QFileInfo(opened[2]).fileName()));
    opened.removeAt(2);
    QCOMPARE(g.window->recentFiles().paths(), opened);
    // Seven entries remain, so the eighth key has to be blank or gone; both read as an empty
    // string. The window is still open, so the store must be updated by the pruning itself and not
    // only on closing.
    QCOMPARE(QSettings(settings.storePath(), QSettings::IniFormat).value(QStringLiteral("RecentFile8")).toString(),
             QString());
    // An entry opens its file as the command line would, and moves to the front.
    g.find<QAction>("RecentFile2")->trigger();
    QCOMPARE(g.window->windowTitle(), QStringLiteral("\"TARVELO\" system - ") + QFileInfo(opened[1]).fileName());
    QCOMPARE(g.window->recentFiles().paths().first(), opened[1]);
}

void FilesOpeningTest::commandLineFileOfTheFirstStartIsKept()
{
    SettingsFolder settings; // no store yet: the first start creates it
    WindowFixture f;
    const QString path = f.writeDataBase(QStringLiteral("first.tsdb"), {signalColumn("D", 5)});
    // The file is opened before FormShow creates the store, so creating the store must not wipe
    // the entry already in the list.
    f.window->FormCreate({path});
    f.window->FormShow();
    QCOMPARE(f.window->recentFiles().paths(), QStringList{QFileInfo(path).absoluteFilePath()});
    f.window->FormClose();
    QCOMPARE(settings.stored(QStringLiteral("RecentFile1")).toString(), QFileInfo(path).absoluteFilePath());
}

void FilesOpeningTest::windowPlaceKept()
{
    SettingsFolder settings;
    {
        WindowFixture f;
        f.window->FormShow();
        f.window->setGeometry(QRect(40, 50, 900, 640));
        f.window->FormClose();
    }
    WindowFixture g;
    g.window->showAsLastClosed();
    QVERIFY(!g.window->isMaximized());
    // Only the size is compared; the position set above takes no part in the check.
    QCOMPARE(g.window->geometry().size(), QSize(900, 640));
}

void FilesOpeningTest::pictureKeyWithTheToolBarHidden()
{
    WindowFixture f;
    f.window->FormCreate({f.writeDataBase(QStringLiteral("run.tsdb"), {signalColumn("U", 10)})});
    f.window->show();
    f.window->activateWindow();
    // Qt matches shortcuts against the active window, so the key press has to wait until
    // activation has happened.
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    // Qt ignores the shortcut of an action whose only widget is hidden. The key must therefore be
    // bound to something besides the tool bar.
    f.find<QToolBar>("ToolBar1")->hide();
    QTest::keyClick(f.window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.dialogs.fileCaptions, QStringList{QStringLiteral("Save")});
}

void FilesOpeningTest::commandLineProjectShowsTheTimeCharts()
{
    SettingsFolder settings;
    // The store has to be written before the window starts, since the setting is read from it. The
    // replacement relies on completeStore() containing exactly "PP2GS=0".
    settings.writeStore(completeStore().replace("PP2GS=0", "PP2GS=1"));
    WindowFixture f;
    f.window->FormCreate({writePhaseProject(f.folder, QStringLiteral("work.tsp"))});
    f.window->FormShow();
    // The project's column has 30 samples, and all of them must be on the time chart with no
    // further action by the user.
    QCOMPARE(f.window->phaseView().charts().timeChart()->graph(0)->dataCount(), 30);
    QVERIFY(f.dialogs.errors.isEmpty());
}

void FilesOpeningTest::gridNumbersRowsAndResizesColumns()
{
    WindowFixture f;
    auto *grid = f.find<QTableView>("StringGrid1");
    QVERIFY(!grid->verticalHeader()->isHidden());
    QVERIFY(!grid->horizontalHeader()->isHidden());
    QCOMPARE(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
}

// The widgets need a full QApplication, which this macro creates. The moc file is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(FilesOpeningTest)
#include "tst_filesopening.moc"
