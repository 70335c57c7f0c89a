#pragma once

#include "Motion/Animated.h"
#include "Platform/Scheduler.h"

#include <QAbstractButton>

#include <functional>

// A small round button that steps once when pressed and keeps stepping while held, after the
// waits its schedule gives. Releasing it (wherever the pointer is) or hiding it stops the
// repeats. A click made any other way (the keyboard, assistive tools) is one step.
class HoldButton final : public QAbstractButton {
    Q_OBJECT
public:
    // The wait before repeat number `count` + 1.
    using Schedule = double (*)(int count);
    // The focus timer's: again after 0.38 s, then 8 ms quicker each time down to 0.035 s.
    static double quickening(int count);
    // A task deadline's: again after 0.4 s, then every 0.09 s.
    static double steady(int count);

    // How a button looks: its circle's `side`, centred, and a hit area grown by `reach` on every
    // side of it; the symbol's size; the circle's white when pressed (0.12 at rest).
    struct Look {
        double side;
        double reach;
        double symbol;
        double pressedFill;
    };
    // The focus timer's 20-point buttons, and a task deadline's 24-point knobs.
    static const Look small;
    static const Look knob;

    HoldButton(const QString& symbol, const Look& look, Schedule waits, std::function<void()> action,
               QWidget* parent = nullptr);

    bool held() const { return held_; }
    // 0...1 while it comes and goes: it fades and grows from 0.4 of its size about its centre.
    void setPresence(double presence);

protected:
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void schedule(double seconds);
    void stop();
    void setHeld(bool held);

    QString symbol_;
    Look look_;
    Schedule schedule_;
    std::function<void()> action_;
    bool held_ = false;
    int count_ = 0;
    double presence_ = 1;
    Scheduler::Handle timer_;
    Animated<double> press_{this, 0.0};
};
