#pragma once

#include "Services/Agents.h"

#include <QFont>
#include <QRectF>

class QPainter;

// One running agent in the Agents section: a status dot, what it works on (shortened in the
// middle when space runs out) and how long it has run, or that it waits, on a capsule.
namespace SessionPill {

inline constexpr double height = 24;

QFont font();
// "· 4 h 07 min" when busy, "· waits" when not.
QString tail(const Agents::Session& session);
// The width of the pill with its place text at most `placeWidth` wide.
double width(const Agents::Session& session, double placeWidth);
// The width its place text wants.
double placeWidth(const Agents::Session& session);
// The kind's name and the span, for the tooltip.
QString help(const Agents::Session& session);

void paint(QPainter& painter, const QRectF& rect, const Agents::Session& session);

} // namespace SessionPill
