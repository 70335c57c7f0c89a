/*
 * Places the segment by the time the frame loop has run, so no position is stored between paints.
 * The loop runs from the show event to the hide event.
 */
#include "Kit/LoadingBar.h"

#include "Motion/Swing.h"

#include <QPainter>
#include <QPainterPath>

LoadingBar::LoadingBar(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(size);
}

// The swing's share of the 58 − 22 = 36 points left beside the segment: a share of 0.5 puts it at
// 18.
double LoadingBar::offset(double elapsed) { return (size.width() - segment) * Swing::at(elapsed, swing); }

void LoadingBar::paintEvent(QPaintEvent*)
{
    const QRectF track(QPointF(0, 0), QSizeF(size));
    QPainterPath capsule;
    capsule.addRoundedRect(track, 2.5, 2.5);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(capsule);
    painter.fillPath(capsule, QColor::fromRgbF(1, 1, 1, 0.14f));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0.25f, 0.6f, 1.0f));
    painter.drawRoundedRect(QRectF(offset(loop_.elapsed()), 0, segment, track.height()), 2.5, 2.5);
}

void LoadingBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    loop_.start();
}

void LoadingBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    loop_.stop();
}
