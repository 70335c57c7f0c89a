/*
 * Keeps a copy of the sound server's sinks, sink inputs and default sink, and sends volume, mute
 * and default-sink changes to it. libpulse calls the free functions, which turn its structs into
 * the program's types and hand them to the object. Nothing connects before start; once the
 * connection is ready, stateChanged subscribes and reads everything, and eventArrived then rereads
 * or removes single entries. A lost connection goes through drop, forget and the retry timer.
 * Writes that report a result run in a PulseJob; writeVolumesNow blocks on a separate connection
 * and leaves the object's state alone.
 */
#include "Platform/Linux/PulseSoundServer.h"

#include "Platform/Linux/ModuleEntries.h"
#include "Platform/Linux/PulseJob.h"

#include <pulse/ext-stream-restore.h>
#include <pulse/glib-mainloop.h>
#include <pulse/pulseaudio.h>

#include <QDeadlineTimer>

#include <algorithm>
#include <climits>

namespace {

// The ceiling for the pause between attempts: doubling 16 seconds gives 32, which is cut to 30.
constexpr int longestRetrySeconds = 30;

QString text(const pa_proplist* list, const char* key)
{
    // pa_proplist_gets gives null for a missing key and for a value that is not valid UTF-8 text,
    // so both read as an empty string.
    const char* value = list ? pa_proplist_gets(list, key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

QHash<QString, QString> allProperties(const pa_proplist* list)
{
    QHash<QString, QString> properties;
    void* state = nullptr;
    // The iterator keeps its place in `state`, which has to start as null. A binary value still
    // gets its key, with an empty string.
    while (const char* key = pa_proplist_iterate(list, &state))
        properties.insert(QString::fromUtf8(key), text(list, key));
    return properties;
}

ChannelVolumes channels(const pa_cvolume& volume)
{
    ChannelVolumes list;
    for (int i = 0; i < int(volume.channels) && i < int(PA_CHANNELS_MAX); ++i)
        list.append(volume.values[i]);
    return list;
}

// An empty list gives a volume of no channels, which pa_cvolume_valid refuses; the callers test
// for that and send nothing. Surplus channels are dropped and each value is capped, so a long list
// or a huge value still gives a valid volume.
pa_cvolume cvolume(const ChannelVolumes& list)
{
    pa_cvolume volume;
    pa_cvolume_init(&volume);
    volume.channels = quint8(std::min<qsizetype>(list.size(), PA_CHANNELS_MAX));
    for (int i = 0; i < volume.channels; ++i)
        volume.values[i] = std::min<quint32>(list[i], PA_VOLUME_MAX);
    return volume;
}

// The key module-stream-restore keeps the stream's volume under: the note it made on the stream,
// else the rule it applies (media role, application id, application name, media name).
QString rememberedGroup(const pa_proplist* list)
{
    if (const QString noted = text(list, "module-stream-restore.id"); !noted.isEmpty())
        return noted;
    const std::pair<const char*, const char*> rules[] = {{PA_PROP_MEDIA_ROLE, "media-role"},
                                                         {PA_PROP_APPLICATION_ID, "application-id"},
                                                         {PA_PROP_APPLICATION_NAME, "application-name"},
                                                         {PA_PROP_MEDIA_NAME, "media-name"}};
    // The first property that is not empty wins. A stream with no role and no application id but
    // the application name "Foo" gives "sink-input-by-application-name:Foo". Both places are
    // filled by one arg call, so a "%1" inside the value stays as it is.
    for (const auto& [key, kind] : rules)
        if (const QString value = text(list, key); !value.isEmpty())
            return QStringLiteral("sink-input-by-%1:%2").arg(QLatin1String(kind), value);
    return {};
}

// What the server remembers for one group, as read before its volume is written.
struct Remembered {
    // Names are copied into byte arrays because the strings in libpulse's info hold only during
    // the callback that brings them.
    QByteArray name;
    pa_channel_map map;
    pa_cvolume volume;
    QByteArray device;
    bool mute;
};

// The server's remembered entries of `groups`, then each written again with the new volume (in
// its own channels) and the rest as it was. An entry without a volume, or no entry, is left
// alone: the server then restores no volume for the group. Without the stream-restore module
// there is nothing remembered.
void writeRemembered(PulseJob* job, const QList<std::pair<QString, ChannelVolumes>>& groups)
{
    struct Reading {
        PulseJob* job;
        QHash<QByteArray, ChannelVolumes> wanted;
        QList<Remembered> found;
    };
    // Shared by all calls of the read callback, so it must outlive this function. If a group is
    // listed twice, the later volume replaces the earlier one.
    auto* reading = new Reading{job, {}, {}};
    for (const auto& [group, volume] : groups)
        if (!group.isEmpty() && !volume.isEmpty())
            reading->wanted.insert(group.toUtf8(), volume);
    // Registered before the early return below, so the reading is freed on that path too.
    job->atEnd([reading] { delete reading; });
    if (reading->wanted.isEmpty())
        return;
    const auto read = [](pa_context* context, const pa_ext_stream_restore_info* info, int eol, void* data) {
        auto* state = static_cast<Reading*>(data);
        if (eol == 0 && info && info->name && info->volume.channels > 0 && state->wanted.contains(info->name))
            state->found.append({info->name, info->channel_map, info->volume, info->device ? info->device : "", bool(info->mute)});
        // Entries are only collected while the list runs; the writes start once eol says it is
        // over.
        if (eol == 0)
            return;
        // PA_ERR_NOEXTENSION means the server has no stream-restore module, which is no failure;
        // any other error fails the job.
        if (eol < 0 && pa_context_errno(context) != PA_ERR_NOEXTENSION)
            state->job->fail();
        for (Remembered& entry : state->found) {
            const ChannelVolumes& volume = state->wanted.value(entry.name);
            // The entry keeps its own channel count, and channels beyond the wanted list take its
            // last value: {100, 200} written to four channels gives 100, 200, 200, 200, and to one
            // channel 100. last() needs a list that is not empty, which the filter on `wanted`
            // ensures.
            for (int i = 0; i < entry.volume.channels; ++i)
                entry.volume.values[i] = std::min<quint32>(volume.value(i, volume.last()), PA_VOLUME_MAX);
            pa_ext_stream_restore_info written{};
            written.name = entry.name.constData();
            written.channel_map = entry.map;
            written.volume = entry.volume;
            written.device = entry.device.isEmpty() ? nullptr : entry.device.constData();
            written.mute = entry.mute;
            // PA_UPDATE_REPLACE overwrites the entry of this name and keeps the others; false
            // leaves streams already playing as they are. The read operation still counts as
            // pending while this callback runs, so the job cannot end before these writes are
            // added to it.
            state->job->await(pa_ext_stream_restore_write(context, PA_UPDATE_REPLACE, &written, 1, false,
                                                          PulseJob::succeeded, state->job));
        }
    };
    job->await(pa_ext_stream_restore_read(job->context(), read, reading));
}

// Each stream's volume, then what the server remembers for each group; `done` learns whether
// all took.
void writeVolumesOn(pa_context* context, const VolumeWrites& writes, std::function<void(bool)> done)
{
    auto* job = new PulseJob(context, std::move(done));
    for (const auto& [stream, volume] : writes.streams) {
        const pa_cvolume value = cvolume(volume);
        // A stream with an empty volume is skipped and does not fail the job.
        if (pa_cvolume_valid(&value))
            job->await(pa_context_set_sink_input_volume(context, stream, &value, PulseJob::succeededOrGone, job));
    }
    writeRemembered(job, writes.remembered);
    // Must come last: it gives up the sender's share of the count, after which the job may already
    // be deleted.
    job->sent();
}

QString portType(quint32 type)
{
    switch (type) {
    case PA_DEVICE_PORT_TYPE_HDMI: return QStringLiteral("hdmi");
    case PA_DEVICE_PORT_TYPE_USB: return QStringLiteral("usb");
    case PA_DEVICE_PORT_TYPE_BLUETOOTH: return QStringLiteral("bluetooth");
    case PA_DEVICE_PORT_TYPE_SPEAKER: return QStringLiteral("speaker");
    case PA_DEVICE_PORT_TYPE_HEADPHONES: return QStringLiteral("headphones");
    default: return {};
    }
}

PulseSoundServer* self(void* data) { return static_cast<PulseSoundServer*>(data); }

void onState(pa_context*, void* data) { self(data)->stateChanged(); }

void onEvent(pa_context*, pa_subscription_event_type_t type, uint32_t index, void* data)
{
    self(data)->eventArrived(type, index);
}

void onServer(pa_context*, const pa_server_info* info, void* data)
{
    if (info)
        self(data)->serverRead(QString::fromUtf8(info->default_sink_name ? info->default_sink_name : ""));
}

// Called once for each sink with eol at 0, then once with no info and eol above 0, even when a
// single sink was asked for. That last call passes an empty sink on as the end mark. An error,
// such as a sink that vanished before it was read, leaves the known list alone.
void onSink(pa_context*, const pa_sink_info* info, int eol, void* data)
{
    if (eol < 0)
        return;
    SoundSink sink;
    if (info) {
        sink.index = info->index;
        sink.name = QString::fromUtf8(info->name ? info->name : "");
        sink.description = QString::fromUtf8(info->description ? info->description : "");
        sink.properties = allProperties(info->proplist);
        if (info->active_port) {
            sink.portName = QString::fromUtf8(info->active_port->name ? info->active_port->name : "");
            sink.portType = portType(info->active_port->type);
        }
        sink.volume = channels(info->volume);
        sink.mute = info->mute;
    }
    self(data)->sinkRead(sink, !info);
}

// Follows the same protocol as onSink: one call for each stream, then an end mark without info,
// with errors ignored.
void onStream(pa_context*, const pa_sink_input_info* info, int eol, void* data)
{
    if (eol < 0)
        return;
    SoundStream stream;
    if (info) {
        stream.index = info->index;
        stream.sink = info->sink;
        stream.corked = info->corked;
        // A missing or non-numeric process id becomes 0.
        stream.pid = text(info->proplist, PA_PROP_APPLICATION_PROCESS_ID).toLongLong();
        stream.binary = text(info->proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
        stream.appId = text(info->proplist, PA_PROP_APPLICATION_ID);
        stream.appName = text(info->proplist, PA_PROP_APPLICATION_NAME);
        stream.iconName = text(info->proplist, PA_PROP_APPLICATION_ICON_NAME);
        stream.mediaIcon = text(info->proplist, PA_PROP_MEDIA_ICON_NAME);
        stream.group = rememberedGroup(info->proplist);
        // Without has_volume the values mean nothing, so the stream's volume stays as it was
        // constructed.
        if (info->has_volume)
            stream.volume = channels(info->volume);
    }
    self(data)->streamRead(stream, !info);
}

// For requests whose operation nobody awaits. libpulse keeps a running operation alive itself, so
// giving up our reference does not cancel it; a null one means the request was not sent.
void done(pa_operation* operation)
{
    if (operation)
        pa_operation_unref(operation);
}

// Replaces the item with the same index in place, or appends it. Reading an item again therefore
// makes no duplicate and keeps the list's order.
template <typename List, typename Item>
void upsert(List& list, const Item& item)
{
    for (Item& existing : list)
        if (existing.index == item.index) {
            existing = item;
            return;
        }
    list.append(item);
}

// Tells whether anything was removed, so that the removal of an unknown index raises no signal.
template <typename List>
bool removeIndex(List& list, quint32 index)
{
    return list.removeIf([index](const auto& item) { return item.index == index; }) > 0;
}

} // namespace

PulseSoundServer::PulseSoundServer(QObject* parent) : SoundServer(parent)
{
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &PulseSoundServer::connectNow);
}

PulseSoundServer::~PulseSoundServer()
{
    // The context works through the loop's API, so it has to go before the loop is freed.
    drop();
    if (loop_)
        pa_glib_mainloop_free(loop_);
}

void PulseSoundServer::start()
{
    if (started_)
        return;
    started_ = true;
    loop_ = pa_glib_mainloop_new(nullptr);
    connectNow();
}

void PulseSoundServer::connectNow()
{
    // A context cannot be connected a second time, so each attempt drops the old one and makes a
    // new one.
    drop();
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Quillmere");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "quillmere");
    context_ = pa_context_new_with_proplist(pa_glib_mainloop_get_api(loop_), "Quillmere", properties);
    // The context has taken its own copy of the properties.
    pa_proplist_free(properties);
    if (!context_)
        return;
    pa_context_set_state_callback(context_, onState, this);
    // Never start a server of our own: the user's session decides whether one runs.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        drop();
        // Waits the current pause and only then doubles it for the next attempt.
        retry_.start(retrySeconds_ * 1000);
        retrySeconds_ = std::min(retrySeconds_ * 2, longestRetrySeconds);
    }
}

void PulseSoundServer::drop()
{
    if (!context_)
        return;
    // The callbacks go first: disconnecting changes the state, and stateChanged would otherwise be
    // entered again from within drop.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

void PulseSoundServer::forget()
{
    // What was there is noted before clearing, and all three are cleared before the first signal.
    // A slot therefore never sees old sinks beside an emptied default sink, and nothing is
    // announced that was empty already.
    const bool hadSinks = !sinks_.isEmpty();
    const bool hadStreams = !streams_.isEmpty();
    const bool hadDefault = !defaultSink_.isEmpty();
    sinks_.clear();
    streams_.clear();
    defaultSink_.clear();
    if (hadDefault)
        Q_EMIT serverChanged();
    if (hadSinks)
        Q_EMIT sinksChanged();
    if (hadStreams)
        Q_EMIT streamsChanged();
}

void PulseSoundServer::stateChanged()
{
    switch (pa_context_get_state(context_)) {
    case PA_CONTEXT_READY:
        // A connection that worked brings the pause back to one second for the next loss.
        retrySeconds_ = 1;
        pa_context_set_subscribe_callback(context_, onEvent, this);
        // Subscribing comes before the lists are asked for, so a change during the reading is
        // announced and not missed. An entry that then arrives twice is merged by upsert.
        done(pa_context_subscribe(
            context_, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SINK_INPUT),
            nullptr, nullptr));
        done(pa_context_get_server_info(context_, onServer, this));
        done(pa_context_get_sink_info_list(context_, onSink, this));
        done(pa_context_get_sink_input_info_list(context_, onStream, this));
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // The context goes before the signals of forget, so a slot that tries to write finds the
        // server not ready.
        drop();
        forget();
        retry_.start(retrySeconds_ * 1000);
        retrySeconds_ = std::min(retrySeconds_ * 2, longestRetrySeconds);
        break;
    default:
        break;
    }
}

void PulseSoundServer::eventArrived(unsigned int event, unsigned int index)
{
    // The event packs the kind of object and what happened to it into one number: 0x22 splits into
    // facility 0x02, a sink input, and type 0x20, a removal. New and changed objects are both
    // handled by reading them again.
    const unsigned int facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const bool removed = (event & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE;
    switch (facility) {
    case PA_SUBSCRIPTION_EVENT_SERVER:
        done(pa_context_get_server_info(context_, onServer, this));
        break;
    case PA_SUBSCRIPTION_EVENT_SINK:
        if (!removed)
            done(pa_context_get_sink_info_by_index(context_, index, onSink, this));
        else if (removeIndex(sinks_, index))
            Q_EMIT sinksChanged();
        break;
    case PA_SUBSCRIPTION_EVENT_SINK_INPUT:
        if (!removed)
            done(pa_context_get_sink_input_info(context_, index, onStream, this));
        else if (removeIndex(streams_, index))
            Q_EMIT streamsChanged();
        break;
    default:
        break;
    }
}

void PulseSoundServer::serverRead(const QString& defaultSink)
{
    // Server events also come for changes other than the default sink; those stop here.
    if (defaultSink == defaultSink_)
        return;
    defaultSink_ = defaultSink;
    Q_EMIT serverChanged();
}

// The list changes silently with each sink, and the end mark sends one signal for the whole read.
// Reading five sinks gives one sinksChanged, as does reading one.
void PulseSoundServer::sinkRead(const SoundSink& sink, bool last)
{
    if (last)
        Q_EMIT sinksChanged();
    else
        upsert(sinks_, sink);
}

void PulseSoundServer::streamRead(const SoundStream& stream, bool last)
{
    if (last)
        Q_EMIT streamsChanged();
    else
        upsert(streams_, stream);
}

bool PulseSoundServer::ready() const { return context_ && pa_context_get_state(context_) == PA_CONTEXT_READY; }

// Wraps a caller's callback, which may be empty. The call is queued on this object, so one still
// waiting when the server is destroyed is not run.
std::function<void(bool)> PulseSoundServer::later(std::function<void(bool)> answered)
{
    // Told on a later turn of the event loop: an answer may come while the connection is being
    // taken down, which is no moment to run a caller's code.
    return [this, answered = std::move(answered)](bool ok) {
        if (answered)
            QMetaObject::invokeMethod(this, [answered, ok] { answered(ok); }, Qt::QueuedConnection);
    };
}

void PulseSoundServer::setDefaultSink(const QString& name, std::function<void(bool)> answered)
{
    if (!ready()) {
        // Even a refusal known at once is told later, so the callback never runs inside this call.
        later(std::move(answered))(false);
        return;
    }
    auto* job = new PulseJob(context_, later(std::move(answered)));
    job->await(pa_context_set_default_sink(context_, name.toUtf8().constData(), PulseJob::succeeded, job));
    job->sent();
}

// Sent without waiting for a result. Without a ready connection, or with an empty volume, nothing
// is sent and nothing is kept for later.
void PulseSoundServer::setSinkVolume(quint32 sink, const ChannelVolumes& volume)
{
    const pa_cvolume value = cvolume(volume);
    if (context_ && pa_context_get_state(context_) == PA_CONTEXT_READY && pa_cvolume_valid(&value))
        done(pa_context_set_sink_volume_by_index(context_, sink, &value, nullptr, nullptr));
}

void PulseSoundServer::setSinkMute(quint32 sink, bool mute)
{
    if (context_ && pa_context_get_state(context_) == PA_CONTEXT_READY)
        done(pa_context_set_sink_mute_by_index(context_, sink, mute, nullptr, nullptr));
}

void PulseSoundServer::setStreamVolume(quint32 stream, const ChannelVolumes& volume)
{
    const pa_cvolume value = cvolume(volume);
    if (context_ && pa_context_get_state(context_) == PA_CONTEXT_READY && pa_cvolume_valid(&value))
        done(pa_context_set_sink_input_volume(context_, stream, &value, nullptr, nullptr));
}

void PulseSoundServer::writeVolumes(const VolumeWrites& writes, std::function<void(bool)> answered)
{
    if (!ready()) {
        later(std::move(answered))(false);
        return;
    }
    // A stream started just before the writes took was given what the server remembered then. It
    // is announced before their answer but read after it, so one more round trip brings it in
    // first: the caller can still put its volume right.
    writeVolumesOn(context_, writes, [this, answered = later(std::move(answered))](bool ok) {
        // Only the result of the writes is passed on; whether the extra round trip itself worked
        // does not matter.
        auto* fence = new PulseJob(context_, [answered, ok](bool) { answered(ok); });
        fence->await(pa_context_get_server_info(context_, [](pa_context*, const pa_server_info*, void*) {}, nullptr));
        fence->sent();
    });
}

// Blocks for at most about `seconds` and returns true only when the writes were confirmed in time,
// or when there was nothing to write.
bool PulseSoundServer::writeVolumesNow(const VolumeWrites& writes, double seconds)
{
    if (writes.isEmpty())
        return true;
    // A connection of its own on a loop of its own: the program's event loop no longer runs.
    const QDeadlineTimer deadline(qint64(seconds * 1000));
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Quillmere");
    const auto runUntil = [&](const auto& finished) {
        while (!finished()) {
            // pa_mainloop_prepare takes microseconds as an int: half a second left is 500000, and
            // longer waits are capped at INT_MAX and renewed by the loop.
            const qint64 left = deadline.remainingTimeNSecs() / 1000;
            if (left <= 0 || pa_mainloop_prepare(loop, int(std::min<qint64>(left, INT_MAX))) < 0
                || pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0)
                return false;
        }
        return true;
    };
    bool confirmed = false;
    if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        // Settled means ready or failed; the states in between keep the loop running.
        const auto settled = [&] { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) || pa_context_get_state(context) == PA_CONTEXT_READY; };
        if (runUntil(settled) && pa_context_get_state(context) == PA_CONTEXT_READY) {
            bool finished = false;
            // Ending the connection in time cancels what is left, which tells at once.
            writeVolumesOn(context, writes, [&](bool ok) {
                finished = true;
                confirmed = ok;
            });
            if (!runUntil([&] { return finished; }))
                confirmed = false;
        }
        pa_context_disconnect(context);
    }
    if (context)
        pa_context_unref(context);
    pa_mainloop_free(loop);
    return confirmed;
}

// The entry of the module quillmere-sound (Module.h).
extern "C" Q_DECL_EXPORT QObject* quillmereSoundServer() { return new PulseSoundServer; }
// A lookup by the bare C name cannot check types, so a signature that differs from the one callers
// use has to stop the build here.
static_assert(std::is_same_v<decltype(quillmereSoundServer), ModuleEntry::MakeObject>);
