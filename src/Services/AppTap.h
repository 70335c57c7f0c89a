#pragma once

#include "Platform/SoundServer.h"

#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

// One application's volume: the volumes of its streams are recorded once and set to the
// recorded volume times the gain; stopping writes the recorded volumes back. A gain is linear
// (it multiplies samples), as the server multiplies software volumes.
class AppTap {
public:
    // Records the streams `objects` and turns them down to `gain`. When `base` is given every
    // stream counts as having been at that volume (what a tap that ended without restoring left
    // behind). Nothing, with `failure` set, when the server has none of the streams.
    static std::unique_ptr<AppTap> make(SoundServer& server, const QList<quint32>& objects, float gain,
                                        const std::optional<ChannelVolumes>& base = std::nullopt);
    // "tap " and the error of the last creation that failed; never cleared.
    static QString failure;
    // The server's error for a stream that does not exist.
    static constexpr int noSuchStream = 5;

    ~AppTap();
    AppTap(const AppTap&) = delete;
    AppTap& operator=(const AppTap&) = delete;

    float gain() const { return gain_; }
    void setGain(float gain);
    // The application's streams are now `objects`: a new one is recorded and gets the gain, one
    // that is gone is forgotten, and every recorded one is set again from its first recorded
    // volume (no restoring in between, so the gain never compounds).
    void follow(const QList<quint32>& objects);
    // Stream and recorded volume, for writing back.
    QList<std::pair<quint32, ChannelVolumes>> recorded() const;
    // The first recorded volume, the application's volume before any change.
    ChannelVolumes first() const { return first_; }
    // Writes the recorded volumes back and forgets them; later calls do nothing.
    void stop();
    // Forgets the recorded volumes without writing them (they were written some other way).
    void release() { recorded_.clear(); }

private:
    AppTap(SoundServer& server, float gain) : server_(server), gain_(gain) {}
    void apply();

    SoundServer& server_;
    float gain_;
    QMap<quint32, ChannelVolumes> recorded_;
    ChannelVolumes first_;
    std::optional<ChannelVolumes> base_;
};
