#include "ArtUrl.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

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

std::optional<QByteArray> ArtUrl::readFile(const QString& url, qsizetype limit)
{
    const QUrl address(url);
    if (!address.isLocalFile())
        return std::nullopt;
    const QFileInfo info(address.toLocalFile());
    if (!info.isFile() || info.size() == 0 || info.size() > limit)
        return std::nullopt;
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The file may have grown since it was measured.
    const QByteArray bytes = file.read(limit + 1);
    if (bytes.isEmpty() || bytes.size() > limit)
        return std::nullopt;
    return bytes;
}
