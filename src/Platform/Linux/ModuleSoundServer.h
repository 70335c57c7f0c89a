#pragma once

#include "Platform/Linux/ModuleObject.h"
#include "Platform/SoundServer.h"

// The sound server of the module quillmere-sound, which links libpulse, loaded after the first
// call (ModuleObject.h): the islands show before the sound server's libraries are read. Until
// it is there the model is empty and what is asked of the server waits for it. Without the
// module the model stays empty and every write answers that it did not take.
class ModuleSoundServer final : public SoundServer {
    Q_OBJECT
public:
    explicit ModuleSoundServer(QObject* parent = nullptr);

    void start() override;
    QList<SoundSink> sinks() const override;
    QString defaultSink() const override;
    QList<SoundStream> streams() const override;

    void setDefaultSink(const QString& name, std::function<void(bool)> answered) override;
    void setSinkVolume(quint32 sink, const ChannelVolumes& volume) override;
    void setSinkMute(quint32 sink, bool mute) override;
    void setStreamVolume(quint32 stream, const ChannelVolumes& volume) override;
    void writeVolumes(const VolumeWrites& writes, std::function<void(bool)> answered) override;
    bool writeVolumesNow(const VolumeWrites& writes, double seconds) override;

private:
    // Runs `work` on the module's server once it is there; without the module `answered`, if
    // any, learns false later, as the server would answer.
    void call(std::function<void(SoundServer&)> work, std::function<void(bool)> answered = {});

    SoundServer* made_ = nullptr;
    ModuleObject server_;
};
