/*
 * Reduces pointer positions to timed direction changes and reports when enough fall close
 * together.
 */
#include "Sections/Tray/ShakeRule.h"

#include <cmath>

void ShakeRule::reset(double x)
{
    turns_.clear();
    direction_ = 0;
    lastX_ = x;
}

bool ShakeRule::moved(double x, const QDateTime& now)
{
    const double dx = x - lastX_;
    // lastX_ stays put on a small move, so slow steps add up: from 0, x = 10 is ignored and x = 20
    // counts.
    if (std::abs(dx) <= step)
        return false;
    lastX_ = x;
    const int direction = dx > 0 ? 1 : -1;
    if (direction == direction_)
        return false;
    direction_ = direction;
    QList<QDateTime> recent;
    for (const QDateTime& turn : turns_) {
        if (turn.msecsTo(now) < window * 1000)
            recent.append(turn);
    }
    recent.append(now);
    turns_ = recent;
    if (turns_.size() < needed)
        return false;
    turns_.clear();
    return true;
}
