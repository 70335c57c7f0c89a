#include "Platform/CurrentFolderUrl.h"

#include <QFile>

#include <algorithm>

std::optional<QString> currentFolderFromOsc7(const QByteArray& payload, const QString& localHost)
{
    static const QByteArray prefix = "7;file://";
    if (!payload.startsWith(prefix))
        return std::nullopt;
    const QByteArray rest = payload.mid(prefix.size());
    const qsizetype slash = rest.indexOf('/');
    if (slash < 0)
        return std::nullopt;
    const QString host = QString::fromUtf8(rest.left(slash));
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0
        && host.compare(localHost, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // Decoded as bytes first: a file name need not be valid UTF-8.
    const QByteArray path = QByteArray::fromPercentEncoding(rest.mid(slash));
    // Checked after decoding, so that an escaped %0A is caught too. Without the cast, bytes from
    // 0x80 up could be negative and count as control characters.
    const bool control = std::any_of(path.begin(), path.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    if (control)
        return std::nullopt;
    return QFile::decodeName(path);
}
