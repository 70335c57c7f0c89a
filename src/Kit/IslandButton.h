#pragma once

#include "Kit/PressedLook.h"
#include "Motion/Animated.h"
#include "Motion/Curve.h"

#include <QAbstractButton>

// What the island's small buttons share: the capsule inscribed in the
// button's frame is its hit area (a circle for a square frame), hovering moves a share from 0 to
// 1 along the item's own curve, pressing dips the label, and a click runs the action.
//
// The frame may sit inside the widget with room round it (`room`), so that what an item draws
// past its frame (a count badge over its corner) is not cut off.
class IslandButton : public QAbstractButton {
    Q_OBJECT
public:
    bool hovered() const { return hovered_; }
    // The item's frame in widget coordinates.
    QRectF frame() const;
    const QMarginsF& room() const { return room_; }
    // The frame's size now (it may be on its way somewhere) and where it is going.
    virtual QSizeF frameSize() const { return frame().size(); }
    virtual QSizeF restingFrameSize() const { return frameSize(); }

Q_SIGNALS:
    void hoverChanged();
    // The frame's size or the look moved; a parent that places items by hand lays out again.
    void frameChanged();

protected:
    IslandButton(Curve hoverCurve, QMarginsF room, QWidget* parent);

    double hover() const { return hover_.value(); }
    // Makes every frame of `value`'s motion a frameChanged().
    template <typename T>
    void follow(Animated<T>& value)
    {
        value.onChange([this] { Q_EMIT frameChanged(); });
    }
    const PressedLook& dip() const { return dip_; }

    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);

    Curve hoverCurve_;
    QMarginsF room_;
    bool hovered_ = false;
    Animated<double> hover_{this, 0.0};
    PressedLook dip_{this};
};
