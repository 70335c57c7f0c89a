/*
 * A small fixed-size button that runs its callback on a click and paints itself, refusing focus so
 * that a click doesn't take it from another widget.
 */
#include "Sections/Tray/RemoveDot.h"

#include "Kit/Sign.h"

#include <QPainter>

RemoveDot::RemoveDot(std::function<void()> action, QWidget* parent) : QAbstractButton(parent)
{
    setFixedSize(int(side), int(side));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void RemoveDot::paintEvent(QPaintEvent*)
{
    const QRectF box(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Applied before any drawing, so the disc and the glyph take the pressed look together.
    dip_.apply(painter, box);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.95f));
    painter.drawEllipse(box);
    Sign::paint(painter, Glyph::close, 10, box, Qt::black);
}
