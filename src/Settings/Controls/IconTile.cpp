/*
 * Paints a symbol centred on a rounded tile, with both the corner and the symbol scaled from one
 * side length.
 */
#include "Settings/Controls/IconTile.h"

#include "Kit/SmoothCorners.h"
#include "Kit/Symbols.h"
#include "Settings/Window/SettingsPalette.h"

#include <QPainter>

IconTile::IconTile(const QString& symbol, double size, QWidget* parent) : QWidget(parent), symbol_(symbol), size_(size)
{
    // Rounded up so a fractional side is not cut off: a side of 22.5 gets a 23-pixel widget, with
    // the tile itself still drawn at 22.5.
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
}

void IconTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, size_, size_);
    painter.fillPath(SmoothCorners::path(box, radius(size_)), SettingsPalette::primary(0.08));
    const double side = Symbols::side(symbolSize(size_));
    QRectF glyph(0, 0, side, side);
    glyph.moveCenter(box.center());
    Symbols::paint(painter, symbol_, glyph, SettingsPalette::primary(), {QFont::Medium});
}
