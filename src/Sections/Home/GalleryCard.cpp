/*
 * Draws one card and turns the mouse into a click or a carry. A press calls change() at once,
 * moves keep calling it, and the release calls end(), which adds the widget to the stored row or
 * leaves the row alone. While carried, the card paints nothing and a CardGhost in the island's
 * root draws the same tile through paintTile(). The pending widget and its index, kept in
 * NotchState, are how a card over the row makes its landing place known.
 */
#include "Sections/Home/GalleryCard.h"

#include "Island/NotchRoot.h"
#include "Island/NotchState.h"
#include "Kit/Shadow.h"
#include "Kit/Sign.h"
#include "Kit/SmoothCorners.h"
#include "Model/Config.h"
#include "Model/Font.h"
#include "Model/HomeLayout.h"
#include "Sections/Home/BodyPicture.h"
#include "Sections/Home/Leave.h"
#include "Sections/Home/WidgetBody.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// The carried card over the whole island: grown, tilted and casting a shadow.
class CardGhost final : public QWidget {
public:
    CardGhost(GalleryCard& card, QWidget* parent) : QWidget(parent), card_(card)
    {
        // The ghost lies under the pointer and must not take events meant for what is below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        const QSizeF tile = card.tileRect().size();
        resize(int(tile.width()) + 2 * spare, int(tile.height()) + 2 * spare);
    }
    // Room for the shadow below and the tilt.
    static constexpr int spare = 48;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const double opacity = std::clamp(card_.opacity(), 0.0, 1.0);
        if (opacity >= 1) {
            draw(painter);
            return;
        }
        // Faded as a whole, as one picture: the shadow does not show through the tile.
        const double ratio = painter.device()->devicePixelRatioF();
        QImage layer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        {
            // Has its own scope, so that this painter is finished with the layer before the layer
            // is drawn.
            QPainter inner(&layer);
            draw(inner);
        }
        painter.setOpacity(opacity);
        painter.drawImage(QPointF(), layer);
    }

private:
    void draw(QPainter& painter)
    {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF tile(spare, spare, card_.tileRect().width(), card_.tileRect().height());
        // The tilt and growth are about the tile's centre: the last translation brings the centre
        // to the origin, and this one puts it back.
        painter.translate(tile.center());
        painter.rotate(-3);
        painter.scale(1.07, 1.07);
        painter.translate(-tile.center());
        shadow_.paint(painter, SmoothCorners::path(tile, 20), QColor::fromRgbF(0, 0, 0, 0.6f), 20, QPointF(0, 14));
        card_.paintTile(painter, tile, 1, 0);
    }

    GalleryCard& card_;
    Shadow shadow_;
};

} // namespace

GalleryCard::GalleryCard(Widget widget, double scale, NotchState& state, Config& config, QWidget* parent)
    : QWidget(parent), widget_(widget), scale_(scale), state_(state), config_(config)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    body_ = new WidgetBody(widget, state, config, this);
    body_->setAside(true);
    // Taken at the default full size and shrunk by paintTile(), so a change of the card's scale
    // needs no new picture.
    picture_ = new BodyPicture(*body_, this);
    connect(picture_, &BodyPicture::refreshed, this, [this] {
        update();
        if (ghost_)
            ghost_->update();
    });
    setScale(scale);
    // The ghost is placed relative to the card, so it is placed again whenever a new layout moves
    // the card during a carry.
    place_.onChange([this] {
        move(place_.value().toPoint());
        placeGhost();
    });
    // The entrance brings presence_ to rest too, so leaving_ is what tells the end of an exit.
    presence_.onChange([this] {
        if (leaving_ && !presence_.moving())
            Leave::end(this);
    });
    opacity_.onChange([this] {
        update();
        if (ghost_)
            ghost_->update();
    });
    connect(&state_, &NotchState::changed, this, [this] { opacity_.set(pending() ? 0.3 : 1.0, Motion::soft); });
}

// The ghost is a child of the root, not of this card, and would outlive it. If the root has
// already deleted it, the QPointer is null and nothing happens.
GalleryCard::~GalleryCard() { delete ghost_; }

QSizeF GalleryCard::tileSize(Widget widget, double scale)
{
    return {scale * HomeLayout::widgetWidth(widget) + 24, scale * HomeLayout::widgetHeight + 24};
}

void GalleryCard::setScale(double scale)
{
    scale_ = scale;
    const QSizeF tile = tileSize(widget_, scale);
    resize(int(std::ceil(tile.width())) + 2 * room, int(std::ceil(tile.height() + titleBand)) + 2 * room);
    update();
}

QRectF GalleryCard::tileRect() const { return QRectF(QPointF(room, room), tileSize(widget_, scale_)); }

int GalleryCard::insertIndex(const QList<Widget>& widgets, double rowLeft, double x)
{
    double left = rowLeft;
    int index = 0;
    for (const Widget widget : widgets) {
        // With the row starting at 100 and a first widget 200 wide, the centre is at 200: an x of
        // 200 gives index 0, and 201 gives 1. The result runs from 0 to the number of widgets,
        // which means after the last.
        if (x > left + HomeLayout::widgetWidth(widget) / 2)
            ++index;
        left += HomeLayout::widgetWidth(widget) + HomeLayout::gap;
    }
    return index;
}

bool GalleryCard::pending() const { return state_.pending() == widget_; }

QWidget* GalleryCard::root() const
{
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<NotchRoot*>(up))
            return up;
    return window();
}

QPointF GalleryCard::rootPoint(QPointF global) const { return root()->mapFromGlobal(global); }

void GalleryCard::change(QSizeF translation, QPointF pointer)
{
    // The first call picks the card up, so a press without any movement already shows the ghost.
    if (!carried_) {
        carried_ = true;
        state_.setPicked(widget_);
        ghost_ = new CardGhost(*this, root());
        ghost_->show();
        update();
    }
    offset_ = translation;
    placeGhost();
    if (zone(state_.rowFrame).contains(pointer)) {
        const int index = insertIndex(config_.widgets(), state_.rowFrame.left(), pointer.x());
        // Moves come often; without this check each would start another animation for a gap that
        // is already open.
        if (pending() && state_.pendingIndex() == index)
            return;
        withAnimation(Motion::soft, [&] {
            // The index goes first, so that by the time the widget is pending its place is already
            // right.
            state_.setPendingIndex(index);
            state_.setPending(widget_);
        });
    } else if (pending()) {
        withAnimation(Motion::soft, [&] { state_.setPending(std::nullopt); });
    }
}

void GalleryCard::end(QSizeF translation)
{
    const double distance = std::hypot(translation.width(), translation.height());
    // The card may go with the widget it adds; what is left to do is kept here.
    NotchState& state = state_;
    // Turns null if the changes below delete the card, and the final update() is then skipped.
    QPointer<GalleryCard> self(this);
    delete ghost_;
    carried_ = false;
    offset_ = QSizeF();
    // Being over the row counts before distance. Elsewhere, a carry shorter than 5 is a click: (3,
    // 3) is about 4.2 and adds the widget, while (3, 4) is exactly 5 and changes nothing.
    if (pending()) {
        const int index = state.pendingIndex();
        Config& config = config_;
        const Widget widget = widget_;
        withAnimation(Motion::soft, [&] {
            config.place(widget, index);
            state.setPending(std::nullopt);
        });
    } else if (distance < 5) {
        withAnimation(Motion::pop, [&] { config_.set(widget_, true); });
    }
    state.setPicked(std::nullopt);
    if (self)
        update();
}

void GalleryCard::setPlace(QPoint topLeft)
{
    if (!isVisible() || leaving_)
        place_.snap(topLeft);
    else
        place_.set(topLeft);
}

void GalleryCard::enter()
{
    const std::optional<Curve> curve = Transaction::current();
    // presence_ starts at 1, so a card that stops here is fully shown at once.
    if (!curve || Motion::animationsOff())
        return;
    presence_.snap(0.0);
    presence_.set(1.0, *curve);
}

void GalleryCard::leave()
{
    // Set first, because the handler of presence_ tests it to end the card.
    leaving_ = true;
    if (const std::optional<Curve> curve = Leave::begin(this))
        presence_.set(0.0, *curve);
}

void GalleryCard::placeGhost()
{
    if (!ghost_)
        return;
    const QPointF origin = mapTo(root(), tileRect().topLeft().toPoint());
    // A tile corner at (300, 500) carried by (40, -120) comes to (340, 380); less the spare of 48,
    // the ghost goes to (292, 332).
    ghost_->move(int(std::round(origin.x() + offset_.width())) - CardGhost::spare,
        int(std::round(origin.y() + offset_.height())) - CardGhost::spare);
    ghost_->raise();
}

void GalleryCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !tileRect().contains(event->position())) {
        // Qt then offers the press to the gallery behind, which accepts it.
        event->ignore();
        return;
    }
    pressed_ = true;
    // Kept in global coordinates, since the card may itself move during the carry and local ones
    // would shift with it.
    pressGlobal_ = event->globalPosition();
    change(QSizeF(0, 0), rootPoint(pressGlobal_));
}

void GalleryCard::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_)
        return;
    const QPointF delta = event->globalPosition() - pressGlobal_;
    change(QSizeF(delta.x(), delta.y()), rootPoint(event->globalPosition()));
}

void GalleryCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressed_)
        return;
    // Cleared before end(), which may take the card with it.
    pressed_ = false;
    const QPointF delta = event->globalPosition() - pressGlobal_;
    end(QSizeF(delta.x(), delta.y()));
}

void GalleryCard::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    hover_.set(1.0, Motion::quick);
}

void GalleryCard::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hover_.set(0.0, Motion::quick);
}

void GalleryCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The preview follows the widget only while the gallery shows it.
    picture_->setLive(true);
}

void GalleryCard::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    picture_->setLive(false);
}

void GalleryCard::paintTile(QPainter& painter, const QRectF& tile, double carry, double hover)
{
    const QPainterPath shape = SmoothCorners::path(tile, 20);
    const double grey = 0.12 + 0.04 * carry;
    painter.fillPath(shape, QColor::fromRgbF(float(grey), float(grey), float(grey)));
    // The live widget, shrunk as a whole.
    const QPixmap picture = picture_->picture();
    // The margins of 12 undo the 24 added by tileSize(), leaving the scaled widget's own size. The
    // source is the whole pixmap in its own pixels, so the screen's pixel ratio does not matter
    // here.
    const QRectF inner = tile.adjusted(12, 12, -12, -12);
    painter.drawPixmap(inner, picture, QRectF(picture.rect()));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, float(0.1 + 0.2 * std::max(carry, hover))), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(SmoothCorners::path(tile.adjusted(0.5, 0.5, -0.5, -0.5), 19.5));
    if (carry < 1) {
        // The badge overhangs the top-right corner by 8 each way.
        const QRectF badge(tile.right() - 22 + 8, tile.top() - 8, 22, 22);
        const double level = 0.28 + 0.14 * hover;
        painter.save();
        // setOpacity() replaces the value instead of multiplying it, so the fade already in force
        // is multiplied in.
        painter.setOpacity(painter.opacity() * (1 - carry));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(float(level), float(level), float(level)));
        painter.drawEllipse(badge);
        Sign::paint(painter, Glyph::plus, 12, badge, Qt::white);
        painter.restore();
    }
}

void GalleryCard::paintEvent(QPaintEvent*)
{
    if (carried_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF tile = tileRect();
    const double hover = std::clamp(hover_.value(), 0.0, 1.0);
    const double presence = presence_.value();
    // The dimming over the row and the fade of coming and going combine here. Both are clamped for
    // the opacity, while the shrink below takes presence as it is: 0.5 gives 0.8 + 0.2 * 0.5 =
    // 0.9.
    painter.setOpacity(std::clamp(opacity_.value(), 0.0, 1.0) * std::clamp(presence, 0.0, 1.0));
    // Coming and going: faded and shrunk about the tile's centre.
    const double shrink = entryScale + (1 - entryScale) * presence;
    painter.translate(tile.center());
    painter.scale(shrink, shrink);
    painter.translate(-tile.center());
    // The hover growth is undone before the title is drawn, so the text keeps its size under the
    // pointer; the shrink above applies to both.
    painter.save();
    const double grow = 1 + 0.02 * hover;
    painter.translate(tile.center());
    painter.scale(grow, grow);
    painter.translate(-tile.center());
    paintTile(painter, tile, 0, hover);
    painter.restore();
    painter.setFont(Font::inter(11.5, QFont::Medium));
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.6f));
    // Starting 8 below the tile and 16 high, the line takes 24 of the 28 that titleBand reserves.
    const QRectF line(0, tile.bottom() + 8, width(), 16);
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop,
        painter.fontMetrics().elidedText(title(widget_), Qt::ElideRight, width()));
}
