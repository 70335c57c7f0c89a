#include "Motion/TransitionLayer.h"

#include "Motion/Motion.h"
#include "Motion/Transaction.h"

#include <QHash>
#include <QPainter>

namespace {

// The layer playing over each widget, filed by the widget: looking through the parent's
// children for it made a play cost as much as the parent has children, and emptying a row of
// a thousand tiles a million steps. Never destroyed: layers may go after the program's statics.
QHash<const QWidget*, TransitionLayer*>& playing()
{
    static auto* layers = new QHash<const QWidget*, TransitionLayer*>;
    return *layers;
}

} // namespace

void Transition::insert(QWidget* widget) const { TransitionLayer::play(widget, insertion, true); }

void Transition::remove(QWidget* widget) const { TransitionLayer::play(widget, removal, false); }

TransitionLayer* TransitionLayer::over(const QWidget* target)
{
    TransitionLayer* layer = playing().value(target);
    // A layer whose target has gone is filed under an address a new widget may have taken.
    return layer && layer->target_ == target ? layer : nullptr;
}

void TransitionLayer::dropLayers(QWidget* target) { delete over(target); }

void TransitionLayer::settle(QWidget* target, bool shown)
{
    dropLayers(target);
    target->setVisible(shown);
}

void TransitionLayer::fade(QWidget* target, bool shown, const BlurFade& look)
{
    const auto& curve = Transaction::current();
    if (!curve || !target->parentWidget()->isVisible()) {
        target->setVisible(shown);
        return;
    }
    play(target, {look, *curve}, shown);
}

void TransitionLayer::play(QWidget* target, const Transition::Move& move, bool inserting)
{
    QWidget* parent = target->parentWidget();
    if (!parent || Motion::animationsOff()) {
        settle(target, inserting);
        return;
    }
    dropLayers(target);
    // A widget that comes in late from transparent shows nothing until then: its picture is
    // taken when it starts to move, in a later turn than the change that brought it, and
    // nothing is repainted before.
    const bool late = inserting && move.curve.delay() > 0 && move.look.opacity <= 0;
    auto* layer = new TransitionLayer(target, late ? QImage() : picture(target), move.look, inserting);
    target->hide();
    if (!late)
        layer->appear();
    layer->progress_.set(1.0, move.curve);
}

void TransitionLayer::dismiss(QWidget* target, const Transition::Move& move)
{
    play(target, move, false);
    if (TransitionLayer* layer = over(target))
        connect(layer, &QObject::destroyed, target, &QObject::deleteLater);
    else
        target->deleteLater();
}

QImage TransitionLayer::picture(QWidget* widget)
{
    const double ratio = widget->devicePixelRatioF();
    QImage image((QSizeF(widget->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    // The whole widget: a mask that cuts it to where it stands now is applied to the layer.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::IgnoreMask);
    return image;
}

TransitionLayer::TransitionLayer(QWidget* target, QImage picture, BlurFade look, bool inserting)
    : QWidget(target->parentWidget()), target_(target), filedAs_(target), picture_{std::move(picture), {}, {}, {}},
      look_(look), inserting_(inserting)
{
    playing().insert(filedAs_, this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(target->geometry());
    // The picture gives way to the widget once what is left of the move does not show.
    progress_.setTolerance(look_.unseenShare(size(), target->devicePixelRatioF()));
    progress_.onChange([this] {
        if (!progress_.moving())
            ended();
        else if (picture_.picture.isNull() && progress_.value() > 0)
            begin();
    });
}

TransitionLayer::~TransitionLayer()
{
    const auto filed = playing().constFind(filedAs_);
    if (filed != playing().cend() && *filed == this)
        playing().erase(filed);
}

void TransitionLayer::paintEvent(QPaintEvent*)
{
    const double progress = progress_.value();
    BlurFade look = inserting_ ? BlurFade::mix(look_, BlurFade::identity(), progress)
                               : BlurFade::mix(BlurFade::identity(), look_, progress);
    look.anchor = look_.anchor;
    QPainter painter(this);
    look.draw(painter, rect(), picture_);
}

void TransitionLayer::begin()
{
    if (!target_)
        return;
    setGeometry(target_->geometry());
    picture_ = {picture(target_), {}, {}, {}};
    appear();
}

void TransitionLayer::appear()
{
    // Stacking repaints the place in the parent, shown or not: a layer still waiting is not
    // stacked yet.
    stackUnder(target_);
    show();
}

void TransitionLayer::ended()
{
    if (done_)
        return;
    done_ = true;
    if (inserting_ && target_)
        target_->show();
    hide();
    deleteLater();
}
