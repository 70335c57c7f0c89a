#pragma once

#include "Platform/Scheduler.h"

#include <QDateTime>
#include <QObject>

#include <optional>

class Config;

// The focus timer: focus and rest periods in rounds of four. A period that ends rings (24
// chimes, 1.25 s apart, then it clears itself) and the timer waits at the full length of the next
// period until someone starts it. The countdown is taken from the end moment on the wall clock,
// so late ticks and sleep never make it drift. Its tick runs only while it counts down, its ring
// only while it rings; nothing starts it at launch.
class Pomodoro : public QObject {
    Q_OBJECT
public:
    enum class Mode { focus, rest };

    static Pomodoro& shared();
    explicit Pomodoro(Config& config, QObject* parent = nullptr);

    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    // Whole seconds left in the current period, never negative.
    int remaining() const { return remaining_; }
    void setRemaining(int seconds);
    bool running() const { return running_; }
    // 1...4; a rest belongs to the round of the focus before it.
    int round() const { return round_; }
    // The period that has just ended, while its alarm rings.
    std::optional<Mode> finished() const { return finished_; }

    // The fourth rest of a round set is the long break.
    bool isLong() const { return mode_ == Mode::rest && round_ == 4; }
    // The current mode's length setting in minutes, as it is used.
    int minutes() const;
    // The full length of the current period in seconds, read from the settings each time.
    int total() const;
    // `remaining` as "25:00", "1:05", "270:00".
    QString text() const { return text(remaining_); }
    static QString text(int seconds);

    // Starts or resumes the countdown; callers call it only while `running` is false.
    void start();
    void pause();
    // Stops the ring and clears `finished`.
    void dismiss();
    // The first focus period at full length, not running, not ringing.
    void startOver();
    // Sets the current mode's length setting to `minutes` (1...90) and resets `remaining`;
    // ignored while running.
    void setMinutes(int minutes);

    // A stored length as it is used: hand-edited settings may hold any number, so it is taken
    // within 1...1440 minutes (a day), which the settings' own steppers never leave.
    static int usedMinutes(int stored);

    static constexpr double tickInterval = 0.25;
    static constexpr double ringInterval = 1.25;
    static constexpr int chimes = 24;

Q_SIGNALS:
    // Every change of a published value.
    void changed();
    // `finished` took a new value.
    void finishedChanged();

private:
    void tick();
    void finish();
    void ring(Mode ended);
    void chime();
    void setRunning(bool running);

    Config& config_;
    Mode mode_ = Mode::focus;
    int remaining_ = 0;
    bool running_ = false;
    int round_ = 1;
    std::optional<Mode> finished_;
    QDateTime end_;
    int rings_ = 0;
    Scheduler::Handle timer_;
    Scheduler::Handle ringTimer_;
};
