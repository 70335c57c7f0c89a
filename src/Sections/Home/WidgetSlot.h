#pragma once

#include "Model/Choices.h"
#include "Motion/Animated.h"

#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

class Config;
class NotchState;
class RowDrag;
class WidgetBody;

// One place of the Home row. Outside edit mode it only holds the widget, which takes the
// pointer. In edit mode the widget becomes a tile that wiggles, carries a minus button at its
// top-right corner and is dragged to another place or off the row; the widget's own controls
// take no pointer then. The slot reaches `margin` beyond the widget on every side, room for its
// tile and its button; it is identified by its widget and which occurrence of it the row holds.
class WidgetSlot final : public QWidget {
    Q_OBJECT
public:
    WidgetSlot(Widget widget, int occurrence, NotchState& state, Config& config, RowDrag& drag, QWidget* parent);

    static constexpr int margin = 18;
    // The wiggle's tilt either way, in degrees.
    static constexpr double tilt = 0.55;

    Widget widget() const { return widget_; }
    int occurrence() const { return occurrence_; }
    WidgetBody* body() const { return body_; }
    // Its place in the row as drawn, and the whole row.
    void setPlace(int index, const QList<Widget>& row);
    int index() const { return index_; }
    // The x of the widget's leading edge in its row: where it stands, and the slide aside
    // while another slot is carried; both travel along the change's own animation.
    void setBase(double x);
    void setShift(double shift);
    // Ends a slide aside: the slot stands where it slid to and goes on from there to `base`
    // along the change's own animation (at once outside one).
    void settle(double base);
    double shiftTarget() const { return shift_.target(); }
    double shownX() const { return base_.value() + shift_.value(); }
    double targetX() const { return base_.target() + shift_.target(); }
    // The widget's frame within the slot.
    QRectF bodyRect() const;
    // The minus button's circle within the slot, and where it takes a press.
    QRectF minusRect() const;
    bool hitsMinus(QPointF point) const;
    bool hitsTile(QPointF point) const;
    // The picture the tile draws of its widget in edit mode.
    QPixmap snapshot();
    void sync();

Q_SIGNALS:
    void moved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void place();
    void wiggle();
    bool lifted() const;
    bool pending() const;
    QPointF rootPoint(QPointF global) const;

    Widget widget_;
    int occurrence_;
    NotchState& state_;
    Config& config_;
    RowDrag& drag_;
    WidgetBody* body_;
    int index_ = 0;
    QList<Widget> row_;
    bool editing_ = false;
    bool carrying_ = false;
    bool pressedMinus_ = false;
    QPointF pressGlobal_;
    QPixmap snapshot_;
    Animated<double> base_{this, 0.0};
    Animated<double> shift_{this, 0.0};
    Animated<double> edit_{this, 0.0};
    Animated<double> tilt_{this, 0.0};
};
