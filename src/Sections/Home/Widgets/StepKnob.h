#pragma once

#include "Motion/Animated.h"
#include "Platform/Scheduler.h"

#include <QAbstractButton>

#include <functional>

// A round stepper button that repeats while held: one step on the press, one more 0.4 s later,
// then one every 0.09 s until the button is let go, wherever the pointer is by then.
class StepKnob final : public QAbstractButton {
    Q_OBJECT
public:
    StepKnob(const QString& symbol, std::function<void()> action, QWidget* parent = nullptr);

    bool held() const { return held_; }
    static constexpr double firstRepeat = 0.4;
    static constexpr double repeat = 0.09;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void release();

    QString symbol_;
    std::function<void()> action_;
    bool held_ = false;
    Animated<double> press_{this, 0.0};
    Scheduler::Handle timer_;
};
