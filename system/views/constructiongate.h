#pragma once
#include <QList>
#include <functional>

class QAction;
class QWidget;

// Only one construction or animation runs at a time, since every view draws
// from the one extracted column. While one runs, this takes away whatever
// would start or change another: the Construct buttons of all four views,
// Clear, Undo and Redo, and the Options window's "Language" group; when it
// ends or is aborted, all of them come back together, as they were.
class ConstructionGate
{
public:
    // clearUndoRedo: the Clear, Undo and Redo actions.
    ConstructionGate(QList<QAction *> clearUndoRedo, std::function<void(bool)> setLanguageGroupEnabled);

    // A control that starts a construction (a view's Construct button).
    void addStarter(QWidget *starter);

    // Takes the controls away, remembering their states; false, and nothing
    // taken, while another construction runs.
    bool begin();
    // Gives them back as begin() found them. The owner of the construction
    // then sets what its result changes (a full Schedule chart, say).
    void end();
    bool isBusy() const { return m_busy; }

private:
    QList<QAction *> m_actions;
    QList<QWidget *> m_starters;
    std::function<void(bool)> m_setLanguageGroupEnabled;
    QList<bool> m_actionsEnabled;
    QList<bool> m_startersEnabled;
    bool m_busy = false;
};
