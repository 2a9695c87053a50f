#pragma once
#include "backgroundwork.h"
#include "commandguard.h"
#include "constructiongate.h"
#include "mainactions.h"
#include "smoothedcolumn.h"
#include "smoothingshare.h"
#include "systemstate.h"
#include "table.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Dialogs;

// What the main window hands to each of its views: the shared variables,
// the loaded table and the smoothings of its columns that views draw, the
// commands, the one gate through which every construction passes, and the
// dialogs.
struct ViewContext
{
    SystemState &state;
    const Table &table() const { return tableSource(); }
    std::function<const Table &()> tableSource;
    Dialogs &dialogs;
    MainActions &actions;
    ConstructionGate &gate;
    SmoothingShare &smoothings;
    QWidget *window = nullptr; // parent of the message boxes
    WorkIndicator *workIndicator = nullptr; // the window's sign of long work

    // Runs work beside the window (runInBackground): false when the user
    // cancelled it. Work that cannot stop part way offers no Cancel.
    bool runWork(const std::function<void(WorkProgress &)> &work, bool cancellable = true) const
    {
        return runInBackground(work, workIndicator, cancellable);
    }

    using SharedColumn = std::shared_ptr<const SmoothedColumn>;
    // The columns smoothed as request asks, in their order, beside the
    // window (runWork): a column another view already draws so is taken from
    // the share, and one smoothed here joins it. A result's values and
    // derivative are both there, whatever request.derivative says. Once a
    // column fails, the ones after it are not smoothed and not returned, so
    // that the user hears of the first fault alone. Nothing when the user
    // cancelled.
    std::optional<std::vector<SharedColumn>> smoothColumns(const std::vector<std::ptrdiff_t> &columns,
                                                           const SmoothingRequest &request) const;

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
