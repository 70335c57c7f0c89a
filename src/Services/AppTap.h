#pragma once

#include "Platform/SoundServer.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

// One turned-down application: its volume before any change (`original`) and the volume each of
// its streams had. The gain is a level on the server's own scale, the one pactl and the desktop's
// mixers print (0.3 is "30%"): the application's loudest stream plays at it, the others in
// proportion as they were, each keeping its balance. It lives while the application is turned
// down, across its streams ending and new ones starting.
class AppTap {
public:
    // Records the streams `objects` and turns them down to `gain`. When `base` is given every
    // stream counts as having been at that volume (what a tap that ended without restoring left
    // behind). Nothing, with `failure` set, when the server has none of the streams.
    static std::unique_ptr<AppTap> make(SoundServer& server, const QList<quint32>& objects, float gain,
                                        const std::optional<ChannelVolumes>& base = std::nullopt);
    // "tap " and the error of the last creation that failed; never cleared.
    static QString failure;
    // A level at or above this is the application's own volume: no tap.
    static constexpr double full = 0.995;
    // The server's error for a stream that does not exist.
    static constexpr int noSuchStream = 5;

    AppTap(const AppTap&) = delete;
    AppTap& operator=(const AppTap&) = delete;

    float gain() const { return gain_; }
    void setGain(float gain);
    // The application's streams are now `objects` (none, while it plays nothing): one that is
    // gone is forgotten, a new one counts as having been at the original volume (the server
    // hands an application's next stream the volume it last had, ours), and every stream is set
    // from its recorded volume, so the gain never compounds.
    void follow(const QList<quint32>& objects);
    // Takes the volumes set elsewhere (pactl, another mixer) on the application's streams since
    // the tap last wrote them, told from the tap's own writes coming back by the volumes each
    // stream was given. The level the last such stream's volume stands for (its share of the
    // loudest, as the tap plays them) becomes the tap's gain, and the other streams follow; at
    // full level or above, the stream's volume is what it and the application's next stream get
    // back. The new level, when something was set elsewhere.
    std::optional<double> takeChanges();
    const ChannelVolumes& original() const { return original_; }
    // What gives the application its volume back: each stream's recorded volume, and as what
    // the server remembers for the application's next stream under each key, the volume the
    // first stream under that key was recorded at.
    VolumeWrites restoring() const;

    // `volume` for a stream of `channels` channels: as it is when the counts agree, else its
    // first channel on every one.
    static ChannelVolumes fitted(const ChannelVolumes& volume, qsizetype channels);

private:
    AppTap(SoundServer& server, float gain) : server_(server), gain_(gain) {}
    // Records the new streams among `objects`, each at its own volume when `own`, else at the
    // original, and forgets the ones that are gone.
    void record(const QList<quint32>& objects, bool own);
    // The loudest recorded volume's level.
    double peak() const;
    // Sets every stream from its recorded volume, but those in `left`.
    void apply(const QSet<quint32>& left = {});

    SoundServer& server_;
    float gain_;
    QMap<quint32, ChannelVolumes> recorded_;
    // The volumes each stream counts as having from the tap: the one it came with and those
    // written since, oldest first, until the server shows a later one.
    QMap<quint32, QList<ChannelVolumes>> ours_;
    ChannelVolumes original_;
    // The keys the server remembered the application's streams under, with the volume to give
    // back under each.
    QMap<QString, ChannelVolumes> groups_;
};
