/*
 * Creates the main window's actions in one place and hands them back as a struct of plain
 * pointers. makeAction() sets the properties of one action, and create() calls it once per command
 * and then gives all the owner's actions one shortcut context. The struct owns nothing: the
 * actions belong to the owner and die with it, so a copy of the struct must not be used after
 * that.
 */
#include "mainactions.h"

#include <QIcon>
#include <QKeySequence>

namespace {

// An empty hint or shortcut and a null icon are allowed. The name is what findChild() can look the
// action up by, so it should stay the same as the struct's member.
QAction *makeAction(QObject *owner, const char *name, const QString &caption, const QString &hint,
                    const QKeySequence &shortcut, bool enabled, const char *icon = nullptr)
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    // Without a hint the tool tip is the caption less its mnemonic mark, so "&Print" would give
    // "Print"; the status tip then stays empty.
    action->setToolTip(hint.isEmpty() ? QString(caption).remove(QLatin1Char('&')) : hint);
    action->setStatusTip(hint);
    action->setShortcut(shortcut);
    action->setEnabled(enabled);
    // The icon name is the bare file name in the resources: "open" becomes ":/icons/open.svg".
    if (icon)
        action->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon))));
    return action;
}

} // namespace

// The owner must not be null, because its children are searched at the end. That search takes in
// every QAction below the owner, including ones that were there before the call.
MainActions MainActions::create(QObject *owner)
{
    MainActions a;
    a.OpenAction = makeAction(owner, "OpenAction", QStringLiteral("&Open data base"),
                              QStringLiteral("Open data base"), QKeySequence(QStringLiteral("Ctrl+O")), true, "open");
    a.OpenProjectAction = makeAction(owner, "OpenProjectAction", QStringLiteral("Open project"),
                                     QStringLiteral("Open project"), QKeySequence(QStringLiteral("Ctrl+F11")), true,
                                     "openproject");
    // Starts disabled; a portrait that has been built, for one, enables it
    // (PhaseView::Button5Click).
    a.SaveProjectAction = makeAction(owner, "SaveProjectAction", QStringLiteral("Save project"),
                                     QStringLiteral("Save project"), QKeySequence(QStringLiteral("Ctrl+S")), false,
                                     "save");
    a.SaveProjectasAction = makeAction(owner, "SaveProjectasAction", QStringLiteral("Save project as"),
                                       QStringLiteral("Save project as"), QKeySequence(QStringLiteral("Ctrl+Alt+S")),
                                       false);
    a.SaveToBitmapAction = makeAction(owner, "SaveToBitmapAction", QStringLiteral("&Save to file"),
                                      QStringLiteral("Save as a picture"),
                                      QKeySequence(QStringLiteral("Ctrl+Shift+S")), true, "picture");
    a.PrintAction = makeAction(owner, "PrintAction", QStringLiteral("&Print"), QStringLiteral("Print"),
                               QKeySequence(QStringLiteral("Ctrl+P")), true, "print");
    a.ExportCurvesAction = makeAction(owner, "ExportCurvesAction", QStringLiteral("Export shown &curves\u2026"),
                                      QStringLiteral("Export shown curves"), QKeySequence(), true);
    a.CopyChartAction = makeAction(owner, "CopyChartAction", QStringLiteral("&Copy chart"),
                                   QStringLiteral("Copy the chart as a picture"), QKeySequence(QStringLiteral("Ctrl+C")),
                                   true);
    a.ExitAction = makeAction(owner, "ExitAction", QStringLiteral("E&xit"), QStringLiteral("Exit"),
                              QKeySequence(QStringLiteral("Alt+F4")), true);
    a.UndoAction = makeAction(owner, "UndoAction", QStringLiteral("Undo"), QString(),
                              QKeySequence(QStringLiteral("Ctrl+Z")), false);
    a.RedoAction = makeAction(owner, "RedoAction", QStringLiteral("Redo"), QString(),
                              QKeySequence(QStringLiteral("Ctrl+Shift+Z")), false);
    // This and the next two have neither hint nor shortcut, so they are reached only through the
    // widgets that show them or through executeAction().
    a.ClearAction = makeAction(owner, "ClearAction", QStringLiteral("Clear"), QString(), QKeySequence(), false);
    a.AbortAction = makeAction(owner, "AbortAction", QStringLiteral("Abort"), QString(), QKeySequence(), false);
    a.SSAction = makeAction(owner, "SSAction", QStringLiteral("Stop"), QString(), QKeySequence(), false);
    a.OptionsAction = makeAction(owner, "OptionsAction", QStringLiteral("Options"), QStringLiteral("Options"),
                                 QKeySequence(QStringLiteral("Shift+F1")), true, "options");
    a.HelpAction = makeAction(owner, "HelpAction", QStringLiteral("TARVELO system help"), QStringLiteral("Help"),
                              QKeySequence(QStringLiteral("F1")), true, "help");
    a.AboutAction = makeAction(owner, "AboutAction", QStringLiteral("&About"), QStringLiteral("About"),
                               QKeySequence(QStringLiteral("Ctrl+A")), true);
    // Ctrl+A and Ctrl+Z stay the window's own even inside the grid.
    for (QAction *action : owner->findChildren<QAction *>())
        action->setShortcutContext(Qt::WindowShortcut);
    return a;
}

// The action must not be null. trigger() emits its signal at once, so handlers connected directly
// have finished when this returns.
void executeAction(QAction *action)
{
    if (action->isEnabled())
        action->trigger();
}
