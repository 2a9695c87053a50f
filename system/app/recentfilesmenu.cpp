#include "recentfilesmenu.h"

#include "commandguard.h"
#include "dialogs.h"
#include "sessionsettings.h"
#include "settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <cstdio>

RecentFilesMenu::RecentFilesMenu(QMenu *menu, Dialogs &dialogs, QWidget *window,
                                 std::function<void(const QString &)> open)
    : QObject(menu)
    , m_menu(menu)
    , m_dialogs(dialogs)
    , m_window(window)
    , m_open(std::move(open))
{
    // Eight entries made once and relabelled: an entry's own choice may change the list.
    for (qsizetype i = 0; i < sessionsettings::kRecentFiles; ++i) {
        QAction *entry = m_menu->addAction(QString());
        entry->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        connect(entry, &QAction::triggered, this,
                [this, i] { runGuarded(m_dialogs, m_window, [this, i] { choose(i); }); });
        m_entries.append(entry);
    }
    rebuild();
}

void RecentFilesMenu::load()
{
    const SettingsStore store;
    if (!store.exists())
        return;
    // Files opened before the store was read (one named on the command line
    // at the first start, before the store existed) stay in front.
    const QStringList opened = m_paths;
    m_paths = sessionsettings::readRecentFiles(store);
    for (auto path = opened.crbegin(); path != opened.crend(); ++path)
        m_paths = sessionsettings::withRecentFile(m_paths, *path);
    rebuild();
}

void RecentFilesMenu::add(const QString &path)
{
    m_paths = sessionsettings::withRecentFile(m_paths, path);
    rebuild();
    save();
}

void RecentFilesMenu::save() const
{
    // Before the first start has created the store, the list waits for the close.
    SettingsStore store;
    if (!store.exists())
        return;
    sessionsettings::writeRecentFiles(store, m_paths);
    QString error;
    if (!store.commit(&error))
        std::fprintf(stderr, "%s\n", qPrintable(error)); // as the Options window's save reports it
}

void RecentFilesMenu::choose(qsizetype i)
{
    if (i < 0 || i >= m_paths.size())
        return;
    const QString path = m_paths[i];
    if (!QFileInfo(path).isFile()) {
        m_paths.removeAt(i);
        rebuild();
        save();
        m_dialogs.message(m_window, m_missingText.arg(QDir::toNativeSeparators(path)));
        return;
    }
    m_open(path);
}

void RecentFilesMenu::rebuild()
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        QAction *entry = m_entries[i];
        const bool used = i < m_paths.size();
        entry->setVisible(used);
        if (!used)
            continue;
        // "&1 run.tsdb", the whole path in the tool tip and the status bar.
        const QString name = QFileInfo(m_paths[i]).fileName().replace(QLatin1Char('&'), QLatin1String("&&"));
        entry->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        entry->setStatusTip(QDir::toNativeSeparators(m_paths[i]));
        entry->setToolTip(QDir::toNativeSeparators(m_paths[i]));
    }
    m_menu->setEnabled(!m_paths.isEmpty());
}
