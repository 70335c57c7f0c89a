#pragma once

#include <QPoint>
#include <QPointF>

#include <Qt>

// Where a scroll event stands in a two-finger gesture. A mouse wheel's steps have no phase.
enum class ScrollPhase { none, began, changed, momentum };

// One scroll event in points, signed like content motion: a positive y moves the content down,
// which the wheel does when rolled away from the user and natural scrolling does when the
// fingers move down; a negative x moves the content to the left.
struct ScrollEvent {
    QPointF delta;
    ScrollPhase phase = ScrollPhase::none;

    // Points one wheel step counts for; a single step over the island is a gesture of its own.
    static constexpr double pointsPerStep = 40;
    // A smooth scroll without phases that follows the previous one within this many seconds
    // continues its gesture.
    static constexpr double gestureGap = 0.3;

    // From Qt's wheel event: `angle` in eighths of a degree (120 a step), `pixels` the smooth
    // scrolling distance when the device gives one. X11 gives no phases: a smooth scroll begins
    // a gesture after `gestureGap` seconds of quiet and continues it otherwise.
    static ScrollEvent from(QPoint angle, QPoint pixels, Qt::ScrollPhase phase, double secondsSincePrevious);
};
