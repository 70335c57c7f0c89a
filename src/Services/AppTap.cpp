#include "Services/AppTap.h"

#include <algorithm>

QString AppTap::failure;

std::unique_ptr<AppTap> AppTap::make(SoundServer& server, const QList<quint32>& objects, float gain,
                                     const std::optional<ChannelVolumes>& base)
{
    std::unique_ptr<AppTap> tap(new AppTap(server, gain));
    if (base)
        tap->original_ = *base;
    // The streams there before anything changed keep their own volumes; after a tap that ended
    // without restoring, all count as having been at its base.
    tap->record(objects, !base);
    tap->apply();
    if (tap->recorded_.isEmpty()) {
        failure = QStringLiteral("tap ") + QString::number(noSuchStream);
        return nullptr;
    }
    return tap;
}

ChannelVolumes AppTap::fitted(const ChannelVolumes& volume, qsizetype channels)
{
    if (volume.size() == channels || volume.isEmpty())
        return volume;
    return ChannelVolumes(channels, volume.first());
}

void AppTap::setGain(float gain)
{
    gain_ = gain;
    apply();
}

void AppTap::follow(const QList<quint32>& objects)
{
    record(objects, false);
    apply();
}

void AppTap::record(const QList<quint32>& objects, bool own)
{
    const QList<SoundStream> streams = server_.streams();
    for (auto it = recorded_.begin(); it != recorded_.end();)
        it = objects.contains(it.key()) ? std::next(it) : recorded_.erase(it);
    for (quint32 object : objects) {
        const auto stream = std::find_if(streams.cbegin(), streams.cend(), [&](const SoundStream& s) { return s.index == object; });
        if (stream == streams.cend() || stream->volume.isEmpty())
            continue;
        if (!stream->group.isEmpty())
            groups_.insert(stream->group);
        if (recorded_.contains(object))
            continue;
        if (original_.isEmpty())
            original_ = stream->volume;
        recorded_.insert(object, own ? stream->volume : fitted(original_, stream->volume.size()));
    }
}

void AppTap::apply()
{
    double peak = 0;
    for (const ChannelVolumes& volume : recorded_)
        peak = std::max(peak, SoundServer::loudest(volume));
    for (auto it = recorded_.cbegin(); it != recorded_.cend(); ++it) {
        const double share = peak > 0 ? SoundServer::loudest(it.value()) / peak : 1.0;
        server_.setStreamVolume(it.key(), SoundServer::leveled(it.value(), gain_ * share));
    }
}

VolumeWrites AppTap::restoring() const
{
    VolumeWrites writes;
    for (auto it = recorded_.cbegin(); it != recorded_.cend(); ++it)
        writes.streams.append({it.key(), it.value()});
    for (const QString& group : groups_)
        writes.remembered.append({group, original_});
    return writes;
}
