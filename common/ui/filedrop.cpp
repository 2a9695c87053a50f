/*
 * Watches a widget's drag and drop events and passes the path of a single local file to a
 * callback. Drags and drops are judged by the same droppedFile() test, so a drop takes just what
 * the drag was shown to accept.
 */
#include "filedrop.h"

#include "commandguard.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

// Being a child of target, the filter is deleted with it; dialogs is held by reference and must
// live as long.
FileDrop::FileDrop(QWidget *target, Dialogs &dialogs, std::function<void(const QString &)> open)
    : QObject(target)
    , m_target(target)
    , m_dialogs(dialogs)
    , m_open(std::move(open))
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

QString FileDrop::droppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    // The size test comes first because constFirst() needs a list that is not empty.
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return QString();
    return urls.constFirst().toLocalFile();
}

bool FileDrop::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (droppedFile(drag->mimeData()).isEmpty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        // Refused drags stop here too, so the widget's own handlers cannot accept them.
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QString path = droppedFile(drop->mimeData());
        if (path.isEmpty())
            return false;
        drop->acceptProposedAction();
        runGuarded(m_dialogs, m_target, [this, &path] { m_open(path); });
        return true;
    }
    default:
        return false;
    }
}
