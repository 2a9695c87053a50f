#pragma once
#include "projectfile.h"

#include <QString>

class MainWindow;

// The project commands of the main window: save, save as, open, and the
// replay that rebuilds the saved work through each view's replayRecord,
// which sets its controls and constructs as a user would.
class ProjectCommands
{
public:
    explicit ProjectCommands(MainWindow &window);

    void SaveProjectActionExecute();
    void SaveProjectasActionExecute();
    void OpenProjectActionExecute();
    // Opens the project file as "Open project" does once it is chosen; false
    // when it is not a valid project (nothing is then changed) or cancelled.
    bool openProject(const QString &path);

    // The project named on the command line. Returns false (after showing the
    // message) when the file is not a valid project; nothing is then changed.
    bool openAtStartUp(const QString &path);

private:
    bool save(const QString &path);
    // Reads the project beside the window; nullopt, after saying why, when
    // it is not a valid project, or when the user cancelled.
    std::optional<ProjectFile> read(const QString &path);
    // Loads the project's table, then replays its constructions.
    void OpenProjPostr(ProjectFile project);
    // False, after saying so, when the table has no such column.
    bool hasColumn(long long column, size_t line);

    MainWindow &m_window;
    QString m_path; // the project being opened, for messages
};
