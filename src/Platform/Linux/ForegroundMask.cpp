#include "Platform/ForegroundMask.h"

#include "Platform/Linux/Module.h"

QImage ForegroundMask::of(const QImage& image)
{
    const auto mask = Module::find<QImage(const QImage&)>("cutout", "quillmereForegroundMask");
    return mask ? mask(image) : QImage();
}
