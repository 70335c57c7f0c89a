#include "Platform/HeifImage.h"

#include "Platform/Linux/Module.h"
#include "Platform/Linux/ModuleEntries.h"

bool HeifImage::handles(const QString& extension)
{
    return extension == QLatin1String("heic") || extension == QLatin1String("heif")
        || extension == QLatin1String("avif");
}

QImage HeifImage::read(const QString& path, int fit)
{
    const auto read = Module::find<ModuleEntry::HeifRead>("heif", "quillmereHeifRead");
    return read ? read(path, fit) : QImage();
}

bool HeifImage::write(const QImage& image, const QString& path, int quality)
{
    const auto write = Module::find<ModuleEntry::HeifWrite>("heif", "quillmereHeifWrite");
    return write && write(image, path, quality);
}
