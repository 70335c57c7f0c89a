#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The bytes of a cover at an address a player gave: an http or https download that ends within
// `timeoutSeconds` as a whole and stays within `cap` bytes, or a "file:" address naming a regular
// file of at most `cap` bytes that starts as an image does. Any other address, a larger body, a
// slow server or an error gives nothing. Blocks while it downloads: never call it on the main
// thread.
namespace CoverFetch {

constexpr qint64 largestCover = 4 * 1024 * 1024;
constexpr double timeoutSeconds = 10;

std::optional<QByteArray> load(const QString& address, qint64 cap = largestCover, double timeout = timeoutSeconds);

// Whether `head`, the first bytes of a file, start an image: PNG, JPEG, GIF, WebP, BMP or TIFF.
bool isImage(const QByteArray& head);

} // namespace CoverFetch
