#pragma once

#include "Kit/PressedLook.h"
#include "Motion/Animated.h"
#include "Motion/Curve.h"

#include <QAbstractButton>

#include <functional>

// What the clipboard's cards, rows and small buttons share: the whole rounded rectangle of
// radius `radius` takes clicks, the pointer over it sets `hover` (and moves a share from 0 to 1
// along the view's hover curve), pressing dips the label.
class ClipButton : public QAbstractButton {
    Q_OBJECT
public:
    bool hover() const { return hover_; }
    // How far the hover look has come: 0 without the pointer, 1 with it.
    double hoverShare() const { return std::clamp(hoverShare_.value(), 0.0, 1.0); }
    void setAction(std::function<void()> action) { action_ = std::move(action); }
    // Moves the view to `spot` in its parent: along the curve of the change that moved it, at
    // once outside one and on its first placing.
    void placeAt(QPoint spot);

protected:
    ClipButton(double radius, QWidget* parent, Curve hoverCurve = Motion::quick);

    // The radius of the hit shape; a radius of half the height makes a capsule or a circle.
    double radius() const { return radius_; }
    const PressedLook& dip() const { return dip_; }
    virtual void hoverChanged() {}

    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHover(bool hover);

    double radius_;
    Curve hoverCurve_;
    bool hover_ = false;
    bool placed_ = false;
    Animated<double> hoverShare_{this, 0.0};
    Animated<QPointF> spot_{this};
    std::function<void()> action_;
    PressedLook dip_{this};
};
