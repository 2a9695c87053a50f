#pragma once
#include <QRect>
#include <QStringList>
#include <optional>

class SettingsStore;

// What the main window keeps of one session for the next, in the settings
// store beside the Options window's values: the files opened last and where
// the window stood. Nothing here is read or written before the store exists
// (the Options window creates it at the first start).
namespace sessionsettings {

constexpr qsizetype kRecentFiles = 8;

// "RecentFile1" ... "RecentFile8", newest first; the list ends at the first
// value that is missing, empty or not a text.
QStringList readRecentFiles(const SettingsStore &store);
// Sets all eight values, the ones past the list empty.
void writeRecentFiles(SettingsStore &store, const QStringList &paths);
// The list with path first (as an absolute path), an entry naming the same
// file dropped, at most kRecentFiles long.
QStringList withRecentFile(QStringList paths, const QString &path);

struct WindowPlacement
{
    QRect normal;          // the window's frame when not maximized, in screen pixels
    bool maximized = true;
};
// "WindowPlacement": "left;top;width;height;maximized" with maximized 1 or
// 0; nothing when missing or not of that form, or the size is not positive.
std::optional<WindowPlacement> readPlacement(const SettingsStore &store);
void writePlacement(SettingsStore &store, const WindowPlacement &placement);

} // namespace sessionsettings
