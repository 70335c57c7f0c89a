/*
 * Mirrors the sound server's sinks as a device list with a current device, volume and mute, and
 * passes the user's choices back to the server. refresh() is the centre: it runs on the server's
 * signals and after a selection, compares what the server reports with the stored state, and emits
 * one change signal if anything differs. Setting the volume updates the stored state first and
 * then writes to the server, while a new device is stored only after the server accepts it. Device
 * ids are the sink index plus one, which leaves 0 to mean no current device.
 */
#include "Services/AudioOutput.h"

#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Model/Showcase.h"
#include "Platform/Clock.h"
#include "Services/Activity.h"
#include "Services/Mixer.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

// Built on the first call and never deleted, so it stays valid until the process ends.
AudioOutput& AudioOutput::shared()
{
    static auto* instance = new AudioOutput(SoundServer::shared(), Config::shared(), Activity::shared());
    return *instance;
}

AudioOutput::AudioOutput(SoundServer& server, Config& config, Activity& activity, QObject* parent)
    : QObject(parent), server_(server), config_(config), activity_(activity)
{
}

QString AudioOutput::symbol(SinkTransport transport, const QString& name)
{
    const QString lower = name.toLower();
    // The name has been lowered, so the parts looked for must be in lower case too.
    const auto has = [&](const char* part) { return lower.contains(QLatin1String(part)); };
    switch (transport) {
    case SinkTransport::airPlay:
        return QStringLiteral("airplayaudio");
    case SinkTransport::bluetooth:
        // The longer names are tested first, since "airpods" alone would also match "airpods max"
        // and "airpods pro".
        if (has("airpods max"))
            return QStringLiteral("airpodsmax");
        if (has("airpods pro"))
            return QStringLiteral("airpodspro");
        if (has("airpods"))
            return QStringLiteral("airpods");
        if (has("speaker") || has("jbl") || has("boom") || has("homepod") || has("soundlink") || has("marshall"))
            return QStringLiteral("hifispeaker.fill");
        // A Bluetooth sink whose name says nothing of a speaker is taken for headphones.
        return QStringLiteral("headphones");
    case SinkTransport::builtIn:
        return has("macbook") ? QStringLiteral("laptopcomputer") : QStringLiteral("speaker.wave.2.fill");
    case SinkTransport::hdmi:
        return QStringLiteral("tv");
    case SinkTransport::virtualDevice:
        return QStringLiteral("waveform");
    case SinkTransport::other:
        break;
    }
    return has("headphone") ? QStringLiteral("headphones") : QStringLiteral("hifispeaker.fill");
}

void AudioOutput::listen()
{
    if (listening_)
        return;
    // Set before the server starts, so a refresh raised during start() finds it set and does not
    // connect the signals a second time, which would run each refresh twice.
    listening_ = true;
    connect(&server_, &SoundServer::serverChanged, this, &AudioOutput::refresh);
    connect(&server_, &SoundServer::sinksChanged, this, &AudioOutput::refresh);
    server_.start();
}

std::optional<SoundSink> AudioOutput::sinkOf(quint32 id) const
{
    for (const SoundSink& sink : server_.sinks())
        if (sink.index + 1 == id)
            return sink;
    return std::nullopt;
}

void AudioOutput::refresh()
{
    // The demo's devices must not be overwritten by the real ones.
    if (Showcase::folder() || showcased_)
        return;
    listen();
    const QList<SoundSink> sinks = server_.sinks();
    const QString defaultName = server_.defaultSink();
    quint32 defaultId = 0;
    QList<Device> list;
    std::optional<SoundSink> defaultSink;
    for (const SoundSink& sink : sinks) {
        if (sink.name == defaultName && !defaultName.isEmpty()) {
            defaultId = sink.index + 1;
            defaultSink = sink;
        }
        // Left out of the list only: the test above has already run, so a sink without a
        // description can still be the default and supply the volume.
        if (sink.description.isEmpty())
            continue;
        list.append({sink.index + 1, sink.description, symbol(transportOf(sink), sink.description)});
    }
    bool publish = false;
    if (list != devices_) {
        devices_ = list;
        publish = true;
    }
    if (defaultId != current_) {
        const quint32 old = current_;
        current_ = defaultId;
        publish = true;
        // Coming from no device is a first reading, not a switch, so neither the mixer nor the
        // activity is told.
        if (old != 0) {
            Mixer::shared().outputChanged();
            if (config_.liveDevices() && defaultSink && transportOf(*defaultSink) == SinkTransport::bluetooth) {
                const auto shown = std::find_if(list.cbegin(), list.cend(), [&](const Device& d) { return d.id == defaultId; });
                if (shown != list.cend())
                    activity_.show(shown->name, L("Connected", "Подключено"), QUrl(), false, shown->symbol, QString(), 5.5);
            }
        }
    }
    const bool readable = defaultSink && !defaultSink->volume.isEmpty();
    // A sink boosted above full, say to 1.3, shows as 1.0.
    const double level = readable ? std::min(SoundServer::loudest(defaultSink->volume), 1.0) : 0.0;
    const bool muted = readable && defaultSink->mute;
    if (readable != canSetVolume_ || level != volume_ || muted != muted_) {
        canSetVolume_ = readable;
        volume_ = level;
        muted_ = muted;
        publish = true;
    }
    // Comes after volume_ is updated, because the meter shows that value. With no default sink the
    // last reading is dropped, so the next sink's first reading only sets a baseline.
    if (defaultSink)
        volumeChanged(*defaultSink);
    else
        lastReading_.reset();
    if (publish)
        Q_EMIT changed();
}

void AudioOutput::volumeChanged(const SoundSink& sink)
{
    const std::pair<quint32, std::pair<ChannelVolumes, bool>> reading{sink.index, {sink.volume, sink.mute}};
    // Readings are compared only within one sink: switching from a sink at 0.3 to one at 0.8 is no
    // volume change. The reading is stored even when the meter stays down, so the same change is
    // not raised later.
    const bool sameSink = lastReading_ && lastReading_->first == sink.index;
    const bool moved = sameSink && lastReading_->second != reading.second;
    lastReading_ = reading;
    // Only a real change of the level or of mute raises the volume meter: the server also
    // reports state, port and latency changes of a sink, and starting playback must not pop it.
    if (moved && Clock::secondsUntil(ownChange_) < 0)
        activity_.volumeChanged(sink.mute ? 0.0 : volume_);
}

void AudioOutput::select(const Device& device)
{
    // The choice shows once the server has taken it: a refused or slow switch leaves the list
    // as the server reports it.
    if (const std::optional<SoundSink> sink = sinkOf(device.id)) {
        // The answer may come after this object is gone; the guarded pointer is then null and the
        // answer is ignored.
        QPointer<AudioOutput> self(this);
        const quint32 id = device.id;
        server_.setDefaultSink(sink->name, [self, id](bool taken) {
            if (self && taken)
                self->chosen(id);
        });
    }
    // Two looks at the server: a switch not finished after a quarter of a second can still be
    // picked up at one second.
    soonRefresh_ = Scheduler::shared().after(0.25, [this] { refresh(); });
    laterRefresh_ = Scheduler::shared().after(1.0, [this] { refresh(); });
}

void AudioOutput::chosen(quint32 id)
{
    // A refresh that saw the new default first has already stored it and told the mixer.
    if (current_ == id)
        return;
    current_ = id;
    Q_EMIT changed();
    // The mixer is told from here because the next refresh will find the id already current and
    // see no switch.
    mixerWork_ = Scheduler::shared().after(0.15, [] { Mixer::shared().outputChanged(); });
}

void AudioOutput::setVolume(double level)
{
    const double clamped = std::clamp(level, 0.0, 1.0);
    // Opened before the write, so the server's report of this change within half a second does not
    // raise the volume meter.
    ownChange_ = Clock::fromNow(0.5);
    // Setting any level also unmutes, so a muted device counts as changed even at the same level.
    if (clamped != volume_ || muted_) {
        volume_ = clamped;
        muted_ = false;
        Q_EMIT changed();
    }
    const std::optional<SoundSink> sink = sinkOf(current_);
    if (!sink || sink->volume.isEmpty())
        return;
    server_.setSinkVolume(sink->index, SoundServer::leveled(sink->volume, clamped));
    if (sink->mute)
        server_.setSinkMute(sink->index, false);
}

QString AudioOutput::currentSymbol() const
{
    for (const Device& device : devices_)
        if (device.id == current_)
            return device.symbol;
    // Reached when there is no current device or it is not in the list, as with a default sink
    // without a description.
    return QStringLiteral("speaker.wave.2.fill");
}

void AudioOutput::showcase()
{
    // From here on refresh() returns at once, which keeps the made-up devices in place.
    showcased_ = true;
    devices_ = {{1, L("Laptop speakers", "Динамики ноутбука"), QStringLiteral("laptopcomputer")},
                {2, L("Wireless earbuds", "Беспроводные наушники"), QStringLiteral("airpodspro")}};
    current_ = 1;
    volume_ = 0.62;
    canSetVolume_ = true;
    Q_EMIT changed();
}
