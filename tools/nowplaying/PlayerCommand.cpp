/*
 * Turns a parsed command into one call or property change on the given player. `run` sends fixed
 * codes through `methodFor`, and seeks by absolute position when `trackPath` finds a usable track
 * id, else by an offset from the position just read.
 */
#include "PlayerCommand.h"

#include "MprisPlayer.h"
#include "MprisValue.h"

#include <QDBusObjectPath>

QString PlayerCommand::methodFor(int sendCode)
{
    switch (sendCode) {
    case 2:
        return QStringLiteral("PlayPause");
    case 4:
        return QStringLiteral("Next");
    case 5:
        return QStringLiteral("Previous");
    default:
        return {};
    }
}

std::optional<QString> PlayerCommand::trackPath(const QVariantMap& metadata)
{
    const QString path = metadata.value(QStringLiteral("mpris:trackid")).toString();
    // The MPRIS rules reserve this path for "no track"; the player would ignore a seek in it.
    if (!MprisValue::isObjectPath(path) || path == u"/org/mpris/MediaPlayer2/TrackList/NoTrack")
        return std::nullopt;
    return path;
}

bool PlayerCommand::run(const Invocation& invocation, MprisPlayer& player)
{
    if (invocation.kind == Invocation::Kind::Send) {
        if (invocation.sendCode == 6) {
            const std::optional<bool> shuffle = player.shuffle();
            // Shuffle is toggled from its present value; when that is unknown, nothing is set and
            // the command fails.
            return shuffle && player.setShuffle(!*shuffle);
        }
        return player.call(methodFor(invocation.sendCode));
    }
    // The path is wrapped as an object path because a plain string would be sent with a different
    // D-Bus type.
    if (const auto track = trackPath(player.metadata()))
        return player.call(QStringLiteral("SetPosition"),
                           {QVariant::fromValue(QDBusObjectPath(*track)), QVariant::fromValue(invocation.positionMicros)});
    // Without a track id only a relative jump is possible.
    const std::optional<qint64> position = player.position();
    if (!position)
        return false;
    // The offset is signed: a target of 60000000 at position 90000000 gives -30000000.
    return player.call(QStringLiteral("Seek"), {QVariant::fromValue(invocation.positionMicros - *position)});
}
