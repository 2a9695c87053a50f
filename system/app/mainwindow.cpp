/*
 * Builds the main window and ties its parts together: the table grid, the four chart views, the
 * actions, the Options window and the commands for projects and tools. A file comes in through the
 * command line, the Open dialog, a drop or the recent files; a table is loaded, stored by
 * replaceTable and then offered to the views as column lists. The views reach the table and the
 * state through m_context, so they see a new table without being rebuilt. Settings are read once,
 * at the first show or earlier for a project given at start-up, and saved on closing.
 */
#include "mainwindow.h"

#include "aboutbox.h"
#include "dialogs.h"
#include "filedrop.h"
#include "freedmemory.h"
#include "fiveschedulesview.h"
#include "graphlegend.h"
#include "interfacetexts.h"
#include "optionswindow.h"
#include "phaseview.h"
#include "projectcommands.h"
#include "pseudophaseview.h"
#include "recentfilesmenu.h"
#include "scheduleview.h"
#include "sessionsettings.h"
#include "settingsstore.h"
#include "tableloader.h"
#include "toolcommands.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>
#include <exception>

// The icons live in a static library, whose resources are not registered by themselves.
static void initResources()
{
    // The macro must be used outside any namespace, so this function stands apart from the helpers
    // below.
    Q_INIT_RESOURCE(system);
}

namespace {

const QString kCaption = QStringLiteral("\"TARVELO\" system");

// The open dialog's filters; the chosen one decides the reader, whatever
// the file's extension, except the first, which leaves it to the file
// (kindOfFile) as a drop does.
const QString kAllFilter = QStringLiteral("All supported files (*.tsdb *.txt *.csv *.tsv *.xls *.xlsx *.ods *.tsp)");
const QString kExcelFilter = QStringLiteral("Excel files (*.xls *.xlsx)");
const QString kDataBaseFilter = QStringLiteral("TARVELO system data base (*.tsdb)");
const QString kTextFilter = QStringLiteral("TXT (*.txt)");
const QString kCsvFilter = QStringLiteral("CSV (*.csv *.tsv)");

// Compares whole filter strings, so the dialog has to be given these same constants. Whatever
// matches none of the three tests counts as a data base; kAllFilter must therefore be handled
// before the call, as OpenActionExecute does.
TableFileKind kindOfFilter(const QString &filter)
{
    if (filter == kExcelFilter)
        return TableFileKind::Spreadsheet;
    if (filter == kTextFilter)
        return TableFileKind::Text;
    if (filter == kCsvFilter)
        return TableFileKind::Delimited;
    return TableFileKind::DataBase;
}

} // namespace

// The gate's lambda reads m_options only when it is called, and m_options is created in the body,
// so the gate must not be used before that. In the same way m_context fetches the table through a
// lambda at each use, so nobody keeps a reference to a table that has been replaced.
MainWindow::MainWindow(Dialogs &dialogs, const QString &programFolder, QWidget *parent)
    : QMainWindow(parent)
    , m_dialogs(dialogs)
    , m_programFolder(programFolder)
    , m_actions(MainActions::create(this))
    , m_gate({m_actions.ClearAction, m_actions.UndoAction, m_actions.RedoAction},
             [this](bool enabled) { m_options->setLanguageGroupEnabled(enabled); })
    , m_workIndicator(new WorkIndicator)
    , m_context{m_state, [this]() -> const Table & { return m_grid.table(); }, dialogs, m_actions, m_gate, m_smoothings, this,
                m_workIndicator}
{
    // Must come before the window icon, which is read from these resources.
    initResources();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaption);
    setWindowIcon(QIcon(QStringLiteral(":/icons/tarvelo.svg")));
    // Tall enough for every control of the 5 Schedules tab, whose Smoothing
    // group holds the two later smoothings as well.
    setMinimumSize(800, 580);
    resize(934, 657);

    // Created before the views, because they receive the gate, whose callback uses this window.
    m_options = std::make_unique<OptionsWindow>(m_state, dialogs, programFolder, this);
    buildToolBar();
    buildTabs();
    buildMenus();
    statusBar()->addPermanentWidget(m_workIndicator);
    statusBar()->setSizeGripEnabled(false);
    m_workIndicator->serveWindow(this, {m_actions.OpenAction, m_actions.OpenProjectAction, m_actions.SaveProjectAction,
                                        m_actions.SaveProjectasAction, m_actions.SaveToBitmapAction,
                                        m_actions.PrintAction, m_actions.OptionsAction, m_actions.AbortAction,
                                        m_actions.SSAction});
    // A construction has taken the rest already; a load takes it here.
    connect(m_workIndicator, &WorkIndicator::workStarted, this, [this] { m_gateTakenForWork = m_gate.begin(); });
    // Pairs end() with a begin() that succeeded. When a construction already holds the gate,
    // begin() here gives false, and ending it with this work would release it too early.
    connect(m_workIndicator, &WorkIndicator::workEnded, this, [this] {
        if (m_gateTakenForWork)
            m_gate.end();
        m_gateTakenForWork = false;
    });
    m_projects = std::make_unique<ProjectCommands>(*this);
    m_tools = std::make_unique<ToolCommands>(*this, m_programFolder);
    connectActions();
    // Uses the tool bar, the views and the Options window as they stand, so it has to follow their
    // creation.
    connectOptions();
    // A file dropped on the window opens as one named on the command line.
    new FileDrop(this, dialogs, [this](const QString &path) { openFile(path); });
}

// Defined here, where the includes make the types behind the unique_ptr members complete, as
// deleting them requires.
MainWindow::~MainWindow() = default;

void MainWindow::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("ToolBar1"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(32, 32));
    m_toolBar->setFixedHeight(38);
    // Otherwise a right click would bring up the main window's own menu for hiding tool bars; the
    // bar is shown and hidden through the Options window instead.
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    auto add = [this](QAction *action) {
        m_toolBar->addAction(action);
        // widgetForAction() finds a button only after the action has been added. Its height of 38
        // equals the bar's.
        m_toolBar->widgetForAction(action)->setFixedSize(39, 38);
    };
    add(m_actions.OpenAction);
    add(m_actions.OpenProjectAction);
    m_toolBar->addSeparator();
    add(m_actions.SaveProjectAction);
    add(m_actions.SaveToBitmapAction);
    add(m_actions.PrintAction);
    m_toolBar->addSeparator();
    add(m_actions.OptionsAction);
    add(m_actions.HelpAction);
    // The "Save project" button alone shows no tool tip.
    m_toolBar->widgetForAction(m_actions.SaveProjectAction)->installEventFilter(this);
}

// Swallows a single event, the tool tip of the "Save project" button. The hint stays on the
// action, so its status tip still appears.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && watched == m_toolBar->widgetForAction(m_actions.SaveProjectAction))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

// The object names must match those in the tables of interfacetexts.cpp, odd spellings such as
// "ools1" and "Servise1" included. A menu whose name differs would be passed over and keep its
// English title.
void MainWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("File1"));
    file->addAction(m_actions.OpenAction);
    file->addAction(m_actions.OpenProjectAction);
    QMenu *recent = file->addMenu(QStringLiteral("Recent files"));
    recent->setObjectName(QStringLiteral("RecentFilesMenu"));
    m_recent = new RecentFilesMenu(recent, m_dialogs, this, [this](const QString &path) { openFile(path); });
    file->addAction(m_actions.SaveProjectAction);
    file->addAction(m_actions.SaveProjectasAction);
    // The menu names the picture command differently from its tool button.
    QAction *saveAsPicture = file->addAction(m_actions.SaveToBitmapAction->icon(), QStringLiteral("&Save as a picture"));
    // A separate action, so that its caption can differ from that of SaveToBitmapAction.
    // Triggering it runs that action.
    saveAsPicture->setObjectName(QStringLiteral("Save1"));
    // Set only so that the menu displays the key. With the same key active on both actions Qt
    // would find it ambiguous and trigger neither.
    saveAsPicture->setShortcut(m_actions.SaveToBitmapAction->shortcut());
    saveAsPicture->setShortcutContext(Qt::WidgetShortcut); // the action itself owns the key
    connect(saveAsPicture, &QAction::triggered, this, [this] { executeAction(m_actions.SaveToBitmapAction); });
    connect(m_actions.SaveToBitmapAction, &QAction::enabledChanged, saveAsPicture, &QAction::setEnabled);
    // The action's key works with the tool bar hidden too: the window holds it.
    addAction(m_actions.SaveToBitmapAction);
    file->addAction(m_actions.ExportCurvesAction);
    file->addAction(m_actions.PrintAction);
    file->addSeparator();
    file->addAction(m_actions.ExitAction);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("Edit"));
    edit->setObjectName(QStringLiteral("Edit7"));
    edit->addAction(m_actions.UndoAction);
    edit->addAction(m_actions.RedoAction);
    edit->addSeparator();
    edit->addAction(m_actions.CopyChartAction);

    QMenu *tools = menuBar()->addMenu(QStringLiteral("Tools"));
    tools->setObjectName(QStringLiteral("ools1"));
    QAction *converter = tools->addAction(QStringLiteral("TARVELO converter"));
    // This name and "Plotwright1" have no entry in the language tables, so both captions stay the
    // same in every language.
    converter->setObjectName(QStringLiteral("Converter1"));
    QAction *plotwright = tools->addAction(QStringLiteral("Plotwright"));
    plotwright->setObjectName(QStringLiteral("Plotwright1"));
    connect(converter, &QAction::triggered, this, m_context.guardedSlot([this] { m_tools->Converter1Click(); }));
    connect(plotwright, &QAction::triggered, this, m_context.guardedSlot([this] { m_tools->Plotwright1Click(); }));

    QMenu *service = menuBar()->addMenu(QStringLiteral("Service"));
    service->setObjectName(QStringLiteral("Servise1"));
    service->addAction(m_actions.OptionsAction);

    QMenu *help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("Help2"));
    help->addAction(m_actions.HelpAction);
    help->addAction(m_actions.AboutAction);
}

// Creates the data base page and the four views. m_pages takes ownership of the pages through
// addTab(), and the plain pointers kept here stay valid as long as it lives.
void MainWindow::buildTabs()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    setCentralWidget(m_pages);

    auto *dataBase = new QWidget;
    dataBase->setObjectName(QStringLiteral("TabSheet1"));
    m_gridView = new QTableView(dataBase);
    m_gridView->setObjectName(QStringLiteral("StringGrid1"));
    // The view stays on this one model; a newly opened table is exchanged inside it by
    // replaceTable.
    m_gridView->setModel(&m_grid);
    m_gridView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No fixed rows or columns: row 0 holds the names like any other row.
    // The headers number the rows and columns, and a column's header edge
    // drags its width.
    // Fixed row heights keep a jump through a million rows cheap.
    m_gridView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_gridView->verticalHeader()->setDefaultSectionSize(20);
    m_gridView->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_gridView->horizontalHeader()->setDefaultSectionSize(96);
    auto *dataBaseLayout = new QVBoxLayout(dataBase);
    dataBaseLayout->setContentsMargins(0, 0, 0, 0);
    dataBaseLayout->addWidget(m_gridView);

    m_schedule = new ScheduleView(m_context);
    m_phase = new PhaseView(m_context);
    m_pseudo = new PseudoPhaseView(m_context);
    m_five = new FiveSchedulesView(m_context);

    m_pages->addTab(dataBase, QStringLiteral("Data Base"));
    m_pages->addTab(m_schedule, QStringLiteral("Schedule"));
    m_pages->addTab(m_phase, QStringLiteral("Phase portrait"));
    m_pages->addTab(m_pseudo, QStringLiteral("Pseudo-phase portait"));
    m_pages->addTab(m_five, QStringLiteral("5 Schedules"));
    // Tabs count from 0, so the program starts on "Schedule" and not on the data base.
    m_pages->setCurrentIndex(1);
}

// Connects the commands of this window, ProjectCommands and ToolCommands. Each lambda keeps the
// member pointer by value, as bind's own parameters are gone when the action is triggered. The
// clear, undo, redo, SSAction and AbortAction actions are not connected here.
void MainWindow::connectActions()
{
    auto bind = [this](QAction *action, void (MainWindow::*handler)()) {
        connect(action, &QAction::triggered, this, m_context.guardedSlot([this, handler] { (this->*handler)(); }));
    };
    bind(m_actions.OpenAction, &MainWindow::OpenActionExecute);
    bind(m_actions.ExitAction, &MainWindow::ExitActionExecute);
    bind(m_actions.AboutAction, &MainWindow::AboutActionExecute);
    bind(m_actions.OptionsAction, &MainWindow::OptionsActionExecute);
    auto bindProject = [this](QAction *action, void (ProjectCommands::*handler)()) {
        connect(action, &QAction::triggered, this,
                m_context.guardedSlot([this, handler] { (m_projects.get()->*handler)(); }));
    };
    bindProject(m_actions.SaveProjectAction, &ProjectCommands::SaveProjectActionExecute);
    bindProject(m_actions.SaveProjectasAction, &ProjectCommands::SaveProjectasActionExecute);
    bindProject(m_actions.OpenProjectAction, &ProjectCommands::OpenProjectActionExecute);
    auto bindTool = [this](QAction *action, void (ToolCommands::*handler)()) {
        connect(action, &QAction::triggered, this,
                m_context.guardedSlot([this, handler] { (m_tools.get()->*handler)(); }));
    };
    bindTool(m_actions.HelpAction, &ToolCommands::HelpActionExecute);
    bindTool(m_actions.PrintAction, &ToolCommands::PrintActionExecute);
    bindTool(m_actions.SaveToBitmapAction, &ToolCommands::SaveToBitmapActionExecute);
    bindTool(m_actions.ExportCurvesAction, &ToolCommands::ExportCurvesActionExecute);
    bindTool(m_actions.CopyChartAction, &ToolCommands::CopyChartActionExecute);
}

// The list behind each step that treats the four views alike; a new view has to be added here to
// get column lists, resizing and animation stops.
QList<GraphView *> MainWindow::views() const
{
    return {m_schedule, m_phase, m_pseudo, m_five};
}

void MainWindow::showError(const QString &text)
{
    m_dialogs.error(this, text);
}

// Runs once, after the constructor and before the window is shown. Only the first argument counts,
// and if it is not an existing file the program starts empty.
void MainWindow::FormCreate(const QStringList &arguments)
{
    m_about = std::make_unique<AboutBox>();
    if (arguments.isEmpty() || !QFileInfo(arguments.constFirst()).isFile())
        return;
    const QString path = arguments.constFirst();
    m_state.DataLoaded = true;
    m_state.ProjectLog.clear();

    // Here the extension alone decides, whereas openFile asks kindOfFile.
    const TableFileKind kind = kindOfExtension(path);
    if (kind == TableFileKind::Spreadsheet || kind == TableFileKind::DataBase || kind == TableFileKind::Text
        || kind == TableFileKind::Delimited) {
        QString error;
        std::optional<Table> table = loadTableFile(path, kind, &error);
        if (!table) {
            // An empty error means that the user cancelled the load, which needs no message.
            if (!error.isEmpty())
                showError(error);
            return;
        }
        replaceTable(std::move(*table), kind);
        ZapolnenieComboboxov();
        m_schedule->constructButton()->setEnabled(true);
    } else if (kind == TableFileKind::Project) {
        // The replay draws the portraits' time charts only when the stored
        // settings that show them have been read.
        readSettings();
        // After a project that could not be opened, the caption, the recent files and the buttons
        // stay as they are.
        if (!m_projects->openAtStartUp(path))
            return;
    }
    // A file of unknown kind was not read, so it is not listed among the recent files.
    if (kind != TableFileKind::Unknown)
        fileOpened(path);
    m_five->constructButton()->setEnabled(true);
    setCaptionForFile(path);
    m_phase->constructButton()->setEnabled(true);
    m_pseudo->constructButton()->setEnabled(true);
    m_actions.SaveProjectasAction->setEnabled(true);
    m_actions.SaveProjectAction->setEnabled(false);
}

// Makes table the current one; the caller then refills the column lists. Both counts are taken
// first, because std::move leaves table without its contents. The smoothings are dropped along
// with the data they were kept for.
void MainWindow::replaceTable(Table table, TableFileKind kind)
{
    m_state.TableColCount = table.columnCount();
    m_state.TableRowCount = tableRowCount(table, kind);
    m_smoothings.forgetAll();
    m_grid.setTable(std::move(table));
    releaseFreedMemory(); // the table before
}

// Offers row 0 of the grid as column names in the four views. It reads m_grid, so it must run
// after replaceTable; before that it would list the old table's columns.
void MainWindow::ZapolnenieComboboxov()
{
    // The columns the grid shows: a count the file declares lists no more.
    QStringList names;
    const Table &t = m_grid.table();
    for (int column = 0; column < m_grid.columnCount(); ++column)
        names.append(t.cell(size_t(column), 0));
    for (GraphView *view : views())
        view->fillColumnLists(names);
}

void MainWindow::emptyColumnLists()
{
    for (GraphView *view : views())
        view->clearColumnLists();
}

void MainWindow::abortAnimations()
{
    for (GraphView *view : views())
        view->abortAnimation();
}

void MainWindow::OpenActionExecute()
{
    QString filter;
    const QString path = m_dialogs.openFileName(this, m_state.DialogTitles.OpenDialog1,
                                                kAllFilter + QStringLiteral(";;") + kExcelFilter + QStringLiteral(";;")
                                                    + kDataBaseFilter + QStringLiteral(";;") + kTextFilter
                                                    + QStringLiteral(";;") + kCsvFilter,
                                                &filter);
    // An empty path means that the dialog was cancelled.
    if (path.isEmpty())
        return;
    // A file "run.csv" chosen under the Excel filter goes to the spreadsheet reader, while under
    // the first filter, or when no filter is reported, kindOfFile decides.
    if (filter.isEmpty() || filter == kAllFilter)
        openFile(path);
    else
        openTableFile(path, kindOfFilter(filter));
}

// The common way in for dropped files, the recent files menu and the Open dialog's first filter.
// It does not rely on the file still being there, since a recent entry may have been deleted or
// moved.
void MainWindow::openFile(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        showError(QStringLiteral("File \"%1\" does not exist.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    switch (kindOfFile(path)) {
    case TableFileKind::Project:
        m_projects->openProject(path);
        return;
    case TableFileKind::Unknown:
        showError(QStringLiteral("\"%1\" is not a data base, text, workbook or project file.")
                      .arg(QDir::toNativeSeparators(path)));
        return;
    // The remaining kinds are the table formats: data base, text, delimited and spreadsheet.
    default:
        openTableFile(path, kindOfFile(path));
        return;
    }
}

// Called here only after a load has succeeded, so a file that failed to open does not enter the
// recent list.
void MainWindow::fileOpened(const QString &path)
{
    m_recent->add(path);
}

// Replaces the current table in a fixed order: load the new one, clear away what was built on the
// old one, store the new one, then refill lists and enable buttons.
void MainWindow::openTableFile(const QString &path, TableFileKind kind)
{
    // The new table is read first: a load that fails leaves the window as it was.
    QString error;
    std::optional<Table> table = loadTableFile(path, kind, &error);
    if (!table) {
        // A cancelled load returns without a table and with an empty error, so it ends silently.
        if (!error.isEmpty())
            showError(error);
        return;
    }

    // This clearing runs while the old table is still in the grid. The animations stop first, so
    // that none draws into charts being cleared, and redo is switched off because its steps belong
    // to the old table.
    if (m_state.DataLoaded) {
        abortAnimations();
        executeAction(m_actions.ClearAction);
        emptyColumnLists();
        m_actions.RedoAction->setEnabled(false);
    }
    replaceTable(std::move(*table), kind);
    ZapolnenieComboboxov();
    for (GraphView *view : views())
        view->constructButton()->setEnabled(true);
    m_state.DataLoaded = true;
    setCaptionForFile(path);
    m_options->setLanguageGroupEnabled(true);
    // The log and the current file name belong to the earlier work and do not carry over to the
    // new table.
    m_state.ProjectLog.clear();
    m_state.CurrentFileName.clear();
    m_actions.SaveProjectasAction->setEnabled(true);
    // Runs on a first load too, outside the DataLoaded branch, so the portraits and their two
    // flags start out empty in either case.
    ClearC2C3();
    fileOpened(path);
}

void MainWindow::ClearC2C3()
{
    m_phase->clearPortrait();
    m_pseudo->clearPortrait();
    // A portrait that is no longer shown is not saved with a project.
    m_state.PhaseBuilt = false;
    m_state.PseudoBuilt = false;
}

// For "C:/data/run1.csv" the title becomes the program's caption followed by " - run1.csv". The
// language tables have no entry for this window's own title, so a change of language leaves the
// file name in place.
void MainWindow::setCaptionForFile(const QString &path)
{
    setWindowTitle(kCaption + QStringLiteral(" - ") + QFileInfo(path).fileName());
}

void MainWindow::ExitActionExecute()
{
    // Goes through closeEvent, so leaving by the menu saves the same settings as closing the
    // window by its frame.
    close();
}

void MainWindow::AboutActionExecute()
{
    m_about->exec();
}

// Lets the views arrange themselves anew for the size they already have. It is also called after
// options that show or hide parts, since these can change a layout without resizing the window.
void MainWindow::FormResize()
{
    for (GraphView *view : views())
        view->layoutForTab(view->size());
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

// Tells three outcomes apart: a table, no table with a reason in error, or no table with an empty
// error after a cancel. Callers show a message only in the second case.
std::optional<Table> MainWindow::loadTableFile(const QString &path, TableFileKind kind, QString *error)
{
    std::optional<Table> table;
    // The lambda works on this function's locals by reference, which holds because runWork comes
    // back only when the work is over.
    const bool done = runWork([&](WorkProgress &progress) {
        table = loadTable(path, kind, error);
        progress.checkCancelled(); // a table read while the user cancelled is dropped
    });
    // By the time of a cancel the reader may already have filled table or error, so neither is
    // passed on.
    if (!done) {
        error->clear();
        return std::nullopt;
    }
    return table;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // No tick may run on a window that is going away.
    abortAnimations();
    FormClose();
    QMainWindow::closeEvent(event);
}

// Qt sends this event each time the window is shown again; FormShow itself makes sure that it acts
// only once.
void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

// Settles settings, recent files and language at the first show. With "Rus" stored, Language falls
// back to "Eng" if the settings were not read, in which case landvibor is not even called, or if
// landvibor returns false.
void MainWindow::FormShow()
{
    if (m_shown)
        return;
    m_shown = true;
    const bool settingsRead = readSettings();
    m_recent->load();
    // The windows show English unless the Russian file is applied now; a
    // Language of "Eng" then lets "Russian" be tried again.
    if (m_state.Language == u"Rus" && !(settingsRead && m_options->landvibor(m_state.Language)))
        m_state.Language = QStringLiteral("Eng");
}

// Keeps the first result, so razm() runs once even when FormCreate has already asked for a
// project's sake. A failure is remembered too and not tried again.
bool MainWindow::readSettings()
{
    if (!m_settingsRead)
        m_settingsRead = m_options->razm();
    return *m_settingsRead;
}

// The Options window saves first; the store is opened only afterwards, so that the session's
// entries are added to what was just saved.
void MainWindow::FormClose()
{
    m_options->saveSettings();
    // The session's part of the store: the recent files and where the window stood.
    SettingsStore store;
    // Without an existing store there is nothing to add to, and none is created here.
    if (!store.exists())
        return;
    sessionsettings::writeRecentFiles(store, m_recent->paths());
    // normalGeometry() gives the place of the window when not maximized, so a window closed
    // maximized still remembers the size to go back to.
    sessionsettings::writePlacement(store, {normalGeometry(), isMaximized()});
    QString error;
    if (!store.commit(&error))
        std::fprintf(stderr, "%s\n", qPrintable(error)); // as the Options window's save reports it
}

// Called by main in place of show(). It restores the stored place if at least part of it lies on a
// present screen: with a single screen 1920 wide starting at 0, a window stored at x = 2000 does
// not intersect it and opens maximized.
void MainWindow::showAsLastClosed()
{
    const SettingsStore store;
    const std::optional<sessionsettings::WindowPlacement> placement =
        store.exists() ? sessionsettings::readPlacement(store) : std::nullopt;
    // The first start, a store without a placement, or a place on a screen
    // that is no longer there: maximized, as the window always opened.
    const auto onAScreen = [](const QRect &frame) {
        for (const QScreen *screen : QGuiApplication::screens()) {
            if (screen->availableGeometry().intersects(frame))
                return true;
        }
        return false;
    };
    if (!placement || !onAScreen(placement->normal)) {
        showMaximized();
        return;
    }
    // Set even if the window is then maximized, so that restoring it returns to this place. Like
    // normalGeometry(), setGeometry() leaves the frame out, so the window does not shift from one
    // session to the next.
    setGeometry(placement->normal);
    if (placement->maximized)
        showMaximized();
    else
        show();
}

// Puts the middle of the Options window on the middle of this one. With this window's centre at
// (960, 540) and an Options window of 400 by 300, whose own centre is (199, 149), the corner goes
// to (761, 391).
void MainWindow::OptionsActionExecute()
{
    // The Options window has no owner, so it is centred here.
    m_options->move(frameGeometry().center() - m_options->rect().center());
    m_options->exec();
}

// Passes each change in the Options window to the part it concerns. The constructor makes these
// connections, so they are in place when readSettings first runs.
void MainWindow::connectOptions()
{
    OptionsWindow *options = m_options.get();
    connect(options, &OptionsWindow::toolBarHiddenChanged, this, [this](bool hidden) {
        m_toolBar->setVisible(!hidden);
        FormResize();
    });
    connect(options, &OptionsWindow::scheduleLegendChanged, m_schedule, &ScheduleView::setLegendVisible);
    connect(options, &OptionsWindow::schedule3DChanged, m_schedule, &ScheduleView::set3D);
    connect(options, &OptionsWindow::scheduleFatChanged, m_schedule, &ScheduleView::setFatLines);
    connect(options, &OptionsWindow::phaseLegendChanged, &m_phase->charts(), &PortraitCharts::setLegendVisible);
    connect(options, &OptionsWindow::pseudoLegendChanged, &m_pseudo->charts(), &PortraitCharts::setLegendVisible);
    // The visibility is changed before FormResize, which has to lay out the parts as they will be
    // shown.
    connect(options, &OptionsWindow::phaseSchedulesChanged, this, [this](bool shown) {
        m_phase->setTimeChartVisible(shown);
        FormResize();
    });
    connect(options, &OptionsWindow::pseudoSchedulesChanged, this, [this](bool shown) {
        m_pseudo->setTimeChartVisible(shown);
        FormResize();
    });
    // "Thin"/"Fat" and the tab's "Fat portait" box mirror each other; each
    // side sets the other without a signal back, so it stops after one step.
    connect(options, &OptionsWindow::phaseFatChanged, this, [this](bool fat) {
        m_phase->charts().setFatPortrait(fat);
        m_phase->charts().setFatPortraitBox(fat);
    });
    connect(options, &OptionsWindow::pseudoFatChanged, this, [this](bool fat) {
        m_pseudo->charts().setFatPortrait(fat);
        m_pseudo->charts().setFatPortraitBox(fat);
    });
    connect(m_phase, &PhaseView::fatPortraitBoxToggled, options, &OptionsWindow::setPhaseLineFat);
    connect(m_pseudo, &PseudoPhaseView::fatPortraitBoxToggled, options, &OptionsWindow::setPseudoLineFat);
    connect(options, &OptionsWindow::fivePropertiesChanged, this, [this](bool shown) {
        m_five->setPropertiesShown(shown);
        FormResize();
    });
    connect(options, &OptionsWindow::fiveTimeChanged, m_five, &FiveSchedulesView::setTimeShown);
    connect(options, &OptionsWindow::fiveFatChanged, m_five, &FiveSchedulesView::setFatLines);
    connect(options, &OptionsWindow::languageFileRead, this, [this](const languagefile::Texts &texts) {
        applyMainWindowTexts(*this, m_state.DialogTitles, texts);
        m_schedule->legend().setTexts(texts.line(67), texts.line(68), texts.line(69));
        // The About box exists only from FormCreate on, so a language file read before then skips
        // it.
        if (m_about)
            applyAboutBoxTexts(*m_about, texts);
    });
}
