/*
 * Hands a departing widget the running transaction's curve, or finishes it through end when no
 * fade would be seen.
 */
#include "Sections/Home/Leave.h"

#include "Motion/Motion.h"
#include "Motion/Transaction.h"

#include <QWidget>

std::optional<Curve> Leave::begin(QWidget* widget)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    const std::optional<Curve> curve = Transaction::current();
    if (!curve || Motion::animationsOff() || !widget->isVisible()) {
        end(widget);
        return std::nullopt;
    }
    return curve;
}

void Leave::end(QWidget* widget)
{
    widget->hide();
    // Deferred, so a handler still running on the widget survives.
    widget->deleteLater();
}
