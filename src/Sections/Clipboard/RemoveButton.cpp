#include "Sections/Clipboard/RemoveButton.h"

#include "Kit/Sign.h"
#include "Kit/Symbols.h"

#include <QPainter>

RemoveButton::RemoveButton(Look look, QWidget* parent) : ClipButton(look == Look::card ? 8 : 0, parent), look_(look)
{
    setToolTip(QString());
    resize(sizeHint());
}

QSize RemoveButton::sizeHint() const { return look_ == Look::card ? QSize(16, 16) : QSize(18, 18); }

void RemoveButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    dip().apply(painter, frame);
    if (look_ == Look::card) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.95f));
        painter.drawEllipse(frame);
        Sign::paint(painter, Glyph::close, 10, frame, Qt::black);
        return;
    }
    Symbols::paint(painter, QStringLiteral("xmark"), QRectF(frame.center() - QPointF(4.5, 4.5), QSizeF(9, 9)),
        QColor::fromRgbF(1, 1, 1, 0.7f), {QFont::Black});
}
