#pragma once

#include "Platform/SoundServer.h"

// A sound server model the test sets; writes change the model and announce like the server does.
class FakeSoundServer final : public SoundServer {
public:
    void start() override { ++starts; }
    QList<SoundSink> sinks() const override { return sinkList; }
    QString defaultSink() const override { return defaultName; }
    QList<SoundStream> streams() const override { return streamList; }

    void setDefaultSink(const QString& name) override
    {
        defaultName = name;
        Q_EMIT serverChanged();
    }
    void setSinkVolume(quint32 sink, const ChannelVolumes& volume) override
    {
        for (SoundSink& each : sinkList)
            if (each.index == sink)
                each.volume = volume;
        Q_EMIT sinksChanged();
    }
    void setStreamVolume(quint32 stream, const ChannelVolumes& volume) override
    {
        ++streamWrites;
        for (SoundStream& each : streamList)
            if (each.index == stream)
                each.volume = volume;
        Q_EMIT streamsChanged();
    }
    bool setStreamVolumesNow(const QList<std::pair<quint32, ChannelVolumes>>& volumes, double) override
    {
        ++syncWrites;
        for (const auto& [stream, volume] : volumes)
            for (SoundStream& each : streamList)
                if (each.index == stream)
                    each.volume = volume;
        return reachable;
    }

    void changeSinks(QList<SoundSink> list)
    {
        sinkList = std::move(list);
        Q_EMIT sinksChanged();
    }
    void changeStreams(QList<SoundStream> list)
    {
        streamList = std::move(list);
        Q_EMIT streamsChanged();
    }
    void changeDefault(const QString& name) { setDefaultSink(name); }

    QList<SoundSink> sinkList;
    QString defaultName;
    QList<SoundStream> streamList;
    int starts = 0;
    int streamWrites = 0;
    int syncWrites = 0;
    bool reachable = true;
};
