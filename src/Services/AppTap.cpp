#include "Services/AppTap.h"

QString AppTap::failure;

std::unique_ptr<AppTap> AppTap::make(SoundServer& server, const QList<quint32>& objects, float gain,
                                     const std::optional<ChannelVolumes>& base)
{
    std::unique_ptr<AppTap> tap(new AppTap(server, gain));
    tap->base_ = base;
    tap->follow(objects);
    if (tap->recorded_.isEmpty()) {
        failure = QStringLiteral("tap ") + QString::number(noSuchStream);
        return nullptr;
    }
    return tap;
}

AppTap::~AppTap() { stop(); }

void AppTap::setGain(float gain)
{
    gain_ = gain;
    apply();
}

void AppTap::follow(const QList<quint32>& objects)
{
    const QList<SoundStream> streams = server_.streams();
    for (auto it = recorded_.begin(); it != recorded_.end();)
        it = objects.contains(it.key()) ? std::next(it) : recorded_.erase(it);
    for (quint32 object : objects) {
        if (recorded_.contains(object))
            continue;
        const auto stream = std::find_if(streams.cbegin(), streams.cend(), [&](const SoundStream& s) { return s.index == object; });
        if (stream == streams.cend() || stream->volume.isEmpty())
            continue;
        ChannelVolumes volume = base_.value_or(stream->volume);
        // The server gives an application's new stream the volume it last had (ours, turned
        // down): such a stream started from the volume its sibling was recorded at.
        for (const ChannelVolumes& earlier : std::as_const(recorded_))
            if (SoundServer::scaled(earlier, gain_) == stream->volume)
                volume = earlier;
        if (volume.size() != stream->volume.size())
            volume = ChannelVolumes(stream->volume.size(), volume.value(0, SoundServer::normal));
        if (first_.isEmpty())
            first_ = volume;
        recorded_.insert(object, volume);
    }
    apply();
}

void AppTap::apply()
{
    for (auto it = recorded_.cbegin(); it != recorded_.cend(); ++it)
        server_.setStreamVolume(it.key(), SoundServer::scaled(it.value(), gain_));
}

QList<std::pair<quint32, ChannelVolumes>> AppTap::recorded() const
{
    QList<std::pair<quint32, ChannelVolumes>> list;
    for (auto it = recorded_.cbegin(); it != recorded_.cend(); ++it)
        list.append({it.key(), it.value()});
    return list;
}

void AppTap::stop()
{
    for (auto it = recorded_.cbegin(); it != recorded_.cend(); ++it)
        server_.setStreamVolume(it.key(), it.value());
    recorded_.clear();
}
