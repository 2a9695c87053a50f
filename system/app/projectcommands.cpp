/*
 * Saves the table, its log and the built portraits as a project file, and opens such a file by
 * loading its table and replaying its recorded graphs. Both ways of opening go through read, which
 * runs beside the window, and then OpenProjPostr, which fills the window from the result.
 * openProject first clears the work already open; openAtStartUp does not. CurrentFileName in the
 * shared state decides where a save goes, and when it is empty a path is asked for.
 */
#include "projectcommands.h"

#include "dialogs.h"
#include "fiveschedulesview.h"
#include "mainwindow.h"
#include "phaseview.h"
#include "pseudophaseview.h"
#include "scheduleview.h"

#include <QPushButton>

namespace {

const QString kProjectFilter = QStringLiteral("TARVELO system project (*.tsp)");

} // namespace

ProjectCommands::ProjectCommands(MainWindow &window)
    : m_window(window)
{
}

bool ProjectCommands::save(const QString &path)
{
    const SystemState &state = m_window.state();
    ProjectContents contents{m_window.table(), state.ProjectLog, std::nullopt, std::nullopt};
    contents.rowCount = state.TableRowCount;
    // A portrait that is not built stays nullopt in the contents. A phase portrait uses one
    // column, so -1 fills the place where the pseudo-phase record has its second.
    if (state.PhaseBuilt)
        contents.phase = PortraitRecord{(long long)state.PhaseColumn, -1, state.PhaseSmoothing, state.PhaseDegree, 0,
                                        state.PhaseParameters};
    if (state.PseudoBuilt)
        contents.pseudo = PortraitRecord{(long long)state.PseudoXColumn, (long long)state.PseudoYColumn,
                                         state.PseudoSmoothing, state.PseudoDegree, 0, state.PseudoParameters};
    QString error;
    if (writeProjectFile(path, contents, &error))
        return true;
    m_window.showError(error);
    return false;
}

void ProjectCommands::SaveProjectActionExecute()
{
    MainActions &a = m_window.actions();
    a.SaveProjectAction->setEnabled(false);
    if (m_window.state().CurrentFileName.isEmpty()) {
        executeAction(a.SaveProjectasAction);
        return;
    }
    // A save that failed leaves the command available for another try.
    if (!save(m_window.state().CurrentFileName))
        a.SaveProjectAction->setEnabled(true);
}

void ProjectCommands::SaveProjectasActionExecute()
{
    QString filter;
    const QString path = m_window.dialogs().saveFileName(&m_window, m_window.state().DialogTitles.SaveDialog2, kProjectFilter,
                                                         QStringLiteral("tsp"), &filter);
    if (path.isEmpty())
        return;
    // The path is kept even if the write fails. "Save project" is then enabled and tries the same
    // file again without asking.
    m_window.state().CurrentFileName = path;
    if (!save(path))
        m_window.actions().SaveProjectAction->setEnabled(true);
}

void ProjectCommands::OpenProjectActionExecute()
{
    QString filter;
    const QString path = m_window.dialogs().openFileName(&m_window, m_window.state().DialogTitles.OpenDialog2, kProjectFilter,
                                                         &filter);
    if (path.isEmpty())
        return;
    openProject(path);
}

bool ProjectCommands::openProject(const QString &path)
{
    // The whole file is checked before anything of the open work is cleared.
    std::optional<ProjectFile> project = read(path);
    if (!project)
        return false;

    SystemState &state = m_window.state();
    MainActions &a = m_window.actions();
    // Animations are stopped before the column lists, portraits and table they may be drawing from
    // are replaced.
    m_window.abortAnimations();
    a.RedoAction->setEnabled(false);
    if (state.DataLoaded)
        m_window.emptyColumnLists();
    else
        state.ProjectLog.clear();
    state.DataLoaded = true;
    m_window.ClearC2C3();
    executeAction(a.ClearAction);

    // Must be set before the replay, because hasColumn quotes it in its messages.
    m_path = path;
    OpenProjPostr(std::move(*project));
    // Whatever the replay met, the window now belongs to this project, so
    // "Save project" never writes this table over another project's file.
    state.CurrentFileName = path;
    m_window.setCaptionForFile(path);
    m_window.phaseView().constructButton()->setEnabled(true);
    m_window.pseudoPhaseView().constructButton()->setEnabled(true);
    m_window.fiveSchedulesView().constructButton()->setEnabled(true);
    a.SaveProjectasAction->setEnabled(true);
    a.SaveProjectAction->setEnabled(false);
    m_window.fileOpened(path);
    return true;
}

// Returns a project only when the work finished and the file could be read. A failed read shows
// its error here, so callers just stop; a cancelled one ends without a box. readProjectFile is not
// given the progress object, so the work itself notices a cancel only after the whole file has
// been read.
std::optional<ProjectFile> ProjectCommands::read(const QString &path)
{
    QString error;
    std::optional<ProjectFile> project;
    const bool done = m_window.runWork([&](WorkProgress &progress) {
        project = readProjectFile(path, &error);
        progress.checkCancelled(); // a project read while the user cancelled is dropped
    });
    if (!done)
        return std::nullopt;
    if (!project)
        m_window.showError(error);
    return project;
}

bool ProjectCommands::openAtStartUp(const QString &path)
{
    std::optional<ProjectFile> project = read(path);
    if (!project)
        return false;
    m_path = path;
    OpenProjPostr(std::move(*project));
    m_window.state().CurrentFileName = path;
    // Has to follow the replay: OpenProjPostr enables this button before it draws, whether or not
    // the schedule ends up full.
    m_window.scheduleView().constructButton()->setEnabled(!m_window.state().scheduleFull());
    return true;
}

// Columns count from 0: in a table of five, 0 to 4 pass, while 5 and -1 give the message and
// false. The sign is tested first because -1 turned into size_t would become a huge number.
bool ProjectCommands::hasColumn(long long column, size_t line)
{
    if (column >= 0 && size_t(column) < m_window.table().columnCount())
        return true;
    m_window.dialogs().message(&m_window, QStringLiteral("File \"%1\", line %2: the table has no column %3; "
                                                         "that graph is not rebuilt.")
                                              .arg(m_path).arg(line).arg(column));
    return false;
}

// The table goes in first, because the column lists are filled from its row 0 and hasColumn checks
// against its column count. Only the table is moved out of project, so the records remain usable
// below.
void ProjectCommands::OpenProjPostr(ProjectFile project)
{
    m_window.replaceTable(std::move(project.table), TableFileKind::Project);
    m_window.ZapolnenieComboboxov();
    // The replay enables what a loaded table enables, then draws every graph at once.
    for (QPushButton *button : {m_window.scheduleView().constructButton(), m_window.phaseView().constructButton(),
                                m_window.pseudoPhaseView().constructButton()})
        button->setEnabled(true);
    // A record with a bad column is skipped and the replay goes on with the next one.
    for (const ScheduleRecord &record : project.schedule) {
        if (hasColumn(record.column, record.line))
            m_window.scheduleView().replayRecord(record);
    }
    if (project.phase && hasColumn(project.phase->column, project.phase->line))
        m_window.phaseView().replayRecord(*project.phase);
    else
        m_window.phaseView().selectColumn(1);
    if (project.pseudo && hasColumn(project.pseudo->column, project.pseudo->line)
        && hasColumn(project.pseudo->yColumn, project.pseudo->line + 1))
        m_window.pseudoPhaseView().replayRecord(*project.pseudo);
    else
        m_window.pseudoPhaseView().selectColumns(1, 1);
}
