/*
 * Loads a cover's bytes from a file or web address, or gives nothing. Local files are checked here
 * for size and leading bytes; web addresses go to the network module's function when it is found.
 */
#include "Platform/CoverFetch.h"

#include "Platform/Linux/Module.h"
#include "Platform/Linux/ModuleEntries.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

std::optional<QByteArray> readFile(const QUrl& url, qint64 cap)
{
    const QFileInfo info(url.toLocalFile());
    // A device or a pipe would never end; only a regular file of a cover's size is read.
    if (!info.isFile() || info.size() > cap)
        return std::nullopt;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte beyond the cap shows a file that grew after the size check: with a cap of 100, 101
    // bytes come back and are refused.
    const QByteArray bytes = file.read(cap + 1);
    if (bytes.size() > cap || !CoverFetch::isImage(bytes.left(16)))
        return std::nullopt;
    return bytes;
}

} // namespace

bool CoverFetch::isImage(const QByteArray& head)
{
    // WEBP needs 12 bytes of head, and the TIFF marks hold a NUL, so their length is given.
    return head.startsWith("\x89PNG\r\n\x1a\n") || head.startsWith("\xff\xd8\xff") || head.startsWith("GIF8")
        || (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP") || head.startsWith("BM")
        || head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4));
}

std::optional<QByteArray> CoverFetch::load(const QString& address, qint64 cap, double timeout)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file"))
        return readFile(url, cap);
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        if (const auto download = Module::find<ModuleEntry::Download>("network", "quillmereDownload"))
            return download(url, cap, timeout);
    return std::nullopt;
}
