#pragma once

#include "Island/IslandWindow.h"

#include <QList>
#include <QUrl>

#include <functional>

// An invisible window over the closed notch that notices a file drag arriving and takes a drop
// made right there. Drags without files, and the program's own files dragged out, pass it by,
// and so does the pointer while no drag is under way.
class DropCatcher final : public IslandWindow {
    Q_OBJECT
public:
    DropCatcher();

    std::function<void()> onDrag;
    std::function<void()> onExit;
    // Returns whether the drop was taken.
    std::function<bool(const QList<QUrl>&)> onDrop;
    // What was dropped here did not all arrive: a picture could not be saved, or the list of
    // files was cut short. The user has been told by a notice.
    std::function<void()> onWarned;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Whether the drag under way was told of through `onDrag`.
    bool noticed_ = false;
};
