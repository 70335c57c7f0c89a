#pragma once

#include "Motion/Curve.h"

#include <optional>

class QWidget;

// How a gallery card or a widget slot leaves the edit row: it stops taking the pointer at once,
// then fades along the change's own animation, or goes at once when there is none to follow
// (outside one, animations off, or not on screen).
namespace Leave {

// Starts `widget`'s leave. Returns the curve to fade out along; none when it is already gone.
std::optional<Curve> begin(QWidget* widget);
// Takes `widget` away: hidden now, deleted once control is back in the event loop.
void end(QWidget* widget);

} // namespace Leave
