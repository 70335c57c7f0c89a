/*
 * Paints a card from its own copy of a history item. Background, band and content are drawn inside
 * a rounded clip; the clip is then dropped and the edge is stroked on top. One hover share drives
 * the growth, the fading caption and the strength of the edge, so they move together.
 */
#include "Sections/Clipboard/StripCard.h"

#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/Font.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The band's height, which stays the same while the card grows; the body takes the rest.
constexpr double band = 26;

} // namespace

const QSize StripCard::card(168, 130);

StripCard::StripCard(const Clipboard::Item& item, QWidget* parent) : ClipButton(16, parent, Motion::pop), item_(item)
{
    resize(sizeHint());
}

QColor StripCard::tint(const Clipboard::Item& item)
{
    switch (item.kind()) {
    case Clipboard::Kind::text: return QColor::fromRgbF(0.3f, 0.85f, 0.5f);
    case Clipboard::Kind::link: return QColor::fromRgbF(0.25f, 0.56f, 1.0f);
    // A colour item tints its card with its own colour, or black when it holds none.
    case Clipboard::Kind::color: return item.color().value_or(Qt::black);
    case Clipboard::Kind::image: return QColor::fromRgbF(0.72f, 0.45f, 1.0f);
    case Clipboard::Kind::file: return QColor::fromRgbF(1.0f, 0.62f, 0.2f);
    }
    return {};
}

QString StripCard::symbol(Clipboard::Kind kind)
{
    switch (kind) {
    case Clipboard::Kind::text: return QStringLiteral("text.alignleft");
    case Clipboard::Kind::link: return QStringLiteral("link");
    case Clipboard::Kind::color: return QStringLiteral("paintpalette.fill");
    case Clipboard::Kind::image: return QStringLiteral("photo.fill");
    case Clipboard::Kind::file: return QStringLiteral("doc.fill");
    }
    return {};
}

void StripCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF full(rect());
    dip().apply(painter, full);
    // Grown about its centre while the pointer is over it, into the margin the widget keeps.
    const double h = hoverShare();
    // At a share of 1 the card measures 174.72 × 135.2, which adds 3.36 at the sides and 2.6 above
    // and below, within the margin of 4.
    const QSizeF size = QSizeF(card) * (1 + 0.04 * h);
    const QRectF frame(full.center() - QPointF(size.width() / 2, size.height() / 2), size);
    QPainterPath shape;
    shape.addRoundedRect(frame, 16, 16);
    // Saved so that the restore below lifts the clip before the edge is drawn.
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(frame, QColor::fromRgbF(1, 1, 1, 0.08f));
    const QColor colour = tint(item_);
    QColor bandColour = colour;
    bandColour.setAlphaF(0.85f);
    const QRectF head(frame.left(), frame.top(), frame.width(), band);
    painter.fillRect(head, bandColour);
    const double side = Symbols::side(9.5);
    Symbols::paint(painter, symbol(item_.kind()), QRectF(head.left() + 10, head.center().y() - side / 2, side, side),
        Qt::white, {QFont::Bold});
    if (h > 0) {
        painter.setFont(Font::inter(9.5, QFont::Bold));
        painter.setPen(QColor::fromRgbF(1, 1, 1, float(h)));
        painter.drawText(head.adjusted(10, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter, L("Copy", "Копировать"));
    }
    const QRectF body(frame.left(), head.bottom(), frame.width(), frame.height() - band);
    if (item_.image) {
        const QImage& image = item_.image->preview;
        // Fills the body and lets the excess hang over: a 400 × 100 picture in a 168 × 104 body
        // becomes 416 × 104, losing 124 on each side.
        const QSizeF filled = QSizeF(image.size()).scaled(body.size(), Qt::KeepAspectRatioByExpanding);
        // Intersecting keeps the rounded bottom corners, which a replaced clip would square off,
        // and stops a tall picture from covering the band.
        painter.setClipRect(body, Qt::IntersectClip);
        painter.drawImage(QRectF(body.center() - QPointF(filled.width() / 2, filled.height() / 2), filled), image);
    } else {
        text_.draw(painter, body.adjusted(10, 10, -10, -10), item_.preview(), Font::inter(11, QFont::Medium),
            QColor::fromRgbF(1, 1, 1, 0.9f), 5);
    }
    painter.restore();
    QColor edge = colour;
    edge.setAlphaF(float(0.3 + 0.6 * h));
    const double line = 1 + 0.6 * h;
    painter.setPen(QPen(edge, line));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the line, so the stroke stays inside the frame: at full hover the line is 1.6,
    // the inset 0.8 and the radius 15.2.
    painter.drawRoundedRect(frame.adjusted(line / 2, line / 2, -line / 2, -line / 2), 16 - line / 2, 16 - line / 2);
}
