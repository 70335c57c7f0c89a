/*
 * Sizes and paints a capsule from one animated number: setSelected() aims it at 1 or 0, and
 * paintEvent() derives both the fill and the text colour from it, so they blend in step.
 */
#include "Sections/Clipboard/KindChip.h"

#include "Model/Font.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

QFont chipFont() { return Font::inter(10.5, QFont::DemiBold); }

} // namespace

KindChip::KindChip(const QString& title, QWidget* parent) : ClipButton(11, parent)
{
    // The text has to be in place before the resize, because sizeHint() measures it.
    setText(title);
    resize(sizeHint());
}

void KindChip::setSelected(bool selected)
{
    selected_ = selected;
    selection_.set(selected ? 1.0 : 0.0);
}

QSize KindChip::sizeHint() const
{
    // Nine points of room at each end, rounded up so a fractional width isn't cut: 31.2 gives 50.
    return QSize(int(std::ceil(QFontMetricsF(chipFont()).horizontalAdvance(text()) + 18)), 22);
}

void KindChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    dip().apply(painter, frame);
    painter.setPen(Qt::NoPen);
    const double s = std::clamp(selection_.value(), 0.0, 1.0);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, float(0.08 + 0.84 * s)));
    painter.drawRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    painter.setFont(chipFont());
    // From white at 0.6 to black.
    painter.setPen(QColor::fromRgbF(float(1 - s), float(1 - s), float(1 - s), float(0.6 + 0.4 * s)));
    painter.drawText(frame, Qt::AlignCenter, text());
}
