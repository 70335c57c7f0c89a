#pragma once

#include "Island/IslandWindow.h"

#include <QList>
#include <QPointF>
#include <QUrl>

#include <functional>

// A practically invisible window laid over the open island while a drag is under way: it
// follows the drag and takes the drop. Points are global.
class DropSurface final : public IslandWindow {
    Q_OBJECT
public:
    DropSurface();

    std::function<void(QPointF)> onMove;
    std::function<void()> onExit;
    // Returns whether the drop was taken.
    std::function<bool(const QList<QUrl>&, QPointF)> onDrop;
    // For a drag that carries data but no file: returns where each file written from it goes,
    // or nothing when it is not wanted.
    std::function<std::function<void(const QUrl&)>(QPointF)> onPromise;
    // What was dropped here did not all arrive: a picture could not be saved, or the list of
    // files was cut short. The user has been told by a notice.
    std::function<void()> onWarned;

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void moved(QDropEvent* event);
    bool take(const QDropEvent& event, QPointF point);
};
