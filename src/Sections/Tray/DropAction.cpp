/*
 * Paints one drop place as a plate and keeps track of whether it is lit. The hot and usable flags
 * feed one animated heat, and paintEvent derives the plate's opacity, the ink and the scale from
 * it, so these change together. The usable flag also sets the opacity of the whole tile.
 */
#include "Sections/Tray/DropAction.h"

#include "Island/NotchDropDelegate.h"
#include "Kit/Sign.h"
#include "Kit/SmoothCorners.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

Glyph glyphOf(DropZone zone)
{
    switch (zone) {
    case DropZone::tray:
        return Glyph::tray;
    case DropZone::airDrop:
        return Glyph::air;
    case DropZone::convert:
        return Glyph::swap;
    }
    return Glyph::tray;
}

} // namespace

DropAction::DropAction(DropZone zone, QWidget* parent) : QWidget(parent), zone_(zone)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void DropAction::setHot(bool hot)
{
    if (hot_ == hot)
        return;
    hot_ = hot;
    // The hot flag is stored even while the tile is unusable, so setUsable can light it later
    // under a drag that has not moved.
    withAnimation(Motion::pop, [&] { heat_.set(hot && usable_ ? 1.0 : 0.0); });
}

void DropAction::setUsable(bool usable)
{
    if (usable_ == usable)
        return;
    usable_ = usable;
    // The usable change is snapped, not animated, so heat never lingers on a tile that has just
    // become dimmed.
    heat_.snap(hot_ && usable_ ? 1.0 : 0.0);
    update();
}

void DropAction::paintEvent(QPaintEvent*)
{
    const double heat = heat_.value();
    // The scale follows the raw heat even if it passes 1; the colours need the clamped value to
    // stay in range.
    const double t = std::clamp(heat, 0.0, 1.0);
    const QRectF box(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!usable_)
        painter.setOpacity(dimmed);
    const double scale = 1 + 0.03 * heat;
    painter.translate(box.center());
    painter.scale(scale, scale);
    painter.translate(-box.center());
    painter.fillPath(SmoothCorners::path(box, 18), QColor::fromRgbF(1, 1, 1, float(0.2 + 0.8 * t)));

    // The ink runs against the plate: white at rest, 0.535 halfway, nearly black at 0.07 once the
    // plate is white.
    const double ink = 1 + (0.07 - 1) * t;
    const QColor color = QColor::fromRgbF(float(ink), float(ink), float(ink));
    const FittedTitle shown = title();
    const double width = 15 + 7 + QFontMetricsF(shown.font).horizontalAdvance(shown.text);
    const double left = box.center().x() - width / 2;
    Sign::paint(painter, glyphOf(zone_), 15, QRectF(left, box.center().y() - 7.5, 15, 15), color);
    painter.setFont(shown.font);
    painter.setPen(color);
    painter.drawText(QRectF(left + 22, box.top(), width - 22 + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter, shown.text);
}

// Takes off the glyph, the gap and a margin of 8: a tile 150 wide leaves 120 for the title.
FittedTitle DropAction::title() const { return FittedTitle::of(NotchDropDelegate::title(zone_), width() - 15 - 7 - 8); }
