/*
 * Plays an application's streams at a chosen gain by writing volumes to the sound server, and
 * tells those writes apart from volumes set elsewhere. Each stream has a reference volume, and
 * what is written is computed from the references rather than from what the server shows. The
 * streams must be recorded before a gain is applied. Volumes written are also queued per stream,
 * and takeChanges() checks the server's volumes against that queue, moving the references when
 * somebody else has set one.
 */
#include "Services/AppTap.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A server that keeps volumes in another form (PipeWire's) reads a written one back a unit or so
// off; a change anyone makes is far larger.
constexpr qint64 slack = 64;
// Writes the server never showed are kept up to this many; older ones are past.
constexpr qsizetype mostUnseen = 16;

// Differences up to the slack pass on each channel: 65536 and 65500 are near, 65536 and 65400 are
// not. Subtracting in signed 64 bits keeps the sign of a negative difference for abs.
bool near(const ChannelVolumes& a, const ChannelVolumes& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype channel = 0; channel < a.size(); ++channel)
        if (std::abs(qint64(a[channel]) - qint64(b[channel])) > slack)
            return false;
    return true;
}

} // namespace

QString AppTap::failure;

std::unique_ptr<AppTap> AppTap::make(SoundServer& server, const QList<quint32>& objects, float gain,
                                     const std::optional<ChannelVolumes>& base)
{
    std::unique_ptr<AppTap> tap(new AppTap(server, gain));
    // Goes in before record(), which takes the first stream's volume as the original only while
    // there is none.
    if (base)
        tap->original_ = *base;
    // The streams there before anything changed keep their own volumes; after a tap that ended
    // without restoring, all count as having been at its base.
    tap->record(objects, !base);
    tap->apply();
    // None of the objects matched a stream with a volume, so apply() had nothing to write.
    if (tap->recorded_.isEmpty()) {
        failure = QStringLiteral("tap ") + QString::number(noSuchStream);
        return nullptr;
    }
    return tap;
}

ChannelVolumes AppTap::fitted(const ChannelVolumes& volume, qsizetype channels)
{
    // An empty volume has no first channel to spread, so it goes back as it came.
    if (volume.size() == channels || volume.isEmpty())
        return volume;
    return ChannelVolumes(channels, volume.first());
}

void AppTap::setGain(float gain)
{
    gain_ = gain;
    apply();
}

// With an empty list the streams are forgotten, but the original volume and the group keys stay
// for the next stream.
void AppTap::follow(const QList<quint32>& objects)
{
    record(objects, false);
    apply();
}

std::optional<double> AppTap::takeChanges()
{
    std::optional<double> level;
    QSet<quint32> changed;
    for (const SoundStream& stream : server_.streams()) {
        const auto recorded = recorded_.find(stream.index);
        if (recorded == recorded_.end() || stream.volume.isEmpty())
            continue;
        QList<ChannelVolumes>& ours = ours_[stream.index];
        const auto seen = std::find_if(ours.cbegin(), ours.cend(),
                                       [&](const ChannelVolumes& volume) { return near(volume, stream.volume); });
        // Volumes older than the one shown are dropped, while the match stays, as the server may
        // show it again. With A, B, C queued and B shown, B and C remain.
        if (seen != ours.cend()) {
            ours.erase(ours.cbegin(), seen);
            continue;
        }
        // A stream recorded silent counts as the loudest from now on.
        const double top = peak();
        const double base = SoundServer::loudest(*recorded) > 0 ? SoundServer::loudest(*recorded) : top > 0 ? top : 1.0;
        // Recorded at 0.5 beside a loudest of 1.0, a stream has share 0.5; set to 0.2 elsewhere,
        // it stands for level 0.4.
        const double share = top > 0 ? base / top : 1.0;
        level = SoundServer::loudest(stream.volume) / share;
        if (*level >= full) {
            *recorded = stream.volume;
            original_ = stream.volume;
            if (!stream.group.isEmpty())
                groups_.insert(stream.group, stream.volume);
        } else {
            *recorded = SoundServer::leveled(stream.volume, base);
        }
        ours = {stream.volume};
        changed.insert(stream.index);
    }
    if (!level)
        return std::nullopt;
    gain_ = float(*level);
    // The changed streams already play as somebody set them, so only the others are written.
    if (*level < full)
        apply(changed);
    return level;
}

void AppTap::record(const QList<quint32>& objects, bool own)
{
    const QList<SoundStream> streams = server_.streams();
    for (auto it = recorded_.begin(); it != recorded_.end();) {
        if (objects.contains(it.key())) {
            ++it;
            continue;
        }
        ours_.remove(it.key());
        it = recorded_.erase(it);
    }
    for (quint32 object : objects) {
        const auto stream = std::find_if(streams.cbegin(), streams.cend(), [&](const SoundStream& s) { return s.index == object; });
        if (stream == streams.cend() || stream->volume.isEmpty())
            continue;
        // A known stream keeps its reference: the server now shows it turned down, and recording
        // that would compound the gain.
        if (!recorded_.contains(object)) {
            if (original_.isEmpty())
                original_ = stream->volume;
            recorded_.insert(object, own ? stream->volume : fitted(original_, stream->volume.size()));
            ours_.insert(object, {stream->volume});
        }
        if (!stream->group.isEmpty() && !groups_.contains(stream->group))
            groups_.insert(stream->group, recorded_.value(object));
    }
}

double AppTap::peak() const
{
    double top = 0;
    for (const ChannelVolumes& volume : recorded_)
        top = std::max(top, SoundServer::loudest(volume));
    return top;
}

void AppTap::apply(const QSet<quint32>& left)
{
    const double top = peak();
    QList<std::pair<quint32, ChannelVolumes>> writes;
    for (auto it = recorded_.cbegin(); it != recorded_.cend(); ++it) {
        if (left.contains(it.key()))
            continue;
        // References of 1.0 and 0.5 at gain 0.3 play at 0.3 and 0.15. When all are silent, the
        // share is 1 and nothing is divided by zero.
        const double share = top > 0 ? SoundServer::loudest(it.value()) / top : 1.0;
        const ChannelVolumes volume = SoundServer::leveled(it.value(), gain_ * share);
        QList<ChannelVolumes>& ours = ours_[it.key()];
        ours.append(volume);
        if (ours.size() > mostUnseen)
            ours.removeFirst();
        writes.append({it.key(), volume});
    }
    // Written once all is in place: a server that tells of a change at once tells it here.
    for (const auto& [stream, volume] : writes)
        server_.setStreamVolume(stream, volume);
}

// Only builds the list; sending it is left to the caller.
VolumeWrites AppTap::restoring() const
{
    VolumeWrites writes;
    for (auto it = recorded_.cbegin(); it != recorded_.cend(); ++it)
        writes.streams.append({it.key(), it.value()});
    for (auto it = groups_.cbegin(); it != groups_.cend(); ++it)
        writes.remembered.append({it.key(), it.value()});
    return writes;
}
