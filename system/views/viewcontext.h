#pragma once
#include "backgroundwork.h"
#include "commandguard.h"
#include "constructiongate.h"
#include "mainactions.h"
#include "smoothedcolumn.h"
#include "systemstate.h"
#include "table.h"

#include <functional>

class Dialogs;

// What the main window hands to each of its views: the shared variables,
// the loaded table, the commands, the one gate through which every
// construction passes, and the dialogs.
struct ViewContext
{
    SystemState &state;
    const Table &table() const { return tableSource(); }
    std::function<const Table &()> tableSource;
    Dialogs &dialogs;
    MainActions &actions;
    ConstructionGate &gate;
    QWidget *window = nullptr; // parent of the message boxes
    WorkIndicator *workIndicator = nullptr; // the window's sign of long work

    // Runs work beside the window (runInBackground): false when the user cancelled it.
    bool runWork(const std::function<void(WorkProgress &)> &work) const
    {
        return runInBackground(work, workIndicator);
    }

    // Tells the user why a column could not be drawn: a message box, or the
    // error box for a cell that is not a number.
    void tell(const SmoothedColumn &failed) const;

    // Runs a slot's work; an exception it throws becomes the error box and
    // the program goes on.
    void guarded(const std::function<void()> &work) const { runGuarded(dialogs, window, work); }
    // The same as a callable to connect to a signal; work takes the
    // signal's arguments or none.
    template<typename Work>
    auto guardedSlot(Work work) const
    {
        return ::guardedSlot(dialogs, window, std::move(work));
    }
};
