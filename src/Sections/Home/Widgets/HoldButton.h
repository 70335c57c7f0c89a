#pragma once

#include "Motion/Animated.h"
#include "Platform/Scheduler.h"

#include <QWidget>

#include <functional>

// A small round button that steps once when pressed and keeps stepping while held: again after
// 0.38 s, then 8 ms quicker each time down to 0.035 s. Releasing it (wherever the pointer is)
// or hiding it stops the repeats.
class HoldButton final : public QWidget {
    Q_OBJECT
public:
    HoldButton(const QString& symbol, std::function<void()> action, QWidget* parent = nullptr);

    bool held() const { return held_; }
    // 0...1 while it comes and goes: it fades and grows from 0.4 of its size about its centre.
    void setPresence(double presence);
    // The wait before repeat number `count` + 1 (0.38 s before the first repeat).
    static double delay(int count);

    // The 20 × 20 circle, centred; the hit area is this grown by 4 on every side.
    static constexpr double side = 20;
    static constexpr double reach = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void schedule(double seconds);
    void stop();
    void setHeld(bool held);

    QString symbol_;
    std::function<void()> action_;
    bool held_ = false;
    int count_ = 0;
    double presence_ = 1;
    Scheduler::Handle timer_;
    Animated<double> press_{this, 0.0};
};
