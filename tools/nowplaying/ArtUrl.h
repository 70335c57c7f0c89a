#pragma once

#include "CoverLimit.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The cover address a player gives in "mpris:artUrl" and the two kinds read without a network.
namespace ArtUrl {

enum class Kind { Ignored, File, Data, Remote };

constexpr qsizetype largestCover = qsizetype(CoverLimit::largest);

Kind kindOf(const QString& url);

// The bytes of a "data:" address (Base64 or percent-encoded); nothing when it is malformed,
// empty or larger than `limit`.
std::optional<QByteArray> decodeData(const QString& url, qsizetype limit = largestCover);

// Whether `head`, the first bytes of a file, start an image: PNG, JPEG, GIF, WebP, BMP or TIFF.
bool isImage(QByteArrayView head);

// The bytes of a "file:" address; nothing unless it names a regular file of at most `limit`
// bytes (a device or a pipe would never end) that starts as an image does, so that a player
// cannot have any other file of the user's read out.
std::optional<QByteArray> readFile(const QString& url, qsizetype limit = largestCover);

} // namespace ArtUrl
