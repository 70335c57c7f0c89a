/*
 * Keeps a symbol's name, size, colour and look, and paints it through Symbols on demand; changing
 * the name, colour or look schedules a repaint but no new layout.
 */
#include "Kit/SymbolLabel.h"

#include <QPainter>

#include <cmath>

SymbolLabel::SymbolLabel(const QString& name, double fontSize, const QColor& color, double frameWidth,
    Symbols::Look look, QWidget* parent)
    : QWidget(parent), name_(name), fontSize_(fontSize), color_(color), frameWidth_(frameWidth), look_(look)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(sizeHint());
}

void SymbolLabel::setName(const QString& name)
{
    if (name_ == name)
        return;
    name_ = name;
    update();
}

void SymbolLabel::setColor(const QColor& color)
{
    if (color_ == color)
        return;
    color_ = color;
    update();
}

void SymbolLabel::setLook(const Symbols::Look& look)
{
    look_ = look;
    update();
}

QSize SymbolLabel::sizeHint() const
{
    const double side = Symbols::side(fontSize_);
    // Rounded up so the symbol isn't cut off: a side of 17.2 with a frame width of 20 gives 20 ×
    // 18, and width 0 gives 18 × 18.
    return {int(std::ceil(std::max(side, frameWidth_))), int(std::ceil(side))};
}

void SymbolLabel::paintEvent(QPaintEvent*)
{
    const double side = Symbols::side(fontSize_);
    QPainter painter(this);
    Symbols::paint(painter, name_, QRectF(0, (height() - side) / 2, side, side), color_, look_);
}
