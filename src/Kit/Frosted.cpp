/*
 * Lays down one flat translucent dark colour, over a path for callers with their own painter or
 * over the widget's whole rectangle.
 */
#include "Kit/Frosted.h"

#include <QPainter>
#include <QPainterPath>

Frosted::Frosted(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

QColor Frosted::tone() { return QColor::fromRgbF(0.09f, 0.09f, 0.1f, 0.86f); }

void Frosted::paint(QPainter& painter, const QPainterPath& area)
{
    // Hands the caller's antialiasing setting back unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(area, tone());
    painter.restore();
}

void Frosted::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), tone());
}
