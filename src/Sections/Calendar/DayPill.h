#pragma once

#include "Kit/PressedLook.h"
#include "Motion/Animated.h"

#include <QAbstractButton>
#include <QDate>

#include <functional>

// One day of the week strip, 42 × 58: the weekday, the day's number and a dot when an event
// starts on it; today is a white pill, the selected day a light one with a rim.
class DayPill final : public QAbstractButton {
    Q_OBJECT
public:
    DayPill(QDate day, bool today, bool picked, bool busy, std::function<void()> action, QWidget* parent = nullptr);

    QDate day() const { return day_; }
    bool today() const { return today_; }
    bool picked() const { return picked_; }
    bool busy() const { return busy_; }
    void setPicked(bool picked);
    void setBusy(bool busy);
    static constexpr int width = 42;
    static constexpr int height = 58;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QDate day_;
    bool today_;
    bool picked_;
    bool busy_;
    Animated<double> hover_{this, 0.0};
    PressedLook dip_{this};
};
