#pragma once
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>

class Dialogs;
class QAction;
class QMenu;
class QWidget;

// The File menu's "Recent files": the last data bases, workbooks, text files
// and projects opened (at most eight, newest first), kept in the settings
// store. Choosing one opens it as the command line would; one that no longer
// exists is removed after a message saying so.
class RecentFilesMenu : public QObject
{
    Q_OBJECT
public:
    // menu: the submenu, which this fills. open opens a chosen file; every
    // choice runs inside the command guard, over window.
    RecentFilesMenu(QMenu *menu, Dialogs &dialogs, QWidget *window, std::function<void(const QString &)> open);

    // Reads the list from the store, if there is one; files added before stay first.
    void load();
    // A file was opened: it goes first.
    void add(const QString &path);
    // Writes the list to the store, if there is one.
    void save() const;
    const QStringList &paths() const { return m_paths; }
    // Opens entry i as the menu does.
    void choose(qsizetype i);
    // "File \"%1\" no longer exists. It is removed from the recent files."
    void setMissingText(const QString &text) { m_missingText = text; }

private:
    void rebuild();

    QMenu *m_menu;
    QList<QAction *> m_entries;
    Dialogs &m_dialogs;
    QWidget *m_window;
    std::function<void(const QString &)> m_open;
    QStringList m_paths;
    QString m_missingText = QStringLiteral("File \"%1\" no longer exists. It is removed from the recent files.");
};
