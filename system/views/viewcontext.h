#pragma once
#include "mainactions.h"
#include "systemstate.h"
#include "table.h"

#include <functional>

class Dialogs;
class QWidget;

// What the main window hands to each of its views: the shared variables,
// the loaded table, the commands and the few window-wide switches that a
// construction flips.
struct ViewContext
{
    SystemState &state;
    const Table &table() const { return tableSource(); }
    std::function<const Table &()> tableSource;
    Dialogs &dialogs;
    MainActions &actions;
    QWidget *window = nullptr; // parent of the message boxes

    // The Options window's "Language" group, unavailable while a column is
    // extracted, smoothed or animated.
    std::function<void(bool)> setLanguageGroupEnabled;
    // The Construct buttons of every view but the caller's, unavailable while
    // an animation runs because all views share the extracted column.
    std::function<void(QWidget *except, bool enabled)> setOtherConstructButtonsEnabled;
};
