#pragma once

#include "Services/Agents.h"

#include <QRectF>
#include <QStringList>

class QPainter;

// The pixel figure of an agent kind: ten by ten cells in the kind's colour, walking while the
// agent runs, asleep (eyes shut, colours muted) while it does not. The views that show agents
// paint it into their own rows.
namespace AgentFigure {

// The ten rows, "." empty, "E" eye, anything else body.
QStringList rows(bool asleep, int step);
// The side of one cell.
double cell(double size);
// The square of row `row`, column `column` within a figure of `size` at the origin: centred
// across, drawn from the top.
QRectF cellRect(double size, int row, int column);
// The kind's colour, or grey for none; muted to 60 % saturation when asleep.
QColor colorOf(const Agents::Kind* kind, bool asleep);
void paint(QPainter& painter, const QPointF& at, const Agents::Kind* kind, double size, bool asleep, int step);

} // namespace AgentFigure
