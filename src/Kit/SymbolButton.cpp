/*
 * Paints a white disc with a centred symbol in the frame from the base class, and runs the given
 * action on a click. A new symbol needs only a repaint, as the size is fixed at construction.
 */
#include "Kit/SymbolButton.h"

#include <QPainter>

#include <cmath>

SymbolButton::SymbolButton(Look look, double side, const QString& help, std::function<void()> action, QWidget* parent)
    : IslandButton(Motion::quick, QMarginsF(), parent), look_(std::move(look)), side_(side)
{
    setFixedSize(int(std::ceil(side)), int(std::ceil(side)));
    setToolTip(help.toHtmlEscaped());
    connect(this, &QAbstractButton::clicked, this, std::move(action));
}

void SymbolButton::setSymbol(const QString& symbol)
{
    if (symbol == look_.symbol)
        return;
    look_.symbol = symbol;
    update();
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    const QRectF box = frame();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Comes before both drawings, so what it does to the painter holds for disc and symbol alike.
    dip().apply(painter, box);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, float(look_.disc)));
    painter.drawEllipse(box);
    const double side = Symbols::side(look_.fontSize);
    Symbols::paint(painter, look_.symbol, QRectF(box.center() - QPointF(side, side) / 2, QSizeF(side, side)),
        QColor::fromRgbF(1, 1, 1, float(look_.symbolOpacity)), {look_.weight});
}
