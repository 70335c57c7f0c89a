#pragma once

#include "Kit/DipStyle.h"

#include <QAbstractButton>

#include <functional>

// What the clipboard's cards, rows and small buttons share: the whole rounded rectangle of
// radius `radius` takes clicks, the pointer over it sets `hover`, pressing dips the label.
class ClipButton : public QAbstractButton {
    Q_OBJECT
public:
    bool hover() const { return hover_; }
    void setAction(std::function<void()> action) { action_ = std::move(action); }

protected:
    ClipButton(double radius, QWidget* parent);

    // The radius of the hit shape; a radius of half the height makes a capsule or a circle.
    double radius() const { return radius_; }
    const DipStyle& dip() const { return dip_; }
    virtual void hoverChanged() {}

    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double radius_;
    bool hover_ = false;
    std::function<void()> action_;
    DipStyle dip_{this};
};
