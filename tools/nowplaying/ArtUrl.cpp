#include "ArtUrl.h"

#include <QFile>
#include <QUrl>

#include <algorithm>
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
    const QStringView header = QStringView(url).mid(5, comma - 5);
    const QStringView body = QStringView(url).mid(comma + 1);
    QByteArray bytes;
    if (header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)) {
        if (body.size() / 4 * 3 > limit + 3)
            return std::nullopt;
        auto decoded = QByteArray::fromBase64Encoding(body.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        bytes = *decoded;
    } else {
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
    const auto little32 = [head](qsizetype at) {
        return head.size() < at + 4 ? 0u
                                    : quint32(quint8(head[at])) | quint32(quint8(head[at + 1])) << 8
                   | quint32(quint8(head[at + 2])) << 16 | quint32(quint8(head[at + 3])) << 24;
    };
    if (head.startsWith("\x89PNG\r\n\x1a\n") || head.startsWith("\xff\xd8\xff") || head.startsWith("GIF87a")
        || head.startsWith("GIF89a") || head.startsWith(QByteArrayView("II*\0", 4))
        || head.startsWith(QByteArrayView("MM\0*", 4)))
        return true;
    if (head.startsWith("RIFF"))
        return head.size() >= 12 && head.sliced(8, 4) == "WEBP";
    // "BM" alone starts plenty of text; the size of the header that follows is one of a few.
    if (head.startsWith("BM")) {
        constexpr quint32 headerSizes[] = {12, 16, 40, 52, 56, 64, 108, 124};
        return std::ranges::find(headerSizes, little32(14)) != std::end(headerSizes);
    }
    return false;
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
