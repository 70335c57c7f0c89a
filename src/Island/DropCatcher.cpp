#include "Island/DropCatcher.h"

#include "Island/DragKinds.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPointer>

DropCatcher::DropCatcher() : IslandWindow(catcherLevel) { setAcceptDrops(true); }

void DropCatcher::dragEnterEvent(QDragEnterEvent* event)
{
    if (onDrag)
        onDrag();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DropCatcher::dragMoveEvent(QDragMoveEvent* event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DropCatcher::dragLeaveEvent(QDragLeaveEvent*)
{
    if (onExit)
        onExit();
}

void DropCatcher::dropEvent(QDropEvent* event)
{
    const QList<QUrl> files = DragKinds::files(*event->mimeData());
    bool taken = true;
    if (!files.isEmpty()) {
        if (onDrop)
            onDrop(files);
    } else {
        QPointer<DropCatcher> self(this);
        taken = DragKinds::receive(*event->mimeData(), [self](const QUrl& file) {
            if (self && self->onDrop)
                self->onDrop({file});
        });
    }
    event->setDropAction(Qt::CopyAction);
    event->setAccepted(taken);
}
