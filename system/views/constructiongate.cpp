/*
 * Switches a set of controls off for the length of one construction and puts their earlier states
 * back. begin() records the states in lists parallel to the controls, and end() reads them by the
 * same index. Add starters only while nothing runs, or the lists no longer match.
 */
#include "constructiongate.h"

#include <QAction>
#include <QWidget>

ConstructionGate::ConstructionGate(QList<QAction *> clearUndoRedo, std::function<void(bool)> setLanguageGroupEnabled)
    : m_actions(std::move(clearUndoRedo))
    , m_setLanguageGroupEnabled(std::move(setLanguageGroupEnabled))
{
}

void ConstructionGate::addStarter(QWidget *starter)
{
    m_starters << starter;
}

bool ConstructionGate::begin()
{
    if (m_busy)
        return false;
    m_busy = true;
    m_actionsEnabled.clear();
    for (QAction *action : m_actions) {
        m_actionsEnabled << action->isEnabled();
        action->setEnabled(false);
    }
    m_startersEnabled.clear();
    for (QWidget *starter : m_starters) {
        m_startersEnabled << starter->isEnabled();
        starter->setEnabled(false);
    }
    m_setLanguageGroupEnabled(false);
    return true;
}

void ConstructionGate::end()
{
    // A second end() changes nothing, so several exit paths may call it.
    if (!m_busy)
        return;
    m_busy = false;
    for (qsizetype i = 0; i < m_actions.size(); ++i)
        m_actions[i]->setEnabled(m_actionsEnabled[i]);
    for (qsizetype i = 0; i < m_starters.size(); ++i)
        m_starters[i]->setEnabled(m_startersEnabled[i]);
    m_setLanguageGroupEnabled(true);
}
