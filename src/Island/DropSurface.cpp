/*
 * Takes part in a file drag as a nearly clear window and hands what it learns to callbacks. Enter
 * and move both go through moved(), which reads the files ahead and reports the point; a leave
 * forgets that reading. A drop goes through take(), which tries files first, then promised data,
 * then a drop with an empty list, and its answer becomes the event's accepted state.
 */
#include "Island/DropSurface.h"

#include "Island/DragKinds.h"
#include "Services/Shelf.h"

#include <QDropEvent>
#include <QPainter>
#include <QPointer>

DropSurface::DropSurface() : IslandWindow(surfaceLevel) { setAcceptDrops(true); }

void DropSurface::paintEvent(QPaintEvent*)
{
    // Not fully transparent, so that the window system counts the window as there.
    QPainter(this).fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.01f));
}

void DropSurface::moved(QDropEvent* event)
{
    // A drag taken in before its files were known is followed once they are.
    if (Shelf::draggingOut || !DragKinds::carriesFiles(*event)) {
        event->setAccepted(!Shelf::draggingOut && DragKinds::mayBringFiles(*event));
        return;
    }
    DragKinds::readAhead(*event);
    if (onMove)
        onMove(mapToGlobal(event->position()));
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DropSurface::dragEnterEvent(QDragEnterEvent* event) { moved(event); }

void DropSurface::dragMoveEvent(QDragMoveEvent* event) { moved(event); }

void DropSurface::dragLeaveEvent(QDragLeaveEvent*)
{
    DragKinds::forgetAhead();
    if (onExit)
        onExit();
}

void DropSurface::dropEvent(QDropEvent* event)
{
    const bool taken = take(*event, mapToGlobal(event->position()));
    event->setDropAction(Qt::CopyAction);
    event->setAccepted(taken);
}

bool DropSurface::take(const QDropEvent& event, QPointF point)
{
    if (Shelf::draggingOut)
        return false;
    // A warning could come after this window is gone, so it goes through a weak pointer.
    QPointer<DropSurface> self(this);
    const auto warned = [self] {
        if (self && self->onWarned)
            self->onWarned();
    };
    const std::optional<bool> filesTaken = DragKinds::takeFiles(
        event, this, [this, point](const QList<QUrl>& files) { return onDrop && onDrop(files, point); }, warned);
    // An empty optional leaves the drop undecided, and only then is the promise tried; a false is
    // a final refusal.
    if (filesTaken)
        return *filesTaken;
    if (DragKinds::receivable(event) && onPromise) {
        if (auto each = onPromise(point))
            return DragKinds::receive(event, std::move(each), warned);
    }
    return onDrop && onDrop({}, point);
}
