#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The last cover downloaded, kept by its address between runs of the adapter: a snapshot is a
// run of its own, and a player's remote cover would otherwise be downloaded again at every one.
// One cover at most, in the user's cache folder, replaced whole.
namespace CoverCache {

// The file: "Quillmere/nowplaying-cover" in the user's cache folder.
QString path();
// The cover kept for `address`; nothing when another address's is kept, or none.
std::optional<QByteArray> read(const QString& address);
// Keeps `cover` for `address` in place of the last one; a failure only loses the saving.
void write(const QString& address, const QByteArray& cover);

} // namespace CoverCache
