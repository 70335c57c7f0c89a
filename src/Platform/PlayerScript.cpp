/*
 * Writes the player scripts as text and reads such text back into a kind and an application
 * identifier. `parse` takes the identifier off the first line with `told`, then compares the whole
 * source with what `poll` writes for it, or looks the rest up in `verbs`. `command` does not check
 * its verb, so one missing from `verbs` gives a script that `parse` refuses.
 */
#include "Platform/PlayerScript.h"

#include <QStringList>

#include <array>
#include <utility>

namespace {

const QString tell = QStringLiteral("tell application id ");
const QString to = QStringLiteral(" to ");

const std::array<std::pair<const char*, PlayerScript::Kind>, 5> verbs{{
    {"playpause", PlayerScript::Kind::playPause},
    {"next track", PlayerScript::Kind::nextTrack},
    {"previous track", PlayerScript::Kind::previousTrack},
    {"get raw data of artwork 1 of current track", PlayerScript::Kind::artworkData},
    {"get artwork url of current track", PlayerScript::Kind::artworkUrl},
}};

QString quoted(const QString& app) { return '"' + app + '"'; }

// The identifier of a `tell application id "…"` start, and what follows it.
std::optional<std::pair<QString, QString>> told(const QString& line)
{
    // The size check leaves room for two quotes, so reading the character right after the prefix
    // stays in range.
    if (!line.startsWith(tell) || line.size() < tell.size() + 2 || line.at(tell.size()) != '"')
        return std::nullopt;
    const qsizetype close = line.indexOf('"', tell.size() + 1);
    if (close < 0)
        return std::nullopt;
    const QString app = line.mid(tell.size() + 1, close - tell.size() - 1);
    if (app.isEmpty())
        return std::nullopt;
    // From `tell application id "a.b" to playpause` this gives `a.b` and ` to playpause`, with the
    // leading space that `to` begins with.
    return std::pair{app, line.mid(close + 1)};
}

} // namespace

QString PlayerScript::poll(const QString& app)
{
    return QStringList{
        tell + quoted(app),
        QStringLiteral("if player state is playing then"),
        QStringLiteral("return (name of current track) & linefeed & (artist of current track) & linefeed & "
                       "(album of current track) & linefeed & ((duration of current track) as text) & "
                       "linefeed & ((player position) as text)"),
        QStringLiteral("end if"),
        QStringLiteral("return \"\""),
        QStringLiteral("end tell"),
    }.join('\n');
}

QString PlayerScript::command(const QString& app, const QString& verb) { return tell + quoted(app) + to + verb; }

std::optional<PlayerScript::Script> PlayerScript::parse(const QString& source)
{
    const QStringList lines = source.split('\n');
    const auto start = told(lines.first());
    if (!start)
        return std::nullopt;
    const QString& app = start->first;
    // The line count and the empty rest are cheap tests; the comparison with a freshly built poll
    // decides, so one differing character refuses the script.
    if (lines.size() == 6 && start->second.isEmpty() && source == poll(app))
        return Script{Kind::poll, app};
    if (lines.size() != 1 || !start->second.startsWith(to))
        return std::nullopt;
    const QString verb = start->second.mid(to.size());
    for (const auto& [text, kind] : verbs)
        if (verb == QLatin1String(text))
            return Script{kind, app};
    return std::nullopt;
}
