#include "Sections/Home/WidgetSlot.h"

#include "Island/NotchRoot.h"
#include "Island/NotchState.h"
#include "Kit/Sign.h"
#include "Kit/SmoothCorners.h"
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Model/HomeLayout.h"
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
    body_->setGeometry(bodyRect().toAlignedRect());
    resize(int(HomeLayout::widgetWidth(widget)) + 2 * margin, int(HomeLayout::widgetHeight) + 2 * margin);
    base_.onChange([this] { place(); });
    shift_.onChange([this] { place(); });
    tilt_.onChange([this] {
        if (!tilt_.moving() && editing_ && !lifted())
            QMetaObject::invokeMethod(this, [this] { wiggle(); }, Qt::QueuedConnection);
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

QPixmap WidgetSlot::snapshot()
{
    if (snapshot_.isNull())
        snapshot_ = body_->grab();
    return snapshot_;
}

void WidgetSlot::sync()
{
    const bool editing = state_.editing();
    if (editing != editing_) {
        editing_ = editing;
        edit_.set(editing ? 1.0 : 0.0);
        snapshot_ = QPixmap();
        // The widget's own controls take no pointer in edit mode; the tile draws its picture.
        body_->setVisible(!editing);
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

void WidgetSlot::wiggle()
{
    if (!editing_ || lifted())
        return;
    if (tilt_.moving())
        return;
    // Each swing ends by starting the next one the other way.
    tilt_.set(tilt_.target() < 0 ? tilt : -tilt, Curve::easeInOut(0.15));
    snapshot_ = QPixmap();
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
    const double edit = std::clamp(edit_.value(), 0.0, 1.0);
    const bool isLifted = lifted();
    const bool isPending = pending();
    if (edit <= 0.001 && !editing_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF body = bodyRect();
    painter.translate(body.center());
    painter.rotate(tilt_.value());
    painter.translate(-body.center());
    const QRectF tile = body.adjusted(-8, -8, 8, 8);
    if (!isLifted && !isPending)
        painter.fillPath(SmoothCorners::path(tile, 20), QColor::fromRgbF(1, 1, 1, float(0.07 * edit)));
    if (!editing_)
        return;
    if (!isLifted) {
        painter.save();
        painter.setOpacity(isPending ? 0.3 : 1.0);
        painter.drawPixmap(body, snapshot(), QRectF(snapshot().rect()));
        painter.restore();
    }
    if (isLifted || isPending)
        return;
    const QRectF disc = minusRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.45f));
    painter.drawEllipse(disc.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(disc);
    Sign::paint(painter, Glyph::minus, 13, disc, Qt::black);
}
