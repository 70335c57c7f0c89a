#pragma once

#include "Motion/Animated.h"

#include <QWidget>

#include <functional>

// The system volume slider: a thin track with a white fill and a knob that shows while the
// pointer is over it or drags it. The whole height takes the pointer.
class LevelSlider final : public QWidget {
    Q_OBJECT
public:
    explicit LevelSlider(QWidget* parent = nullptr);

    double value() const { return value_; }
    void setValue(double value);
    bool dragging() const { return dragging_; }
    // Called with the new value while dragging.
    std::function<void(double)> change = [](double) {};

    // The knob's left edge for `value` on a track `width` wide.
    static double knobX(double value, double width);

    QSize sizeHint() const override { return {120, 15}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void drag(double x);

    double value_ = 0;
    bool dragging_ = false;
    bool hover_ = false;
    Animated<double> shown_{this, 0.0};
    Animated<double> knob_{this, 0.0};
};
