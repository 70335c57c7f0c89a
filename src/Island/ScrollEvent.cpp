/*
 * Reduces the numbers of a Qt wheel event to one delta in points and a phase. Pixel distances win
 * over angles; an angle of 120 alone gives 15 points.
 */
#include "Island/ScrollEvent.h"

ScrollEvent ScrollEvent::from(QPoint angle, QPoint pixels, Qt::ScrollPhase phase, double secondsSincePrevious)
{
    ScrollEvent event;
    // Qt's deltas are positive when the content should move down or right, as ours are.
    event.delta = !pixels.isNull() ? QPointF(pixels) : QPointF(angle) * (pointsPerNotch / 120.0);
    switch (phase) {
    case Qt::ScrollBegin:
        event.phase = ScrollPhase::began;
        break;
    case Qt::ScrollUpdate:
    case Qt::ScrollEnd:
        // An end still carries its delta and counts as part of the gesture.
        event.phase = ScrollPhase::changed;
        break;
    case Qt::ScrollMomentum:
        event.phase = ScrollPhase::momentum;
        break;
    case Qt::NoScrollPhase:
        // Whole notches only: 120 or 240 passes, 30 is smooth scrolling.
        event.wheel = pixels.isNull() && angle.x() % 120 == 0 && angle.y() % 120 == 0;
        event.phase = secondsSincePrevious >= gestureGap ? ScrollPhase::began : ScrollPhase::changed;
        break;
    }
    return event;
}
