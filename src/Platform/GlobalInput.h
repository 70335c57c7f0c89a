#pragma once

#include "Platform/Installable.h"

#include <QObject>
#include <QPointF>
#include <QList>
#include <QStringList>
#include <QUrl>

// The pointer events the islands follow, wherever they happen.
enum class PointerEvent { leftDown, leftUp, moved, leftDragged };

// Pointer and drag state of the whole desktop, not only of our windows: the pointer position,
// the pressed buttons, and a counter that moves each time a drag-and-drop begins, with the data
// types that drag offers. It announces events as they happen; nothing is polled.
class GlobalInput : public QObject, public Installable<GlobalInput> {
    Q_OBJECT
public:
    using QObject::QObject;

    // Global logical coordinates, read now.
    virtual QPointF pointer() const = 0;
    virtual Qt::MouseButtons buttons() const = 0;
    // Moves whenever a drag-and-drop takes the drag selection.
    virtual int dragCount() const = 0;
    // The MIME types the current drag offers; empty while they are not known yet.
    virtual QStringList dragTypes() const = 0;
    // The URLs of the current drag's text/uri-list, asked of its source once per drag; empty
    // until the source has answered, or when the drag offers none.
    virtual QList<QUrl> dragUrls() const = 0;
    // How much of the drag's URL list `dragUrls` holds.
    enum class DragList {
        // None: the source has not answered yet, or the drag offers no list.
        unread,
        // Its first entries, while the rest is still coming.
        reading,
        whole,
        // Its complete entries only: the rest could not be read (the source stopped handing it
        // over or took too long, the list is over the bound, or the next drag began).
        cut,
    };
    virtual DragList dragList() const = 0;
    // The time the drag's source gave with its latest move over one of our windows, or with its
    // drop on one, which a request for the drag's data carries (sources built on Qt serve no
    // other); 0 where none is known.
    virtual quint32 dragTime() const = 0;

Q_SIGNALS:
    void pointerEvent(PointerEvent event);
    // The drag's URL list was read to its end, or as far as it could be: `dragList` leaves
    // `reading`.
    void dragListRead();

private:
    friend class Installable<GlobalInput>;
    static GlobalInput& system();
};
