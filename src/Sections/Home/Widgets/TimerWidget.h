#pragma once

#include "Kit/RollingText.h"
#include "Motion/Animated.h"

#include <QWidget>

class HoldButton;
class Pomodoro;
class SymbolButton;
class TimerTab;

// The Home widget of the focus timer, 224 × 112: a progress ring with the countdown, and beside
// it the Focus and Break tabs, play/pause, start over, and the four round dots, which give way
// to minus and plus buttons while the pointer is over a timer that is not running. It holds no
// timer state: everything is the focus timer's.
class TimerWidget final : public QWidget {
    Q_OBJECT
public:
    explicit TimerWidget(Pomodoro& pomodoro, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // The share of the period gone, 0...1 (0 for a period without length).
    static double progress(int remaining, int total);
    // What the second tab reads.
    static QString breakTitle(bool isLong);
    static QString roundsHelp(int round);

    TimerTab* focusTab() const { return focusTab_; }
    TimerTab* breakTab() const { return breakTab_; }
    SymbolButton* playButton() const { return play_; }
    SymbolButton* overButton() const { return over_; }
    HoldButton* minusButton() const { return minus_; }
    HoldButton* plusButton() const { return plus_; }
    // Whether the minus and plus buttons show (else the round dots).
    bool nudging() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void refresh();
    void choose(int mode);
    void nudge(int minutes);
    void layOut();
    QRectF ringRect() const;
    QRectF dotsRect() const;
    QPointF columnOrigin() const;

    Pomodoro& pomodoro_;
    bool hover_ = false;
    TimerTab* focusTab_;
    TimerTab* breakTab_;
    SymbolButton* play_;
    SymbolButton* over_;
    HoldButton* minus_;
    HoldButton* plus_;
    Animated<QRectF> mark_{this};
    Animated<double> arc_{this, 0.0};
    Animated<double> nudge_{this, 0.0};
    RollingText count_{this};
    int lastRemaining_ = -1;
};
