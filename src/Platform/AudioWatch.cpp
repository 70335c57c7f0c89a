#include "Platform/AudioWatch.h"

#include "Platform/ServerAudioWatch.h"

#include <QCoreApplication>

ServerAudioWatch::ServerAudioWatch(SoundServer& server) : server_(server) {}

void ServerAudioWatch::start()
{
    if (started_)
        return;
    started_ = true;
    QObject::connect(&server_, &SoundServer::serverChanged, &context_, [this] {
        if (onChange)
            onChange();
    });
    QObject::connect(&server_, &SoundServer::streamsChanged, &context_, [this] { streamsChanged(); });
    server_.start();
    sounding_ = sounding();
}

QSet<quint32> ServerAudioWatch::sounding() const
{
    const qint64 own = QCoreApplication::applicationPid();
    QSet<quint32> set;
    for (const SoundStream& stream : server_.streams())
        if (!stream.corked && stream.pid != own)
            set.insert(stream.index);
    return set;
}

void ServerAudioWatch::streamsChanged()
{
    // A stream that appears or vanishes while playing is a change as much as one that starts or
    // stops: the server announces new streams already running.
    QSet<quint32> now = sounding();
    if (now == sounding_)
        return;
    sounding_ = std::move(now);
    if (onChange)
        onChange();
}

bool ServerAudioWatch::anyPlaying() const { return started_ && !sounding().isEmpty(); }

AudioWatch& AudioWatch::system()
{
    static auto* watch = new ServerAudioWatch(SoundServer::shared());
    return *watch;
}
