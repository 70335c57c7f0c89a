#pragma once

#include <QString>
#include <QVariantMap>

// A player's metadata cut, as it is read, to what the adapter uses: the title, album and artists
// within ShownText::longest, the length, and the cover address and track id while they are of a
// usable size. The rest (lyrics, comments, ...) is left out, so a player that sends megabytes
// leaves no more than that behind.
namespace ShownMetadata {

QVariantMap from(const QVariantMap& metadata);

// At most `most` UTF-16 code units of `text`, never half of a surrogate pair.
QString cut(const QString& text, qsizetype most);

} // namespace ShownMetadata
