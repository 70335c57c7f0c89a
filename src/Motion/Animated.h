#pragma once

#include "Motion/Animatable.h"
#include "Motion/FrameClock.h"
#include "Motion/Motion.h"
#include "Motion/Ticker.h"
#include "Motion/Transaction.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

// A value a widget draws, which travels to each new target along a curve. Paint code reads
// value(): while it moves that is the running value, at rest exactly the target. Every frame of
// the motion repaints the owner (and calls the onChange callback, for widgets that place
// children by hand). A new target in mid-flight starts from the current position and velocity,
// so neither jumps.
template <typename T>
class Animated final : private Ticker::Client {
    using Parts = typename Animatable<T>::Parts;
    static constexpr size_t Count = std::tuple_size_v<Parts>;

public:
    explicit Animated(QWidget* owner, const T& initial = T()) : owner_(owner), target_(Animatable<T>::split(initial)) {}
    ~Animated() override { stop(); }
    Animated(const Animated&) = delete;
    Animated& operator=(const Animated&) = delete;

    // Moves to `target` along the curve of the enclosing withAnimation; outside one it snaps.
    void set(const T& target)
    {
        if (const auto& curve = Transaction::current())
            set(target, *curve);
        else
            snap(target);
    }

    void set(const T& target, const Curve& curve)
    {
        const Parts next = Animatable<T>::split(target);
        if (next == target_)
            return;
        if (Motion::animationsOff()) {
            snap(target);
            return;
        }
        const double now = FrameClock::now();
        double span = 0;
        for (size_t i = 0; i < Count; ++i) {
            const Curve::State here = moving_ ? curve_.sample(start_[i], now - startTime_) : Curve::State{};
            start_[i] = {target_[i] + here.offset - next[i], here.velocity};
            span = std::max(span, std::abs(start_[i].offset));
        }
        target_ = next;
        curve_ = curve;
        startTime_ = now;
        tolerance_ = fixedTolerance_ > 0 ? fixedTolerance_ : std::clamp(span * 1e-3, 1e-6, 0.01);
        moving_ = true;
        ticker_ = &Ticker::of(owner_);
        ticker_->add(this);
    }

    void snap(const T& target)
    {
        target_ = Animatable<T>::split(target);
        stop();
        changed();
    }

    T value() const { return valueAt(FrameClock::now()); }
    T valueAt(double time) const
    {
        if (!moving_)
            return Animatable<T>::join(target_);
        Parts parts;
        for (size_t i = 0; i < Count; ++i)
            parts[i] = target_[i] + curve_.sample(start_[i], time - startTime_).offset;
        return Animatable<T>::join(parts);
    }
    T target() const { return Animatable<T>::join(target_); }
    bool moving() const { return moving_; }
    // The farthest any part of the value goes from `from` to `to` (FrameClock seconds, `from`
    // first) on its present move: infinite when `from` comes before that move began, as the
    // value shown then is not on it; 0 at rest.
    double moved(double from, double to) const
    {
        if (!moving_)
            return 0;
        if (from < startTime_)
            return std::numeric_limits<double>::infinity();
        double farthest = 0;
        for (size_t i = 0; i < Count; ++i)
            farthest = std::max(farthest,
                std::abs(curve_.sample(start_[i], to - startTime_).offset - curve_.sample(start_[i], from - startTime_).offset));
        return farthest;
    }

    void onChange(std::function<void()> callback) { onChange_ = std::move(callback); }

    // How near its target, in the value's own units, the value counts as there (a spring must
    // also have slowed to match), from the next move on. By default a thousandth of the
    // distance, never coarser than 0.01; an owner that knows what a step of the value shows
    // gives the most that cannot be seen.
    void setTolerance(double tolerance) { fixedTolerance_ = tolerance; }
    // Seconds between the frames a move needs; 0, the default, every display frame. A slow
    // steady move that shows only every few frames sets it, so that its window wakes no more
    // often than it shows.
    void setPace(double seconds) { pace_ = seconds; }

private:
    // Moves by less than a device pixel's worth (twice the most that cannot be seen) do not show
    // until they end; without a tolerance given by the owner every move shows.
    bool shows(double from, double to) const override
    {
        return fixedTolerance_ <= 0 || !moving_ || moved(from, to) >= 2 * fixedTolerance_ || restsAt(to);
    }

    // Whether every part of the present move has come within the tolerance by `time`.
    bool restsAt(double time) const
    {
        return std::all_of(start_.begin(), start_.end(),
            [&](const Curve::State& start) { return curve_.atRest(start, time - startTime_, tolerance_); });
    }

    double pace() const override { return pace_; }

    bool step(double now) override
    {
        if (!moving_)
            return false;
        moving_ = !restsAt(now);
        changed();
        return moving_;
    }

    void finish() override
    {
        moving_ = false;
        changed();
    }

    void stop()
    {
        moving_ = false;
        if (ticker_)
            ticker_->remove(this);
    }

    void changed()
    {
        owner_->update();
        if (onChange_)
            onChange_();
    }

    QWidget* owner_;
    QPointer<Ticker> ticker_;
    Parts target_;
    std::array<Curve::State, Count> start_{};
    Curve curve_ = Curve::linear(0);
    double startTime_ = 0;
    double tolerance_ = 0;
    double fixedTolerance_ = 0;
    double pace_ = 0;
    bool moving_ = false;
    std::function<void()> onChange_;
};
