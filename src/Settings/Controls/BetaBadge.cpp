/*
 * Draws a small rounded label whose size is computed from its text. The static size and paint need
 * no widget, so other painting code can draw the same badge directly; the widget fixes itself to
 * that size and paints through the same function.
 */
#include "Settings/Controls/BetaBadge.h"

#include "Model/SystemFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

QFont badgeFont() { return SystemFont::of(8.5, QFont::Black); }
const QString label = QStringLiteral("BETA");

} // namespace

BetaBadge::BetaBadge(bool onColor, QWidget* parent) : QWidget(parent), onColor_(onColor)
{
    // The width is already rounded up in size, so turning it into whole pixels cannot clip the
    // text.
    setFixedSize(size().toSize());
}

QSizeF BetaBadge::size() { return {std::ceil(QFontMetricsF(badgeFont()).horizontalAdvance(label) + 10), 15}; }

void BetaBadge::paint(QPainter& painter, const QRectF& box, bool onColor)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(box, 4, 4);
    const QColor orange(255, 149, 0);
    QColor fill = onColor ? QColor(255, 255, 255) : orange;
    // Only the plate is translucent; the text keeps its full colour.
    fill.setAlphaF(onColor ? 0.25f : 0.18f);
    painter.fillPath(plate, fill);
    painter.setPen(onColor ? QColor(Qt::white) : orange);
    painter.setFont(badgeFont());
    painter.drawText(box, Qt::AlignCenter, label);
    painter.restore();
}

void BetaBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), onColor_);
}
