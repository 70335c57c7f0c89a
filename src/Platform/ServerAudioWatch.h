#pragma once

#include "Platform/AudioWatch.h"
#include "Platform/SoundServer.h"

#include <QObject>
#include <QSet>

// The other-audio watch on the sound server: a change of the default sink, and any stream of
// another process starting, stopping, appearing or vanishing while it plays.
class ServerAudioWatch final : public AudioWatch {
public:
    explicit ServerAudioWatch(SoundServer& server);

    void start() override;
    bool anyPlaying() const override;

private:
    QSet<quint32> sounding() const;
    void streamsChanged();

    SoundServer& server_;
    QObject context_;
    bool started_ = false;
    QSet<quint32> sounding_;
};
