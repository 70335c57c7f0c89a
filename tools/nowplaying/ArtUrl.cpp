/*
 * Sorts a cover address by its scheme and turns the two local kinds into bytes, each within a byte
 * limit. A data address is decoded from the string itself; a file address is opened, checked
 * through its descriptor and read on only when its first bytes look like an image. Every refusal
 * is the same empty optional, so a caller cannot tell a missing file from one that is too large.
 */
#include "ArtUrl.h"

#include "ImageHead.h"

#include <QFile>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ArtUrl::Kind ArtUrl::kindOf(const QString& url)
{
    const auto scheme = [&url](const char* prefix) {
        return url.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
    };
    if (scheme("file:"))
        return Kind::File;
    if (scheme("data:"))
        return Kind::Data;
    if (scheme("http:") || scheme("https:"))
        return Kind::Remote;
    return Kind::Ignored;
}

std::optional<QByteArray> ArtUrl::decodeData(const QString& url, qsizetype limit)
{
    if (kindOf(url) != Kind::Data)
        return std::nullopt;
    const qsizetype comma = url.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    // The 5 skips "data:". In "data:image/png;base64,AAAA" the comma is at 21, so the header is
    // the 16 characters "image/png;base64".
    const QStringView header = QStringView(url).mid(5, comma - 5);
    const QStringView body = QStringView(url).mid(comma + 1);
    QByteArray bytes;
    if (header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)) {
        // Four characters carry three bytes, so an oversized body is refused before it is decoded.
        // The slack of 3 allows for padding: with a limit of 4, eight characters count as 6 yet
        // may hold only 4 bytes. The exact check comes after decoding.
        if (body.size() / 4 * 3 > limit + 3)
            return std::nullopt;
        auto decoded = QByteArray::fromBase64Encoding(body.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        bytes = *decoded;
    } else {
        // A byte takes at most three characters ("%41"), so a body this long must decode to more
        // than the limit.
        if (body.size() / 3 > limit)
            return std::nullopt;
        bytes = QByteArray::fromPercentEncoding(body.toUtf8());
    }
    if (bytes.isEmpty() || bytes.size() > limit)
        return std::nullopt;
    return bytes;
}

bool ArtUrl::isImage(QByteArrayView head)
{
    return ImageHead::isImage(std::string_view(head.data(), std::size_t(head.size())));
}

std::optional<QByteArray> ArtUrl::readFile(const QString& url, qsizetype limit)
{
    const QUrl address(url);
    if (!address.isLocalFile())
        return std::nullopt;
    // Opened without waiting and judged by the open descriptor: a pipe put where the file was
    // would otherwise hold the open until some writer came.
    const int fd = ::open(QFile::encodeName(address.toLocalFile()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    // Once this succeeds the QFile owns the descriptor, and the later returns close it by
    // themselves.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0 || status.st_size > limit)
        return std::nullopt;
    // The first bytes decide before any more is read.
    QByteArray bytes = file.read(qMin<qsizetype>(32, limit));
    if (!isImage(bytes))
        return std::nullopt;
    // One byte past the cap shows a file that has grown since it was measured.
    bytes += file.read(limit + 1 - bytes.size());
    if (bytes.size() > limit)
        return std::nullopt;
    return bytes;
}
