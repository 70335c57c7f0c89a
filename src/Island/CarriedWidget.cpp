/*
 * Draws a card whose whole look follows from two animated shares, how far it is lifted and how far
 * it is being removed. The setters only give those shares new targets; painting reads their
 * current values, and look() and rim() turn them into scale, tilt, opacity, shadow and edge. The
 * finished card is kept as a picture and drawn again only when a share, the pixel ratio or the
 * body changes. The widget is larger than the card by a margin on each side, so effects beyond the
 * card's edge are not cut off.
 */
#include "Island/CarriedWidget.h"

#include "Kit/Sign.h"
#include "Kit/SmoothCorners.h"
#include "Model/HomeLayout.h"

#include <QPainter>

namespace {

const QColor badgeRed = QColor::fromRgbF(1.0f, 0.27f, 0.25f);

} // namespace

// The removal share starts at its end value, so a card created while removing is red from its
// first frame. The lift starts at 0 and springs to 1, except for a landing card, which stays flat.
CarriedWidget::CarriedWidget(Widget widget, bool removing, bool landing, QWidget* parent)
    : QWidget(parent), widget_(widget), removing_(removing), landing_(landing), removingShare_(this, removing ? 1.0 : 0.0)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    const QSizeF card = cardSize(widget);
    resize(int(card.width() + 2 * room), int(card.height() + 2 * room));
    // Shown flat, then lifted at once.
    up_ = true;
    if (!landing_)
        lifted_.set(1.0, Motion::pop);
}

QSizeF CarriedWidget::cardSize(Widget widget) { return {HomeLayout::widgetWidth(widget) + 20, HomeLayout::widgetHeight + 20}; }

// The removal blends from the lifted scale, not from 1. Fully lifted, the card has scale 1.06,
// tilt -2.5 and shadow opacity 0.6; fully removing as well, it has scale 0.86, no tilt and opacity
// 0.82, with the shadow unchanged.
CarriedWidget::Look CarriedWidget::look(double lifted, double removing)
{
    const double liftScale = 1 + 0.06 * lifted;
    return {
        liftScale + (0.86 - liftScale) * removing,
        -2.5 * lifted * (1 - removing),
        1 - 0.18 * removing,
        0.2 + 0.4 * lifted,
        8 + 14 * lifted,
        4 + 10 * lifted,
    };
}

CarriedWidget::Rim CarriedWidget::rim(double removing)
{
    // Clamped because a share outside 0...1 would push the colour channels out of the range that
    // fromRgbF accepts.
    const double share = std::clamp(removing, 0.0, 1.0);
    const auto mix = [share](double from, double to) { return from + (to - from) * share; };
    return {mix(1, 1.6), QColor::fromRgbF(1, float(mix(1, 0.32)), float(mix(1, 0.30)), float(mix(0.22, 0.9)))};
}

void CarriedWidget::setRemoving(bool removing)
{
    removing_ = removing;
    removingShare_.set(removing ? 1.0 : 0.0, Motion::pop);
}

void CarriedWidget::setLanding(bool landing)
{
    landing_ = landing;
    lifted_.set(up_ && !landing ? 1.0 : 0.0, Motion::soft);
}

void CarriedWidget::setBody(const QPixmap& body)
{
    body_ = body;
    update();
}

void CarriedWidget::centreAt(QPointF centre)
{
    // Dividing by 2.0 keeps the half pixel of an odd width: centre 200.5 and width 229 give x 86.
    move(int(std::round(centre.x() - width() / 2.0)), int(std::round(centre.y() - height() / 2.0)));
}

void CarriedWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const LayerKey key{lifted_.value(), removingShare_.value(), painter.device()->devicePixelRatioF(), body_.cacheKey()};
    if (layer_.isNull() || key != layerKey_) {
        layerKey_ = key;
        // Allocated in device pixels, so a side of 220 at ratio 1.5 takes 330. The ratio must be
        // set before the painter opens, so that paintCard can draw in widget coordinates. The fill
        // is needed because a new QImage holds undefined pixels.
        layer_ = QImage((QSizeF(size()) * key.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        layer_.setDevicePixelRatio(key.ratio);
        layer_.fill(Qt::transparent);
        QPainter card(&layer_);
        paintCard(card, key.lifted, key.removing);
    }
    painter.drawImage(QPointF(0, 0), layer_);
}

void CarriedWidget::paintCard(QPainter& painter, double lifted, double removing)
{
    const Look l = look(lifted, removing);
    const QSizeF card = cardSize(widget_);
    const QRectF box(QPointF(room, room), card);
    const QPainterPath shape = SmoothCorners::path(box, radius);

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(std::clamp(l.opacity, 0.0, 1.0));
    // Moves the origin to the card's centre and back, so that tilt and scale act about the centre.
    // The badge is drawn under the same transform and moves with the card.
    painter.translate(box.center());
    painter.rotate(l.tilt);
    painter.scale(l.scale, l.scale);
    painter.translate(-box.center());
    shadow_.paint(painter, shape, QColor::fromRgbF(0, 0, 0, float(std::clamp(l.shadowOpacity, 0.0, 1.0))), l.shadowRadius,
        QPointF(0, l.shadowDrop));
    painter.fillPath(shape, QColor::fromRgbF(0.13f, 0.13f, 0.13f));
    if (!body_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Takes off the 20 that cardSize adds, so the body gets the widget's own row size.
        const QRectF inner = box.adjusted(10, 10, -10, -10);
        painter.drawPixmap(inner, body_, QRectF(body_.rect()));
    }
    // The rim turns red and thicker along the removal's own spring.
    const Rim edge = rim(removing);
    // A pen straddles its path, so the path moves in by half the width to keep the rim inside the
    // card. At 1.6 wide the inset is 0.8 and the corner radius 21.2.
    const double inset = edge.width / 2;
    painter.setPen(QPen(edge.color, edge.width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(SmoothCorners::path(box.adjusted(inset, inset, -inset, -inset), radius - inset));
    if (removing > 0.01) {
        // Up to 1.2 the badge may grow past full size, to scale 1.14, while its opacity stops at
        // the card's own. Halfway through removal it has scale 0.65 and half the card's opacity.
        const double badge = std::clamp(removing, 0.0, 1.2);
        // Over the top right corner, 8 out each way, beyond the card's edge.
        const QRectF disc(box.right() - 24 + 8, box.top() - 8, 24, 24);
        painter.save();
        painter.setOpacity(painter.opacity() * std::min(1.0, badge));
        painter.translate(disc.center());
        painter.scale(0.3 + 0.7 * badge, 0.3 + 0.7 * badge);
        painter.translate(-disc.center());
        painter.setPen(Qt::NoPen);
        painter.setBrush(badgeRed);
        painter.drawEllipse(disc);
        Sign::paint(painter, Glyph::minus, 13, disc, Qt::white);
        painter.restore();
    }
}
