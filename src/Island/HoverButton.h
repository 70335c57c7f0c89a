#pragma once

#include "App/Animated.h"
#include "Island/DipStyle.h"

#include <QAbstractButton>

#include <functional>

// What the round buttons of the island share: a circle inscribed in the widget is the hit
// shape (clicks and hover outside it pass by), hovering moves a share from 0 to 1 with
// Motion::quick for the look to follow, pressing dips the label (DipStyle), and a click runs
// the action.
class HoverButton : public QAbstractButton {
    Q_OBJECT
public:
    bool hovered() const { return hovered_; }

protected:
    HoverButton(std::function<void()> action, QWidget* parent);

    // 0 at rest, 1 while hovered, moving between them.
    double hover() const { return hover_.value(); }
    const DipStyle& dip() const { return dip_; }
    // The circle the button answers in, centred in the widget.
    virtual double hitDiameter() const = 0;

    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);

    bool hovered_ = false;
    Animated<double> hover_{this, 0.0};
    DipStyle dip_{this};
};
