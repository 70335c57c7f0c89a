/*
 * Gets an image's mask from the cutout module, or a null image when its entry isn't found.
 */
#include "Platform/ForegroundMask.h"

#include "Platform/Linux/Module.h"
#include "Platform/Linux/ModuleEntries.h"

QImage ForegroundMask::of(const QImage& image)
{
    const auto mask = Module::find<ModuleEntry::Mask>("cutout", "quillmereForegroundMask");
    return mask ? mask(image) : QImage();
}
