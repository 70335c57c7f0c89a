#include "CoverCache.h"

#include "ArtUrl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// The file holds the address, a line feed, then the cover.
constexpr qsizetype longestAddress = 64 * 1024;

} // namespace

QString CoverCache::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/Quillmere/nowplaying-cover");
}

std::optional<QByteArray> CoverCache::read(const QString& address)
{
    const QByteArray key = address.toUtf8() + '\n';
    QFile file(path());
    // Only a regular file of a cover's size: whatever else sits there is not read.
    if (key.size() > longestAddress || !QFileInfo(file).isFile() || file.size() > key.size() + ArtUrl::largestCover
        || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (file.read(key.size()) != key)
        return std::nullopt;
    const QByteArray cover = file.read(ArtUrl::largestCover + 1);
    if (cover.isEmpty() || cover.size() > ArtUrl::largestCover)
        return std::nullopt;
    return cover;
}

void CoverCache::write(const QString& address, const QByteArray& cover)
{
    const QByteArray key = address.toUtf8() + '\n';
    if (cover.isEmpty() || cover.size() > ArtUrl::largestCover || key.size() > longestAddress)
        return;
    const QString file = path();
    QDir().mkpath(QFileInfo(file).path());
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly) && out.write(key) == key.size() && out.write(cover) == cover.size())
        out.commit();
}
