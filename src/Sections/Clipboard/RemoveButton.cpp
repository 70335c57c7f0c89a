/*
 * Fades a small button in and out around one animated presence value. setShown() picks the
 * direction, paintEvent() turns the value into opacity and size, and the change callback hides the
 * widget once a fade-out has ended.
 */
#include "Sections/Clipboard/RemoveButton.h"

#include "Kit/Sign.h"
#include "Kit/Symbols.h"

#include <QPainter>

RemoveButton::RemoveButton(Look look, QWidget* parent) : ClipButton(look == Look::card ? 8 : 0, parent), look_(look)
{
    setToolTip(QString());
    resize(sizeHint());
    hide();
    presence_.onChange([this] {
        // Both tests are needed: a fade still running must stay visible, and one that ends fully
        // shown must not be hidden.
        if (!shown_ && !presence_.moving())
            hide();
    });
}

void RemoveButton::setShown(bool shown)
{
    if (shown == shown_)
        return;
    shown_ = shown;
    // While it fades out a click goes to the card or row under it.
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    // The widget has to be visible before it can fade in; hiding waits for the callback.
    if (shown) {
        show();
        raise();
    }
    presence_.set(shown ? 1.0 : 0.0);
}

QSize RemoveButton::sizeHint() const { return look_ == Look::card ? QSize(16, 16) : QSize(18, 18); }

void RemoveButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    const double presence = this->presence();
    painter.setOpacity(presence);
    dip().apply(painter, frame);
    if (look_ == Look::card) {
        // Scales about the centre: at a presence of 0.5 the factor is 0.7, so a 16-point circle is
        // drawn 11.2 wide.
        const double scale = 0.4 + 0.6 * presence;
        painter.translate(frame.center());
        painter.scale(scale, scale);
        painter.translate(-frame.center());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.95f));
        painter.drawEllipse(frame);
        Sign::paint(painter, Glyph::close, 10, frame, Qt::black);
        return;
    }
    Symbols::paint(painter, QStringLiteral("xmark"), QRectF(frame.center() - QPointF(4.5, 4.5), QSizeF(9, 9)),
        QColor::fromRgbF(1, 1, 1, 0.7f), {QFont::Black});
}
