/*
 * Builds the JSON object for one player's state, leaving out text that is empty and numbers that
 * are missing or unusable. `build` reads the metadata through small helpers that check the type of
 * a value before using it, so a malformed entry costs only its own key. Only "playing" is written
 * unconditionally.
 */
#include "Payload.h"

#include "PlayerIds.h"

#include <cmath>

namespace {

QString text(const QVariantMap& metadata, const char* key)
{
    const QVariant value = metadata.value(QLatin1String(key));
    // No conversion from other types: a number given as title counts as no title. A missing key
    // yields an invalid variant and ends up the same.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

std::optional<qint64> lengthMicros(const QVariant& value)
{
    bool ok = false;
    const double length = value.toDouble(&ok);
    // The upper bound lies just below 2^53, so whole microseconds are exact in a double and the
    // cast cannot overflow.
    if (!ok || !std::isfinite(length) || length <= 0 || length > 9.0e15)
        return std::nullopt;
    return qint64(length);
}

} // namespace

QString Payload::artistText(const QVariant& artist)
{
    if (artist.typeId() == QMetaType::QString)
        return artist.toString();
    if (artist.typeId() != QMetaType::QStringList && artist.typeId() != QMetaType::QVariantList)
        return {};
    QStringList names;
    for (const QVariant& name : artist.toList()) {
        // Empty names are skipped so that no stray separator appears: "A", "", "B" gives "A, B".
        if (name.typeId() == QMetaType::QString && !name.toString().isEmpty())
            names << name.toString();
    }
    return names.join(QStringLiteral(", "));
}

QJsonObject Payload::build(const PlayerState& state)
{
    QJsonObject payload;
    const auto putText = [&payload](const char* key, const QString& value) {
        if (!value.isEmpty())
            payload.insert(QLatin1String(key), value);
    };
    putText("title", text(state.metadata, "xesam:title"));
    putText("artist", artistText(state.metadata.value(QStringLiteral("xesam:artist"))));
    putText("album", text(state.metadata, "xesam:album"));
    putText("bundleIdentifier", PlayerIds::bundleIdentifier(state.desktopEntry, state.busName));
    if (const auto length = lengthMicros(state.metadata.value(QStringLiteral("mpris:length"))))
        payload.insert(QStringLiteral("durationMicros"), *length);
    if (state.positionMicros) {
        // Position and timestamp go in together, since one means nothing without the other. A
        // negative position is reported as 0.
        payload.insert(QStringLiteral("elapsedTimeMicros"), qMax<qint64>(0, *state.positionMicros));
        payload.insert(QStringLiteral("timestampEpochMicros"), state.readAtEpochMicros);
    }
    // JSON has no form for infinity or NaN.
    if (state.rate && std::isfinite(*state.rate))
        payload.insert(QStringLiteral("playbackRate"), *state.rate);
    payload.insert(QStringLiteral("playing"), state.playbackStatus == u"Playing");
    if (!state.artwork.isEmpty())
        payload.insert(QStringLiteral("artworkData"), QString::fromLatin1(state.artwork.toBase64()));
    return payload;
}
