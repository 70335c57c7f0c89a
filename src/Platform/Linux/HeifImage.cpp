/*
 * Handles HEIC, HEIF and AVIF pictures through entries looked up in the heif module, so a module
 * that isn't found shows as a null image, empty bytes or false.
 */
#include "Platform/HeifImage.h"

#include "Platform/Linux/Module.h"
#include "Platform/Linux/ModuleEntries.h"
#include "Platform/WholeFile.h"

// The comparison is exact: the extension must come in lower case and without its dot.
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

QByteArray HeifImage::encode(const QImage& image, int quality)
{
    const auto encode = Module::find<ModuleEntry::HeifEncode>("heif", "quillmereHeifEncode");
    return encode ? encode(image, quality) : QByteArray();
}

bool HeifImage::write(const QImage& image, const QString& path, int quality)
{
    // Encoded in memory first, so a failed encoding never touches `path`.
    const QByteArray bytes = encode(image, quality);
    return !bytes.isEmpty() && WholeFile::write(path, bytes);
}
