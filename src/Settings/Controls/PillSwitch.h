#pragma once

#include "Kit/Shadow.h"
#include "Motion/Animated.h"

#include <QWidget>

// The pill-shaped on/off switch of every switch row, 42 × 24. A press widens the knob; the
// release flips the value wherever the pointer is by then, so a click flips it on release.
class PillSwitch final : public QWidget {
    Q_OBJECT
public:
    explicit PillSwitch(bool on = false, QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    // Sets the shown value (the knob slides); emits nothing.
    void setOn(bool on);
    bool pressed() const { return pressed_; }
    // The knob's width now: 20, or 25 while pressed (springing between the two).
    double knobWidth() const { return 20 + 5 * press_.value(); }

    QSize sizeHint() const override { return {42, 24}; }

Q_SIGNALS:
    // The user flipped the switch.
    void toggled(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool on_;
    bool pressed_ = false;
    bool hover_ = false;
    Animated<double> position_;
    Animated<double> press_{this, 0.0};
    Shadow shadow_;
};
