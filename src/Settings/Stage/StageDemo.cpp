/*
 * Decides at each paint whether the demonstration is drawn live or shown from its kept picture. A
 * new beat or stage size first lets refresh take its targets, then calls changed, which makes the
 * picture stale and asks for a repaint.
 */
#include "Settings/Stage/StageDemo.h"

#include "Motion/Ticker.h"

#include <QPainter>

#include <limits>

StageDemo::StageDemo(QWidget* canvas)
    : canvas_(canvas), motion_(std::make_unique<QWidget>(canvas, Qt::Window))
{
    motion_->hide();
}

Ticker& StageDemo::ticker() const { return Ticker::of(motion_.get()); }

double StageDemo::moved(double, double) const { return std::numeric_limits<double>::infinity(); }

void StageDemo::setTick(int tick)
{
    tick_ = tick;
    refresh();
    changed();
}

void StageDemo::setStageSize(QSizeF size)
{
    if (size == size_)
        return;
    // Must come before size_ changes, since boundingRect reads it and the scene still needs the
    // old bounds.
    prepareGeometryChange();
    size_ = size;
    refresh();
    changed();
}

void StageDemo::changed()
{
    picture_.renew();
    update();
}

void StageDemo::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // A frame of motion is drawn as it is, and the picture taken once the motion is over.
    if (moving()) {
        // Keeps the picture stale throughout the motion, so the first paint at rest cannot show
        // the state from before it.
        picture_.renew();
        ++draws_;
        draw(*painter);
        return;
    }
    const QPainter::RenderHints hints = painter->renderHints();
    picture_.paint(*painter, QPointF(), size_, [&](QPainter& into) {
        into.setRenderHints(hints);
        ++draws_;
        draw(into);
    });
}

QVariant StageDemo::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemVisibleHasChanged && !value.toBool())
        picture_.drop();
    return QGraphicsObject::itemChange(change, value);
}
