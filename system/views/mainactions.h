#pragma once
#include <QAction>

class QObject;

// The main window's commands. Each action's objectName is its name, its
// caption, hint, shortcut and starting state are set by create(); handlers
// switch the enabled state, and triggering a disabled action does nothing.
struct MainActions
{
    QAction *OpenAction = nullptr;
    QAction *OpenProjectAction = nullptr;
    QAction *SaveProjectAction = nullptr;
    QAction *SaveProjectasAction = nullptr;
    QAction *SaveToBitmapAction = nullptr;
    QAction *PrintAction = nullptr;
    QAction *ExportCurvesAction = nullptr; // the current tab's curves as a data base file
    QAction *CopyChartAction = nullptr;    // the current tab's chart picture to the clipboard
    QAction *ExitAction = nullptr;
    QAction *UndoAction = nullptr;
    QAction *RedoAction = nullptr;
    QAction *ClearAction = nullptr;
    QAction *AbortAction = nullptr;
    QAction *SSAction = nullptr;
    QAction *OptionsAction = nullptr;
    QAction *HelpAction = nullptr;
    QAction *AboutAction = nullptr;

    // Creates every action as a child of owner.
    static MainActions create(QObject *owner);
};

// Executes an action as its shortcut or button would: only while enabled.
void executeAction(QAction *action);
