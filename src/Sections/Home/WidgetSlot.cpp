#include "Sections/Home/WidgetSlot.h"

#include "Island/NotchRoot.h"
#include "Island/NotchState.h"
#include "Kit/PressedLook.h"
#include "Kit/Sign.h"
#include "Kit/SmoothCorners.h"
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Model/HomeLayout.h"
#include "Motion/BlurFade.h"
#include "Motion/Motion.h"
#include "Motion/TransitionLayer.h"
#include "Sections/Home/BodyPicture.h"
#include "Sections/Home/Leave.h"
#include "Sections/Home/RowDrag.h"
#include "Sections/Home/WidgetBody.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

WidgetSlot::WidgetSlot(Widget widget, int occurrence, NotchState& state, Config& config, RowDrag& drag, QWidget* parent)
    : QWidget(parent), widget_(widget), occurrence_(occurrence), state_(state), config_(config), drag_(drag)
{
    setAttribute(Qt::WA_TranslucentBackground);
    body_ = new WidgetBody(widget, state, config, this);
    body_->setGeometry(bodyRect().toAlignedRect().marginsAdded(body_->room()));
    picture_ = new BodyPicture(*body_, this);
    connect(picture_, &BodyPicture::refreshed, this, qOverload<>(&QWidget::update));
    resize(int(HomeLayout::widgetWidth(widget)) + 2 * margin, int(HomeLayout::widgetHeight) + 2 * margin);
    base_.onChange([this] { place(); });
    shift_.onChange([this] { place(); });
    tilt_.onChange([this] {
        if (!tilt_.moving() && editing_ && !lifted())
            QMetaObject::invokeMethod(this, [this] { wiggle(); }, Qt::QueuedConnection);
    });
    presence_.onChange([this] {
        if (!presence_.moving())
            settled();
    });
}

QRectF WidgetSlot::bodyRect() const
{
    return QRectF(margin, margin, HomeLayout::widgetWidth(widget_), HomeLayout::widgetHeight);
}

QRectF WidgetSlot::minusRect() const
{
    // The button's frame hangs 16 right of and 15 above the widget's top-right corner.
    const QRectF body = bodyRect();
    return QRectF(body.right() - 22 + 16, body.top() - 15, 22, 22);
}

bool WidgetSlot::hitsMinus(QPointF point) const
{
    const QRectF disc = minusRect().adjusted(-4, -4, 4, 4);
    const QPointF d = point - disc.center();
    return d.x() * d.x() + d.y() * d.y() <= disc.width() * disc.width() / 4;
}

bool WidgetSlot::hitsTile(QPointF point) const
{
    return SmoothCorners::path(bodyRect().adjusted(-8, -8, 8, 8), 20).contains(point);
}

void WidgetSlot::setPlace(int index, const QList<Widget>& row)
{
    index_ = index;
    row_ = row;
}

void WidgetSlot::setBase(double x) { base_.set(x); }

void WidgetSlot::setShift(double shift)
{
    if (Transaction::current())
        shift_.set(shift);
    else
        shift_.set(shift, Motion::soft);
}

void WidgetSlot::settle(double base)
{
    const double shown = shownX();
    shift_.snap(0);
    base_.snap(shown);
    base_.set(base);
}

void WidgetSlot::place()
{
    move(int(std::round(shownX())) - margin, 0);
    Q_EMIT moved();
}

bool WidgetSlot::lifted() const { return drag_.carried() == index_ && state_.lifted() == widget_; }

bool WidgetSlot::pending() const
{
    // A widget being dragged in is not stored yet, so the row holds it once.
    return state_.pending() == widget_ && !config_.widgets().contains(widget_);
}

QPixmap WidgetSlot::snapshot() { return picture_->picture(); }

void WidgetSlot::sync()
{
    const bool editing = state_.editing();
    if (editing != editing_) {
        editing_ = editing;
        edit_.set(editing ? 1.0 : 0.0);
        // The tile shows the widget's picture while editing, kept up to date as it changes.
        picture_->setLive(editing);
        // The widget's own controls take no pointer in edit mode; the tile draws its picture.
        showBody();
        if (editing)
            wiggle();
        else
            tilt_.set(0.0, Curve::easeOut(0.12));
    }
    if (editing_ && lifted())
        tilt_.set(0.0, Curve::easeOut(0.12));
    else if (editing_ && !tilt_.moving())
        wiggle();
    update();
}

void WidgetSlot::showBody() { body_->setAside(editing_ || !still_.isNull(), bodyRect().topLeft().toPoint()); }

void WidgetSlot::enter()
{
    const std::optional<Curve> curve = Transaction::current();
    if (!curve || Motion::animationsOff())
        return;
    presence_.snap(0.0);
    still_ = TransitionLayer::picture(this);
    showBody();
    presence_.set(1.0, *curve);
}

void WidgetSlot::leave()
{
    leaving_ = true;
    const std::optional<Curve> curve = Leave::begin(this);
    if (!curve)
        return;
    // A slot still coming in goes from where it got to, with the picture it came in with.
    if (still_.isNull())
        still_ = TransitionLayer::picture(this);
    showBody();
    // The neighbours closing the gap pass over it.
    lower();
    presence_.set(0.0, *curve);
}

void WidgetSlot::settled()
{
    if (leaving_) {
        Leave::end(this);
        return;
    }
    if (still_.isNull())
        return;
    still_ = QImage();
    showBody();
    update();
}

void WidgetSlot::wiggle()
{
    if (!editing_ || lifted())
        return;
    if (tilt_.moving())
        return;
    // Each swing ends by starting the next one the other way.
    tilt_.set(tilt_.target() < 0 ? tilt : -tilt, Curve::easeInOut(0.15));
}

QPointF WidgetSlot::rootPoint(QPointF global) const
{
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* root = qobject_cast<NotchRoot*>(up))
            return root->mapFromGlobal(global);
    return window()->mapFromGlobal(global);
}

void WidgetSlot::mousePressEvent(QMouseEvent* event)
{
    if (!editing_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressGlobal_ = event->globalPosition();
    pressedMinus_ = !lifted() && !pending() && hitsMinus(event->position());
    carrying_ = !pressedMinus_ && hitsTile(event->position());
    if (!carrying_ && !pressedMinus_) {
        event->ignore();
        return;
    }
    if (pressedMinus_)
        withAnimation(Motion::quick, [&] { minusDip_.set(PressedLook::pressedScale); });
    if (!carrying_)
        return;
    drag_.change(row_, index_, QSizeF(0, 0), rootPoint(pressGlobal_));
    // The island carries a copy of the tile: it shows the widget's own picture.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* root = qobject_cast<NotchRoot*>(up)) {
            if (root->carried())
                root->carried()->setBody(snapshot());
            break;
        }
}

void WidgetSlot::mouseMoveEvent(QMouseEvent* event)
{
    if (!carrying_)
        return;
    const QPointF delta = event->globalPosition() - pressGlobal_;
    drag_.change(row_, index_, QSizeF(delta.x(), delta.y()), rootPoint(event->globalPosition()));
}

void WidgetSlot::mouseReleaseEvent(QMouseEvent* event)
{
    if (pressedMinus_) {
        pressedMinus_ = false;
        withAnimation(Motion::quick, [&] { minusDip_.set(1.0); });
        if (hitsMinus(event->position()))
            withAnimation(Motion::soft, [&] { config_.set(widget_, false); });
        return;
    }
    if (!carrying_)
        return;
    carrying_ = false;
    drag_.end(index_);
}

bool WidgetSlot::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (editing_ && hitsMinus(help->pos()))
            QToolTip::showText(help->globalPos(), L("Take the widget away", "Убрать виджет"), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void WidgetSlot::paintEvent(QPaintEvent*)
{
    if (!still_.isNull()) {
        QPainter painter(this);
        BlurFade look = BlurFade::mix({0, 0, entryScale, {0.5, 0.5}}, BlurFade::identity(), presence_.value());
        look.draw(painter, rect(), still_);
        return;
    }
    const double edit = std::clamp(edit_.value(), 0.0, 1.0);
    const bool isLifted = lifted();
    const bool isPending = pending();
    if ((edit <= Motion::invisible && !editing_) || (isLifted && editing_))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF body = bodyRect();
    painter.translate(body.center());
    painter.rotate(tilt_.value());
    painter.translate(-body.center());
    if (!editing_) {
        // Leaving edit mode: the tile's ground fades under the live widget.
        if (!isLifted && !isPending)
            painter.fillPath(SmoothCorners::path(body.adjusted(-8, -8, 8, 8), 20), QColor::fromRgbF(1, 1, 1, float(0.07 * edit)));
        return;
    }
    // The tile turns every frame but its look seldom changes: it is drawn once and turned.
    const TileKey key{edit, minusDip_.value(), isPending, painter.device()->devicePixelRatioF(), snapshot().cacheKey()};
    if (tile_.isNull() || key != tileKey_) {
        tileKey_ = key;
        tile_ = QImage((paddedTileArea().size() * key.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        tile_.setDevicePixelRatio(key.ratio);
        tile_.fill(Qt::transparent);
        QPainter ground(&tile_);
        ground.setRenderHint(QPainter::Antialiasing);
        ground.setRenderHint(QPainter::SmoothPixmapTransform);
        ground.translate(-paddedTileArea().topLeft());
        paintTile(ground, key);
    }
    // Qt splits a fill of many rows across its thread pool; for a tile this size the hand-offs
    // cost more than the fill (most of a frame), so the tile is turned in bands of few rows. Its
    // clear border keeps the turned edges smooth without antialiasing, which would triple the rows.
    const QTransform turn = painter.transform();
    const QRectF area = paddedTileArea();
    const QRectF turned = turn.mapRect(area);
    const double band = bandRows / key.ratio;
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (double top = turned.top(); top < turned.bottom(); top += band) {
        painter.resetTransform();
        painter.setClipRect(QRectF(turned.left() - 1, top, turned.width() + 2, band));
        painter.setTransform(turn);
        painter.drawImage(area, tile_);
    }
}

QRectF WidgetSlot::paddedTileArea() const { return tileArea().adjusted(-1, -1, 1, 1); }

QRectF WidgetSlot::tileArea() const
{
    // The ground reaches 8 beyond the widget; the minus button and its shadow hang past it.
    const QRectF disc = minusRect().adjusted(-1, -1, 1, 2);
    return bodyRect().adjusted(-8, -8, 8, 8).united(disc);
}

void WidgetSlot::paintTile(QPainter& painter, const TileKey& key)
{
    const double edit = key.edit;
    const bool pending = key.pending;
    const QRectF body = bodyRect();
    if (!pending)
        painter.fillPath(SmoothCorners::path(body.adjusted(-8, -8, 8, 8), 20), QColor::fromRgbF(1, 1, 1, float(0.07 * edit)));
    painter.save();
    painter.setOpacity(pending ? 0.3 : 1.0);
    const QPixmap picture = snapshot();
    painter.drawPixmap(body, picture, QRectF(picture.rect()));
    painter.restore();
    if (pending)
        return;
    const QRectF disc = minusRect();
    // Held down, the button dips like every pressed button of the island.
    painter.translate(disc.center());
    painter.scale(key.minus, key.minus);
    painter.translate(-disc.center());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.45f));
    painter.drawEllipse(disc.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(disc);
    Sign::paint(painter, Glyph::minus, 13, disc, Qt::black);
}
