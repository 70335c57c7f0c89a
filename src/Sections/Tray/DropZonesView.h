#pragma once

#include <QWidget>

class DropAction;
class DropWell;
class NotchState;

// What the open island shows while files are dragged over it: the well that keeps them in the
// tray on the left, and the column of sharing and converting on the right, the place under the
// pointer lit.
class DropZonesView final : public QWidget {
    Q_OBJECT
public:
    DropZonesView(NotchState& state, QWidget* parent = nullptr);

    DropWell* well() const { return well_; }
    DropAction* share() const { return share_; }
    DropAction* convert() const { return convert_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    void layOut();

    NotchState& state_;
    DropWell* well_;
    DropAction* share_;
    DropAction* convert_;
};
