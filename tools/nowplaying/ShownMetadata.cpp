/*
 * Builds a new map from a few known metadata entries, so whatever else a player sends is not
 * carried on. Over-long title, album and artist text is shortened, but an over-long length,
 * address or track id is left out whole, because part of one would be wrong rather than merely
 * short.
 */
#include "ShownMetadata.h"

#include "ArtUrl.h"
#include "ShownText.h"

namespace {

constexpr qsizetype longest = qsizetype(ShownText::longest);
// A "data:" address of the largest cover taken (percent-encoded, its longest form), with room
// for its head.
constexpr qsizetype longestAddress = ArtUrl::largestCover * 3 + 1024;
constexpr qsizetype longestTrackId = 1024;
constexpr qsizetype longestNumber = 64;

bool isText(const QVariant& value) { return value.typeId() == QMetaType::QString; }

// The names while, joined, they fit the longest text; the last one cut to the room left.
QStringList artists(const QStringList& names)
{
    // Each kept name also uses up two units for a separator. With a limit of 500, a first name of
    // 300 leaves 198 for the second.
    QStringList kept;
    qsizetype used = 0;
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        if (used >= longest)
            break;
        kept << ShownMetadata::cut(name, longest - used);
        used += kept.last().size() + 2;
    }
    return kept;
}

} // namespace

QString ShownMetadata::cut(const QString& text, qsizetype most)
{
    if (text.size() <= most)
        return text;
    QString kept = text.left(most);
    // A cut between the two halves of a pair leaves a lone high surrogate at the end, so the
    // result can be one unit shorter than `most`.
    if (!kept.isEmpty() && kept.back().isHighSurrogate())
        kept.chop(1);
    return kept;
}

QVariantMap ShownMetadata::from(const QVariantMap& metadata)
{
    QVariantMap shown;
    for (const char* key : {"xesam:title", "xesam:album"}) {
        const QVariant value = metadata.value(QLatin1String(key));
        if (value.isValid())
            shown.insert(QLatin1String(key), isText(value) ? QVariant(cut(value.toString(), longest)) : value);
    }
    const QVariant artist = metadata.value(QStringLiteral("xesam:artist"));
    if (isText(artist))
        shown.insert(QStringLiteral("xesam:artist"), cut(artist.toString(), longest));
    else if (artist.typeId() == QMetaType::QStringList)
        shown.insert(QStringLiteral("xesam:artist"), artists(artist.toStringList()));
    const std::pair<const char*, qsizetype> bounded[] = {
        {"mpris:length", longestNumber}, {"mpris:artUrl", longestAddress}, {"mpris:trackid", longestTrackId}};
    for (const auto& [key, most] : bounded) {
        const QVariant value = metadata.value(QLatin1String(key));
        // The size limit applies to strings; a value of another type, such as an integer length,
        // is kept as it is.
        if (value.isValid() && (!isText(value) || value.toString().size() <= most))
            shown.insert(QLatin1String(key), value);
    }
    return shown;
}
