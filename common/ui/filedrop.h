#pragma once
#include <QObject>
#include <QString>
#include <functional>

class Dialogs;
class QMimeData;
class QWidget;

// Lets a widget take one file dropped on it from a file manager: a drag of
// one local file is accepted, anything else (several files, a text, a web
// address) is refused, and the dropped file's path goes to open, run inside
// the command guard (runGuarded) like any other command.
class FileDrop : public QObject
{
public:
    // Belongs to target.
    FileDrop(QWidget *target, Dialogs &dialogs, std::function<void(const QString &path)> open);

    // The one local file a drag carries, or empty.
    static QString droppedFile(const QMimeData *data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_target;
    Dialogs &m_dialogs;
    std::function<void(const QString &)> m_open;
};
