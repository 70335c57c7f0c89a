/*
 * Draws a selectable card: the caller's preview clipped to a rounded shape, a ring around it, and
 * a centred mark and title below. The preview's height is fixed by the constructor while the width
 * follows the layout, so paintEvent works out all horizontal positions afresh from the current
 * width.
 */
#include "Settings/ChoiceCard.h"

#include "Kit/SmoothCorners.h"
#include "Kit/Symbols.h"
#include "Settings/Ink.h"
#include "Settings/SystemFont.h"

#include <QPainter>

namespace {

constexpr double gap = 8;
constexpr double line = 18;

} // namespace

ChoiceCard::ChoiceCard(const QString& title, double height, Drawing preview, QWidget* parent)
    : QAbstractButton(parent), title_(title), height_(height), preview_(std::move(preview))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ChoiceCard::setSelected(bool on)
{
    selected_ = on;
    update();
}

// Preview, gap and title row add up to height_ + 26, rounded up so that a fractional preview
// height does not cut off the row.
QSize ChoiceCard::sizeHint() const { return {140, int(std::ceil(height_ + gap + line))}; }
QSize ChoiceCard::minimumSizeHint() const { return {80, sizeHint().height()}; }

void ChoiceCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF picture(0, 0, width(), height_);
    const QPainterPath shape = SmoothCorners::path(picture, 10);
    // Saved and restored so that the clip, and whatever the preview sets on the painter, does not
    // reach the ring and title.
    painter.save();
    painter.setClipPath(shape);
    preview_(painter, picture);
    painter.restore();
    const double edge = selected_ ? 2.5 : 1;
    painter.setPen(QPen(selected_ ? Ink::accent() : Ink::primary(0.08), edge));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves in by half the pen's width to keep the ring
    // inside the card: 1.25 for the chosen card, with the corner radius going from 10 to 8.75.
    painter.drawPath(SmoothCorners::path(picture.adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2), 10 - edge / 2));

    const QFont font = SystemFont::of(12.5, selected_ ? QFont::DemiBold : QFont::Normal);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(title_);
    const double glyph = Symbols::side(12.5);
    const double rowWidth = glyph + 5 + textWidth;
    const double top = height_ + gap;
    double x = (width() - rowWidth) / 2;
    Symbols::paint(painter, selected_ ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
        QRectF(x, top + (line - glyph) / 2, glyph, glyph), selected_ ? Ink::accent() : Ink::secondary());
    painter.setFont(font);
    painter.setPen(Ink::primary());
    painter.drawText(QRectF(x + glyph + 5, top, textWidth + 2, line), Qt::AlignLeft | Qt::AlignVCenter, title_);
}
