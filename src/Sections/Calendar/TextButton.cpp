/*
 * A push button that paints itself as a capsule with a centred label and runs its action on a
 * click. The owner sets the colours and the label's opacity, and each setter repaints. Sizing is
 * left to the owner too, with sizeHint giving the fitting size.
 */
#include "Sections/Calendar/TextButton.h"

#include "Motion/Slices.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

TextButton::TextButton(const QString& text, const QFont& font, double padding, double height,
    std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), font_(font), padding_(padding), height_(height)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void TextButton::setLook(const QColor& ink, const QColor& fill)
{
    ink_ = ink;
    fill_ = fill;
    update();
}

void TextButton::setLabelOpacity(double opacity)
{
    labelOpacity_ = opacity;
    update();
}

QSize TextButton::sizeHint() const
{
    // Rounded up, since a fraction cut off could leave the text less than its full width.
    return QSize(int(std::ceil(QFontMetricsF(font_).horizontalAdvance(text()) + 2 * padding_)), int(height_));
}

bool TextButton::hitButton(const QPoint& pos) const
{
    // The same capsule as the painted one, so the corners of the widget's rectangle take no
    // clicks.
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    return capsule.contains(pos);
}

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    dip_.apply(painter, frame);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_);
    Slices::paint(painter, frame, Slices::roundRows, [&] { painter.drawRoundedRect(frame, frame.height() / 2, frame.height() / 2); });
    // Set after the fill is painted, so that just the label dims and the capsule keeps its
    // strength.
    painter.setOpacity(labelOpacity_);
    painter.setFont(font_);
    painter.setPen(ink_);
    painter.drawText(frame, Qt::AlignCenter, text());
}
