/*
 * Writes the current player's payload to the output as lines, in full or as a difference. Watcher
 * changes and arriving covers go through `schedule`, whose single-shot timer ends in `publish`;
 * the watcher's `ready` calls `publish` directly. `publish` compares with `player_` and
 * `payload_`, which must match the last line written. The watcher, the fetcher and the output are
 * held by reference and must outlive this object.
 */
#include "NowPlayingStream.h"

#include "ArtworkFetcher.h"
#include "MprisPlayer.h"
#include "MprisWatcher.h"
#include "Payload.h"
#include "PayloadDiff.h"
#include "StreamMessage.h"

#include <QIODevice>

NowPlayingStream::NowPlayingStream(MprisWatcher& watcher, ArtworkFetcher& artwork, int debounceMillis,
                                   QIODevice& output, QObject* parent)
    : QObject(parent), watcher_(watcher), artwork_(artwork), output_(output)
{
    debounce_.setSingleShot(true);
    debounce_.setInterval(debounceMillis);
    connect(&debounce_, &QTimer::timeout, this, &NowPlayingStream::publish);
    connect(&watcher_, &MprisWatcher::ready, this, &NowPlayingStream::publish);
    connect(&watcher_, &MprisWatcher::changed, this, &NowPlayingStream::schedule);
    connect(&artwork_, &ArtworkFetcher::arrived, this, &NowPlayingStream::schedule);
}

void NowPlayingStream::schedule()
{
    // The first change of a burst opens the window; later ones ride along.
    if (started_ && !debounce_.isActive())
        debounce_.start();
}

void NowPlayingStream::publish()
{
    MprisPlayer* player = watcher_.current();
    if (!player) {
        // The empty line goes out once when the player vanishes, or as the very first line;
        // further changes without a player write nothing.
        if (!started_ || !player_.isEmpty())
            write(StreamMessage::line(false, std::nullopt));
        started_ = true;
        player_.clear();
        payload_ = {};
        return;
    }
    PlayerState state = player->state();
    state.artwork = artwork_.cover(player->artUrl());
    QJsonObject payload = Payload::build(state);
    if (!started_ || player->name() != player_) {
        write(StreamMessage::line(false, payload));
    } else {
        // This must come before the comparison, or the advancing position would make every publish
        // a change.
        PayloadDiff::keepTimeline(payload_, payload, timelineToleranceMicros);
        const QJsonObject changes = PayloadDiff::between(payload_, payload);
        if (changes.isEmpty())
            return;
        write(StreamMessage::line(true, changes));
    }
    started_ = true;
    player_ = player->name();
    // After `keepTimeline` this still holds the timeline last reported, so small deviations are
    // measured from that one and cannot add up unnoticed.
    payload_ = payload;
}

void NowPlayingStream::write(const QByteArray& line)
{
    output_.write(line);
}
