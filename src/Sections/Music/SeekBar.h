#pragma once

#include "Motion/Animated.h"
#include "Platform/Scheduler.h"
#include "Services/Media.h"

#include <QWidget>

#include <functional>
#include <optional>

// The extended player's progress row: the elapsed time, a thin bar with a knob, the track's
// length. The position is worked out from the track and the clock at each refresh (every 0.5 s
// while playing, hourly while paused), never stored. Pressing and dragging on the bar previews
// a position; letting go seeks there once.
class SeekBar final : public QWidget {
    Q_OBJECT
public:
    SeekBar(const Media::Track& track, std::function<void(double)> seek, QWidget* parent = nullptr);

    const Media::Track& track() const { return track_; }
    void setTrack(const Media::Track& track);

    // "m:ss" of the whole seconds in `seconds`, minutes uncapped; below 0 or not a number "0:00".
    static QString format(double seconds);
    // The position to show at `now`: the dragged one while a drag runs, else the track's.
    static double position(const Media::Track& track, const QDateTime& now, std::optional<double> dragValue);
    // The filled share of the bar; 0 without a known duration.
    static double fraction(double position, double duration);
    // The knob's left edge in a bar `width` wide: centred on the end of the fill, never out.
    static double knobOffset(double fraction, double width);
    // The position a pointer at `x` on a bar `width` wide points to; nothing without a duration.
    static std::optional<double> dragValue(double x, double width, double duration);

    static constexpr double refreshPlaying = 0.5;
    static constexpr double refreshPaused = 3600;
    static constexpr double barHeight = 14;
    static constexpr double knobSide = 12;
    static constexpr double activeScale = 1.15;

    // The bar's rectangle in the widget, between the two labels.
    QRectF barRect() const;
    std::optional<double> dragging() const { return drag_; }
    bool active() const { return hover_ || drag_.has_value(); }
    // The position the left label shows now.
    double shown() const { return shown_; }
    double knobScale() const { return knob_.value(); }
    double fill() const { return fill_.value(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    // Repaints where the fill ends and the knob lies, as last drawn and now, once the fill's end
    // has moved a device pixel or stands still: the labels and the rest of the bar stand.
    void showFill();
    // The knob at `share` with its shadow, across the row.
    QRectF knobArea(double share) const;
    void schedule();
    void setHover(bool hover);
    void dragTo(double x);
    double labelWidth(const QString& text) const;

    Media::Track track_;
    std::function<void(double)> seek_;
    std::optional<double> drag_;
    bool hover_ = false;
    double shown_ = 0;
    // The fill glides between refreshes a pixel at a time; its owner is this hidden child, so
    // that its frames repaint only what showFill() finds has moved.
    QWidget* motion_;
    Animated<double> fill_{motion_, 0.0};
    double drawnFill_ = 0;
    Animated<double> knob_{this, 1.0};
    Scheduler::Handle tick_;
};
