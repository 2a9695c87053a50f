/*
 * Converts the recent file list and the main window's placement to named text values of a
 * SettingsStore and back. The readers accept only entries of the expected form: the list ends at
 * the first unusable value, and a malformed placement gives nothing at all. The writers only set
 * values and do not call commit, so a failure to save is not reported here.
 */
#include "sessionsettings.h"

#include "settingsstore.h"

#include <QFileInfo>

namespace sessionsettings {

namespace {

const QString kPlacement = QStringLiteral("WindowPlacement");

QString recentName(qsizetype index)
{
    return QStringLiteral("RecentFile%1").arg(index + 1);
}

} // namespace

QStringList readRecentFiles(const SettingsStore &store)
{
    QStringList paths;
    for (qsizetype i = 0; i < kRecentFiles; ++i) {
        if (!store.contains(recentName(i)))
            break;
        const std::optional<QString> path = store.readString(recentName(i), nullptr);
        if (!path || path->isEmpty())
            break;
        paths.append(*path);
    }
    return paths;
}

void writeRecentFiles(SettingsStore &store, const QStringList &paths)
{
    // Every name is written each time, not just those in use: after a list of five shrinks to
    // three, RecentFile4 and RecentFile5 would otherwise still be read back.
    for (qsizetype i = 0; i < kRecentFiles; ++i)
        store.writeString(recentName(i), i < paths.size() ? paths[i] : QString());
}

QStringList withRecentFile(QStringList paths, const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Removing before prepending moves a reopened file to the front instead of listing it twice.
    paths.removeIf([&absolute](const QString &entry) { return QFileInfo(entry).absoluteFilePath() == absolute; });
    paths.prepend(absolute);
    if (paths.size() > kRecentFiles)
        paths.resize(kRecentFiles);
    return paths;
}

std::optional<WindowPlacement> readPlacement(const SettingsStore &store)
{
    if (!store.contains(kPlacement))
        return std::nullopt;
    const std::optional<QString> text = store.readString(kPlacement, nullptr);
    if (!text)
        return std::nullopt;
    const QStringList parts = text->split(QLatin1Char(';'));
    if (parts.size() != 5)
        return std::nullopt;
    int numbers[5];
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        numbers[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Left and top may be negative, as on a screen left of the main one: "-1200;40;800;600;0" is
    // accepted, while a width of 0 rejects the whole text.
    if (numbers[2] <= 0 || numbers[3] <= 0 || (numbers[4] != 0 && numbers[4] != 1))
        return std::nullopt;
    return WindowPlacement{QRect(numbers[0], numbers[1], numbers[2], numbers[3]), numbers[4] == 1};
}

void writePlacement(SettingsStore &store, const WindowPlacement &placement)
{
    const QRect &r = placement.normal;
    store.writeString(kPlacement, QStringLiteral("%1;%2;%3;%4;%5")
                                      .arg(r.left())
                                      .arg(r.top())
                                      .arg(r.width())
                                      .arg(r.height())
                                      .arg(placement.maximized ? 1 : 0));
}

} // namespace sessionsettings
