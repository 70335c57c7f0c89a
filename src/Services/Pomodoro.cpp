#include "Services/Pomodoro.h"

#include "Model/Config.h"
#include "Platform/Clock.h"
#include "Platform/SystemSounds.h"

#include <algorithm>
#include <limits>

Pomodoro& Pomodoro::shared()
{
    static Pomodoro* instance = new Pomodoro(Config::shared());
    return *instance;
}

Pomodoro::Pomodoro(Config& config, QObject* parent) : QObject(parent), config_(config), end_(Clock::now())
{
    remaining_ = total();
}

int Pomodoro::usedMinutes(int stored) { return std::clamp(stored, 1, 1440); }

int Pomodoro::minutes() const
{
    return usedMinutes(mode_ == Mode::focus ? config_.focusMinutes() : config_.breakMinutes());
}

int Pomodoro::total() const { return minutes() * 60 * (isLong() ? 3 : 1); }

QString Pomodoro::text(int seconds)
{
    return QString::asprintf("%d:%02d", seconds / 60, seconds % 60);
}

void Pomodoro::setMode(Mode mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    Q_EMIT changed();
}

void Pomodoro::setRemaining(int seconds)
{
    seconds = std::max(seconds, 0);
    if (seconds == remaining_)
        return;
    remaining_ = seconds;
    Q_EMIT changed();
}

void Pomodoro::setRunning(bool running)
{
    if (running == running_)
        return;
    running_ = running;
    Q_EMIT changed();
}

void Pomodoro::start()
{
    if (remaining_ < 1)
        setRemaining(total());
    end_ = Clock::fromNow(remaining_);
    setRunning(true);
    timer_ = Scheduler::shared().every(tickInterval, [this] { tick(); });
}

void Pomodoro::pause()
{
    timer_.cancel();
    setRunning(false);
}

void Pomodoro::tick()
{
    // The ceiling: the full length shows for the first second, 1 during the last one.
    const qint64 msecs = Clock::now().msecsTo(end_);
    const qint64 seconds = msecs > 0 ? (msecs + 999) / 1000 : -((-msecs) / 1000);
    setRemaining(int(std::clamp<qint64>(seconds, 0, std::numeric_limits<int>::max())));
    if (seconds <= 0)
        finish();
}

void Pomodoro::finish()
{
    pause();
    const Mode ended = mode_;
    if (ended == Mode::rest)
        round_ = round_ % 4 + 1;
    mode_ = ended == Mode::focus ? Mode::rest : Mode::focus;
    remaining_ = total();
    Q_EMIT changed();
    ring(ended);
}

void Pomodoro::ring(Mode ended)
{
    finished_ = ended;
    rings_ = 0;
    Q_EMIT changed();
    Q_EMIT finishedChanged();
    chime();
    ringTimer_ = Scheduler::shared().every(ringInterval, [this] {
        rings_ += 1;
        if (rings_ < chimes)
            chime();
        else
            dismiss();
    });
}

void Pomodoro::chime()
{
    if (config_.timerSound())
        SystemSounds::shared().play(rings_ % 2 == 0 ? QStringLiteral("Glass") : QStringLiteral("Hero"));
}

void Pomodoro::dismiss()
{
    ringTimer_.cancel();
    if (!finished_)
        return;
    finished_.reset();
    Q_EMIT changed();
    Q_EMIT finishedChanged();
}

void Pomodoro::startOver()
{
    dismiss();
    pause();
    mode_ = Mode::focus;
    round_ = 1;
    remaining_ = total();
    Q_EMIT changed();
}

void Pomodoro::setMinutes(int minutes)
{
    if (running_)
        return;
    minutes = std::clamp(minutes, 1, 90);
    if (mode_ == Mode::rest)
        config_.setBreakMinutes(minutes);
    else
        config_.setFocusMinutes(minutes);
    setRemaining(total());
}
