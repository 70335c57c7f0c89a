#pragma once

#include <QString>

#include <optional>

// The scripts the side channel sends to a player, written and read back. Only these exact
// shapes exist: anything else is no script.
namespace PlayerScript {

enum class Kind { poll, playPause, nextTrack, previousTrack, artworkData, artworkUrl };

struct Script {
    Kind kind;
    QString app;
    bool operator==(const Script&) const = default;
};

// The six-line poll: the current track's title, artist, album, duration and position, one a
// line, while the player plays; an empty text otherwise.
QString poll(const QString& app);
// "tell application id "<app>" to <verb>".
QString command(const QString& app, const QString& verb);

// The script `source` is, if it is one of the shapes above.
std::optional<Script> parse(const QString& source);

} // namespace PlayerScript
