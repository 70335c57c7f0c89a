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
    setText(title);
    resize(sizeHint());
}

void KindChip::setSelected(bool selected)
{
    selected_ = selected;
    update();
}

QSize KindChip::sizeHint() const
{
    return QSize(int(std::ceil(QFontMetricsF(chipFont()).horizontalAdvance(text()) + 18)), 22);
}

void KindChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    dip().apply(painter, frame);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, selected_ ? 0.92f : 0.08f));
    painter.drawRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    painter.setFont(chipFont());
    painter.setPen(selected_ ? QColor(Qt::black) : QColor::fromRgbF(1, 1, 1, 0.6f));
    painter.drawText(frame, Qt::AlignCenter, text());
}
