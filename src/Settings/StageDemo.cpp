#include "Settings/StageDemo.h"

#include <QPainter>

StageDemo::StageDemo(QWidget* canvas) : canvas_(canvas) {}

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
    prepareGeometryChange();
    size_ = size;
    refresh();
    changed();
}

void StageDemo::changed()
{
    picture_.drop();
    update();
}

void StageDemo::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // A frame of motion is drawn as it is, and the picture taken once the motion is over.
    if (moving()) {
        picture_.drop();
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
