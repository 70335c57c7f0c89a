#include "Island/DropCatcher.h"

#include "Island/DragKinds.h"
#include "Services/Shelf.h"

#include <QDropEvent>
#include <QPointer>

DropCatcher::DropCatcher() : IslandWindow(catcherLevel)
{
    setAcceptDrops(true);
    // Clicks beside the island belong to the windows below; the controller opens the catcher
    // to the pointer only while a drag is under way.
    setPassThrough(true);
}

void DropCatcher::dragEnterEvent(QDragEnterEvent* event)
{
    noticed_ = false;
    dragMoveEvent(event);
}

void DropCatcher::dragMoveEvent(QDragMoveEvent* event)
{
    // A drag taken in before its files were known is noticed once they are.
    if (Shelf::draggingOut || !DragKinds::carriesFiles(*event)) {
        event->setAccepted(!Shelf::draggingOut && DragKinds::mayBringFiles(*event));
        return;
    }
    DragKinds::readAhead(*event);
    if (!noticed_ && onDrag)
        onDrag();
    noticed_ = true;
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DropCatcher::dragLeaveEvent(QDragLeaveEvent*)
{
    DragKinds::forgetAhead();
    if (onExit)
        onExit();
}

void DropCatcher::dropEvent(QDropEvent* event)
{
    if (Shelf::draggingOut) {
        event->ignore();
        return;
    }
    QPointer<DropCatcher> self(this);
    const auto warned = [self] {
        if (self && self->onWarned)
            self->onWarned();
    };
    std::optional<bool> taken = DragKinds::takeFiles(
        *event, this, [this](const QList<QUrl>& files) { return onDrop && onDrop(files); }, warned);
    if (!taken) {
        taken = DragKinds::receive(
            *event,
            [self](const QUrl& file) {
                if (self && self->onDrop)
                    self->onDrop({file});
            },
            warned);
    }
    event->setDropAction(Qt::CopyAction);
    event->setAccepted(*taken);
}
