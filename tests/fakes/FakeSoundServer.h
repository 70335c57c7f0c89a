#pragma once

#include "Platform/SoundServer.h"

#include <QHash>

#include <functional>
#include <utility>
#include <vector>

// A sound server model the test sets; writes change the model and announce like the server does,
// and answers come at once (or, for the default sink, when the test lets them).
class FakeSoundServer final : public SoundServer {
public:
    enum class Switch { take, refuse, hold };

    void start() override { ++starts; }
    QList<SoundSink> sinks() const override { return sinkList; }
    QString defaultSink() const override { return defaultName; }
    QList<SoundStream> streams() const override { return streamList; }

    void setDefaultSink(const QString& name, std::function<void(bool)> answered) override
    {
        if (switching == Switch::hold) {
            held = [this, name, answered](bool take) { answer(name, answered, take); };
            return;
        }
        answer(name, answered, switching == Switch::take);
    }
    // Answers the held switch of the default sink.
    void release(bool take)
    {
        if (const auto answer = std::exchange(held, {}))
            answer(take);
    }
    void setSinkVolume(quint32 sink, const ChannelVolumes& volume) override
    {
        for (SoundSink& each : sinkList)
            if (each.index == sink)
                each.volume = volume;
        Q_EMIT sinksChanged();
    }
    void setSinkMute(quint32 sink, bool mute) override
    {
        for (SoundSink& each : sinkList)
            if (each.index == sink)
                each.mute = mute;
        Q_EMIT sinksChanged();
    }
    void setStreamVolume(quint32 stream, const ChannelVolumes& volume) override
    {
        ++streamWrites;
        take(stream, volume);
        Q_EMIT streamsChanged();
    }
    void writeVolumes(const VolumeWrites& writes, std::function<void(bool)> answered) override
    {
        const auto land = [this, writes, answered] {
            write(writes);
            Q_EMIT streamsChanged();
            if (answered)
                answered(reachable);
        };
        if (holdWrites)
            heldWrites.push_back(land);
        else
            land();
    }
    // The held writes reach the server now, and are answered.
    void releaseWrites()
    {
        holdWrites = false;
        for (const auto& land : std::exchange(heldWrites, {}))
            land();
    }
    bool writeVolumesNow(const VolumeWrites& writes, double) override
    {
        ++syncWrites;
        write(writes);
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
    void changeDefault(const QString& name)
    {
        defaultName = name;
        Q_EMIT serverChanged();
    }

    QList<SoundSink> sinkList;
    QString defaultName;
    QList<SoundStream> streamList;
    int starts = 0;
    int streamWrites = 0;
    int syncWrites = 0;
    bool reachable = true;
    Switch switching = Switch::take;
    std::function<void(bool)> held;
    // Writes wait, unanswered, until releaseWrites().
    bool holdWrites = false;
    std::vector<std::function<void()>> heldWrites;
    // What the server remembers for each group's next stream.
    QHash<QString, ChannelVolumes> remembered;

private:
    // The server answers a switch before it announces the new default.
    void answer(const QString& name, const std::function<void(bool)>& answered, bool take)
    {
        if (answered)
            answered(take);
        if (take)
            changeDefault(name);
    }
    void write(const VolumeWrites& writes)
    {
        if (!reachable)
            return;
        for (const auto& [stream, volume] : writes.streams)
            take(stream, volume);
        for (const auto& [group, volume] : writes.remembered)
            remembered.insert(group, volume);
    }
    // A stream's volume is also what the server remembers for its group.
    void take(quint32 stream, const ChannelVolumes& volume)
    {
        for (SoundStream& each : streamList)
            if (each.index == stream) {
                each.volume = volume;
                if (!each.group.isEmpty())
                    remembered.insert(each.group, volume);
            }
    }
};
