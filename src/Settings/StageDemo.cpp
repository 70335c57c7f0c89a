#include "Settings/StageDemo.h"

StageDemo::StageDemo(QWidget* canvas) : canvas_(canvas) {}

void StageDemo::setTick(int tick)
{
    tick_ = tick;
    refresh();
    update();
}

void StageDemo::setStageSize(QSizeF size)
{
    if (size == size_)
        return;
    prepareGeometryChange();
    size_ = size;
    refresh();
}
