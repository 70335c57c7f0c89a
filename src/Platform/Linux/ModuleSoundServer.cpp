/*
 * Stands in for a sound server that a module makes. Reads answer from `made_` and are empty until
 * it is set; writes go through `call`, which waits for the load, and `writeVolumesNow` ends that
 * wait by force. The loaded server's change signals are repeated here, so listeners connect once
 * and learn when the empty model fills.
 */
#include "Platform/Linux/ModuleSoundServer.h"

ModuleSoundServer::ModuleSoundServer(QObject* parent)
    : SoundServer(parent), server_(*this, "sound", "quillmereSoundServer", [this](QObject* server) {
          made_ = static_cast<SoundServer*>(server);
          if (!made_)
              return;
          connect(made_, &SoundServer::serverChanged, this, &SoundServer::serverChanged);
          connect(made_, &SoundServer::sinksChanged, this, &SoundServer::sinksChanged);
          connect(made_, &SoundServer::streamsChanged, this, &SoundServer::streamsChanged);
      })
{
}

void ModuleSoundServer::call(std::function<void(SoundServer&)> work, std::function<void(bool)> answered)
{
    // Writes made during the load are kept and run in the order they came, so the last volume set
    // for a sink is also the last one sent.
    server_.call([this, work = std::move(work), answered = std::move(answered)](QObject* server) {
        if (server)
            work(*static_cast<SoundServer*>(server));
        else if (answered)
            QMetaObject::invokeMethod(this, [answered] { answered(false); }, Qt::QueuedConnection);
    });
}

void ModuleSoundServer::start()
{
    call([](SoundServer& server) { server.start(); });
}

// Reading does not start the load; `start` or a write does.
QList<SoundSink> ModuleSoundServer::sinks() const { return made_ ? made_->sinks() : QList<SoundSink>(); }

QString ModuleSoundServer::defaultSink() const { return made_ ? made_->defaultSink() : QString(); }

QList<SoundStream> ModuleSoundServer::streams() const { return made_ ? made_->streams() : QList<SoundStream>(); }

void ModuleSoundServer::setDefaultSink(const QString& name, std::function<void(bool)> answered)
{
    // `answered` goes in twice, but one copy runs: the server's, or the one `call` uses when there
    // is no server.
    call([name, answered](SoundServer& server) { server.setDefaultSink(name, answered); }, answered);
}

void ModuleSoundServer::setSinkVolume(quint32 sink, const ChannelVolumes& volume)
{
    call([sink, volume](SoundServer& server) { server.setSinkVolume(sink, volume); });
}

void ModuleSoundServer::setSinkMute(quint32 sink, bool mute)
{
    call([sink, mute](SoundServer& server) { server.setSinkMute(sink, mute); });
}

void ModuleSoundServer::setStreamVolume(quint32 stream, const ChannelVolumes& volume)
{
    call([stream, volume](SoundServer& server) { server.setStreamVolume(stream, volume); });
}

void ModuleSoundServer::writeVolumes(const VolumeWrites& writes, std::function<void(bool)> answered)
{
    call([writes, answered](SoundServer& server) { server.writeVolumes(writes, answered); }, answered);
}

bool ModuleSoundServer::writeVolumesNow(const VolumeWrites& writes, double seconds)
{
    // `now` runs the writes still waiting before it returns, so these volumes come after them.
    auto* server = static_cast<SoundServer*>(server_.now());
    return server && server->writeVolumesNow(writes, seconds);
}

SoundServer& SoundServer::system()
{
    static auto* server = new ModuleSoundServer;
    return *server;
}
