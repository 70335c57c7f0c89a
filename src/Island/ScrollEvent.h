#pragma once

#include <QPoint>
#include <QPointF>

#include <Qt>

// Where a scroll event stands in a gesture. Events without phases of their own (a wheel, or
// smooth scrolling on X11) are given one by the time since the previous event.
enum class ScrollPhase { began, changed, momentum };

// One scroll event in points, signed like content motion: a positive y moves the content down,
// which the wheel does when rolled away from the user and natural scrolling does when the
// fingers move down; a negative x moves the content to the left.
struct ScrollEvent {
    QPointF delta;
    ScrollPhase phase = ScrollPhase::began;
    // A step of a notched wheel rather than smooth scrolling.
    bool wheel = false;

    // Points one wheel notch counts for: about three notches in quick succession reach the
    // thresholds of a swipe (36 and 44 points), one alone does nothing. Smooth scrolling without
    // pixel distances counts in the same points.
    static constexpr double pointsPerNotch = 15;
    // An event without a phase that follows the previous one within this many seconds continues
    // its gesture; after a longer quiet it begins a new one.
    static constexpr double gestureGap = 0.3;

    // From Qt's wheel event: `angle` in eighths of a degree (120 a notch), `pixels` the smooth
    // scrolling distance when the device gives one.
    static ScrollEvent from(QPoint angle, QPoint pixels, Qt::ScrollPhase phase, double secondsSincePrevious);
};
