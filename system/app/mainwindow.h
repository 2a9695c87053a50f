#pragma once
#include "mainactions.h"
#include "systemstate.h"
#include "tablemodel.h"
#include "tableloader.h"
#include "viewcontext.h"

#include <QMainWindow>
#include <functional>
#include <optional>
#include <memory>

class AboutBox;
class Dialogs;
class FiveSchedulesView;
class GraphView;
class OptionsWindow;
class ProjectCommands;
class ToolCommands;
class PhaseView;
class PseudoPhaseView;
class QTabWidget;
class QTableView;
class QToolBar;
class RecentFilesMenu;
class ScheduleView;

// TARVELO_system's main window (TForm1): the tool bar, the menus, the five
// tabs and the commands that belong to the frame. Each tab's work is done by
// its view; the window owns the shared state and the loaded table.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // programFolder: where the program's Languages/ and Help/ folders and its
    // companion programs are.
    MainWindow(Dialogs &dialogs, const QString &programFolder, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Creates the owned windows and opens the file named by the first
    // argument, if it exists (the arguments after the program name).
    void FormCreate(const QStringList &arguments);
    // The window's first showing: the Options window reads the stored
    // settings, then the stored language is applied when it is Russian (the
    // windows are built in English). Runs once; later showings do nothing.
    void FormShow();
    // The window's close: the Options window stores the settings, and the
    // recent files and the window's place are stored beside them.
    void FormClose();
    // Shows the window where it was when it last closed, maximized the first time.
    void showAsLastClosed();

    // Opens a file as the command line would, whatever opened it (a drop,
    // the recent files, "All supported files"): its kind is found by
    // kindOfFile; a project is replayed, a table loaded.
    void openFile(const QString &path);
    // Reads a table of the given kind into the grid; a load that fails leaves
    // the window as it was.
    void openTableFile(const QString &path, TableFileKind kind);
    // A file was opened: it goes first among the recent files.
    void fileOpened(const QString &path);
    RecentFilesMenu &recentFiles() { return *m_recent; }

    SystemState &state() { return m_state; }
    const Table &table() const { return m_grid.table(); }
    MainActions &actions() { return m_actions; }
    OptionsWindow &optionsWindow() { return *m_options; }
    AboutBox *aboutBox() { return m_about.get(); } // null before FormCreate
    ScheduleView &scheduleView() { return *m_schedule; }
    PhaseView &phaseView() { return *m_phase; }
    PseudoPhaseView &pseudoPhaseView() { return *m_pseudo; }
    FiveSchedulesView &fiveSchedulesView() { return *m_five; }
    QTabWidget &pageControl() { return *m_pages; }

    // Applies the size rules to every tab.
    void FormResize();

    // Fills the nine column lists from row 0 of the table.
    void ZapolnenieComboboxov();

    // Empties the phase and pseudo-phase portraits (a new table or project).
    void ClearC2C3();

    // Replaces the table shown in the grid and its counts; kind: what it was read as.
    void replaceTable(Table table, TableFileKind kind);
    void emptyColumnLists();
    // Stops whatever animation runs, as its Abort would.
    void abortAnimations();
    // The four tabs that draw graphs, in the order of the pages.
    QList<GraphView *> views() const;
    // Shows a failed command's message in the error box.
    void showError(const QString &text);
    // Runs long work beside the window with the status bar's progress and
    // Cancel; false when the user cancelled it.
    bool runWork(const std::function<void(WorkProgress &)> &work, bool cancellable = true)
    {
        return m_context.runWork(work, cancellable);
    }
    // Reads a table or project file beside the window; nullopt when it
    // fails (error says why) or is cancelled (error empty).
    std::optional<Table> loadTableFile(const QString &path, TableFileKind kind, QString *error);
    // "\"TARVELO\" system - " and the file's name without its folder.
    void setCaptionForFile(const QString &path);
    Dialogs &dialogs() { return m_dialogs; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBar();
    void buildMenus();
    void buildTabs();
    void connectActions();

    void OpenActionExecute();
    void ExitActionExecute();
    void AboutActionExecute();
    void OptionsActionExecute();
    // Carries out the Options window's changes on the tool bar and the views.
    void connectOptions();


    Dialogs &m_dialogs;
    QString m_programFolder;
    SystemState m_state;
    TableModel m_grid;
    MainActions m_actions;
    ConstructionGate m_gate;
    SmoothingShare m_smoothings; // of the loaded table's columns
    WorkIndicator *m_workIndicator = nullptr;
    ViewContext m_context;
    bool m_gateTakenForWork = false; // a load took the construction gate

    QToolBar *m_toolBar = nullptr;
    QTabWidget *m_pages = nullptr;
    QTableView *m_gridView = nullptr;
    ScheduleView *m_schedule = nullptr;
    PhaseView *m_phase = nullptr;
    PseudoPhaseView *m_pseudo = nullptr;
    FiveSchedulesView *m_five = nullptr;
    std::unique_ptr<OptionsWindow> m_options;
    std::unique_ptr<AboutBox> m_about;
    bool m_shown = false; // FormShow has run
    // Reads the stored settings once: at the first showing, or before a
    // project named on the command line is replayed. What razm() returned.
    bool readSettings();
    std::optional<bool> m_settingsRead;
    RecentFilesMenu *m_recent = nullptr;
    std::unique_ptr<ProjectCommands> m_projects;
    std::unique_ptr<ToolCommands> m_tools;
};
