#pragma once

#include "Platform/SoundServer.h"

#include <QTimer>

struct pa_context;
struct pa_glib_mainloop;

// The sound server through libpulse, on GLib's default main context, which Qt's event loop
// runs: every callback lands on the main thread. A lost or absent server is tried again after
// a pause that grows to half a minute, so an absent server costs no busy loop.
class PulseSoundServer final : public SoundServer {
    Q_OBJECT
public:
    explicit PulseSoundServer(QObject* parent = nullptr);
    ~PulseSoundServer() override;

    void start() override;
    QList<SoundSink> sinks() const override { return sinks_; }
    QString defaultSink() const override { return defaultSink_; }
    QList<SoundStream> streams() const override { return streams_; }

    void setDefaultSink(const QString& name, std::function<void(bool)> answered) override;
    void setSinkVolume(quint32 sink, const ChannelVolumes& volume) override;
    void setSinkMute(quint32 sink, bool mute) override;
    void setStreamVolume(quint32 stream, const ChannelVolumes& volume) override;
    void writeVolumes(const VolumeWrites& writes, std::function<void(bool)> answered) override;
    bool writeVolumesNow(const VolumeWrites& writes, double seconds) override;

    // Called from libpulse's callbacks.
    void stateChanged();
    void eventArrived(unsigned int facility, unsigned int index);
    void serverRead(const QString& defaultSink);
    void sinkRead(const SoundSink& sink, bool last);
    void streamRead(const SoundStream& stream, bool last);

private:
    bool ready() const;
    std::function<void(bool)> later(std::function<void(bool)> answered);
    void connectNow();
    void drop();
    void forget();

    bool started_ = false;
    pa_glib_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    QTimer retry_;
    int retrySeconds_ = 1;
    QList<SoundSink> sinks_;
    QString defaultSink_;
    QList<SoundStream> streams_;
};
