/*
 * Takes its size from the measured text plus padding, and paints capsule and label in the colours
 * of setLook(), which repaints only on a change.
 */
#include "Kit/PillButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

PillButton::PillButton(const QString& text, const QFont& font, double padding, double height,
    std::function<void()> action, QWidget* parent)
    : IslandButton(Motion::quick, QMarginsF(), parent), font_(font), padding_(padding), height_(height)
{
    // Has to precede the sizing, because frameSize() measures text().
    setText(text);
    setFixedSize(frameSize().toSize() + QSize(1, 0));
    connect(this, &QAbstractButton::clicked, this, std::move(action));
}

QSizeF PillButton::frameSize() const
{
    // A text 30.2 wide with padding 10 gives 31 + 20 = 51.
    return {std::ceil(QFontMetricsF(font_).horizontalAdvance(text())) + 2 * padding_, height_};
}

void PillButton::setLook(const QColor& ink, const QColor& fill)
{
    if (ink == ink_ && fill == fill_)
        return;
    ink_ = ink;
    fill_ = fill;
    update();
}

void PillButton::paintEvent(QPaintEvent*)
{
    const QRectF box = frame();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Applied before anything is drawn, so the capsule and its text dip together.
    dip().apply(painter, box);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setFont(font_);
    painter.setPen(ink_);
    painter.drawText(box, Qt::AlignCenter, text());
}
