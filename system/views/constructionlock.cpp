/*
 * Disables Undo, Redo, the language group and the Construct buttons during a construction, and
 * gives them back in release(). Undo and Redo return to the states saved by engage(), provided
 * SeriesSlot has not changed since.
 */
#include "constructionlock.h"

#include "graphview.h"
#include "viewcontext.h"

#include <QPushButton>

namespace {
constexpr int kScheduleSlots = 6;
}

ConstructionLock::ConstructionLock(ViewContext &context, GraphView &owner)
    : m_context(context)
    , m_owner(owner)
{
}

void ConstructionLock::engage()
{
    MainActions &a = m_context.actions;
    // A repeated engage() must not save again: it would record the disabled states it had set
    // itself.
    if (!m_engaged) {
        m_undoWasEnabled = a.UndoAction->isEnabled();
        m_redoWasEnabled = a.RedoAction->isEnabled();
        m_seriesSlot = m_context.state.SeriesSlot;
        m_engaged = true;
    }
    a.UndoAction->setEnabled(false);
    a.RedoAction->setEnabled(false);
    m_context.setLanguageGroupEnabled(false);
    m_owner.constructButton()->setEnabled(false);
    m_context.setOtherConstructButtonsEnabled(&m_owner, false);
}

void ConstructionLock::release()
{
    m_context.setLanguageGroupEnabled(true);
    m_owner.constructButton()->setEnabled(true);
    m_context.setOtherConstructButtonsEnabled(&m_owner, true);
    // Comes after the buttons are enabled, as it takes one back: at slot 6 the chart is full and
    // consGraph stays off.
    if (m_context.state.SeriesSlot >= kScheduleSlots && m_context.window) {
        if (auto *schedule = m_context.window->findChild<QPushButton *>(QStringLiteral("consGraph")))
            schedule->setEnabled(false);
    }
    if (!m_engaged)
        return;
    m_engaged = false;
    // Only Clear can change the Schedule chart while Undo and Redo are away,
    // and it leaves nothing to undo or redo.
    const bool unchanged = m_context.state.SeriesSlot == m_seriesSlot;
    m_context.actions.UndoAction->setEnabled(m_undoWasEnabled && unchanged);
    m_context.actions.RedoAction->setEnabled(m_redoWasEnabled && unchanged);
}
