#pragma once
#include "languagefile.h"
#include "systemstate.h"

#include <span>

class QWidget;

// Putting the texts of a language file on the windows' controls, which are
// found by objectName.

// What of a control a text replaces.
enum class TextSlot {
    Caption,     // a button's or label's text, a group's or menu's title, an
                 // action's text, a tab's caption, a window's title
    Hint,        // an action's hint: its tool tip and status tip
    DialogTitle, // the title of one of the main window's file dialogs
};

struct TextTarget
{
    const char *name; // objectName; for DialogTitle the dialog's name ("OpenDialog1")
    TextSlot slot = TextSlot::Caption;
};

struct LineText
{
    int line; // 1 ... languagefile::kLineCount
    TextTarget target;
};

// A control that shows the text another one was just given.
struct TakenText
{
    TextTarget from;
    TextTarget to;
};

// Applies the lines in order and then copies the taken-over texts in order.
// Names are looked up under root (root included); titles receives the
// DialogTitle texts and may be null when no target is one. A name that is not
// found is passed over. A window's title loses the accelerator marks, which a
// title bar would show as they are ("&About" becomes "About", "&&" "&").
void applyTexts(QWidget &root, SystemState::FileDialogTitles *titles, const languagefile::Texts &texts,
                std::span<const LineText> lines, std::span<const TakenText> takenOver);

// The main window's texts: its menus, actions, tabs, the views' controls and
// the file dialogs' titles.
void applyMainWindowTexts(QWidget &mainWindow, SystemState::FileDialogTitles &titles,
                          const languagefile::Texts &texts);
// The About box's caption and credit lines.
void applyAboutBoxTexts(QWidget &aboutBox, const languagefile::Texts &texts);
