#pragma once

#include "Platform/Installable.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <utility>

// Channel volumes as the sound server counts them: `SoundServer::normal` is full volume.
using ChannelVolumes = QList<quint32>;

// One output device of the sound server.
struct SoundSink {
    quint32 index = 0;
    QString name;        // the server's key for it
    QString description; // the name people read
    QHash<QString, QString> properties;
    QString portName;    // the active port, empty when the device has none
    QString portType;    // "hdmi", "usb", "bluetooth", ... of the active port; empty when untold
    ChannelVolumes volume;
    bool mute = false;
    bool operator==(const SoundSink&) const = default;
};

// One stream playing into a sink.
struct SoundStream {
    quint32 index = 0;
    quint32 sink = 0;
    bool corked = false;
    qint64 pid = 0;      // 0 when the stream does not tell
    QString binary;      // application.process.binary
    QString appId;       // application.id
    QString appName;     // application.name
    QString iconName;    // application.icon_name
    QString mediaIcon;   // media.icon_name
    // The key under which the server remembers the volume for the next streams of this kind
    // (mostly: of this application); empty when untold.
    QString group;
    ChannelVolumes volume;
    bool operator==(const SoundStream&) const = default;
};

// Volumes to write: on streams, and as what the server remembers for a group's next stream.
struct VolumeWrites {
    QList<std::pair<quint32, ChannelVolumes>> streams;
    QList<std::pair<QString, ChannelVolumes>> remembered;
    bool isEmpty() const { return streams.isEmpty() && remembered.isEmpty(); }
};

// How a sink reaches the ears, told from its properties and its active port.
enum class SinkTransport { airPlay, bluetooth, builtIn, hdmi, virtualDevice, other };
SinkTransport transportOf(const SoundSink& sink);

// A copy of the sound server's state (sinks, the default sink, the streams), kept current by
// the server's change events, so reads never wait. A server that is absent or goes away gives
// an empty model until it is back. Main thread only.
class SoundServer : public QObject, public Installable<SoundServer> {
    Q_OBJECT
public:
    static constexpr quint32 normal = 0x10000;

    using QObject::QObject;

    // Connects once; later calls do nothing.
    virtual void start() = 0;
    virtual QList<SoundSink> sinks() const = 0;
    // The name of the default sink; empty when none is known.
    virtual QString defaultSink() const = 0;
    virtual QList<SoundStream> streams() const = 0;

    // Asks for `name` as the default sink; `answered` learns later, on the main thread, whether
    // the server took it (before the server announces the change).
    virtual void setDefaultSink(const QString& name, std::function<void(bool)> answered) = 0;
    virtual void setSinkVolume(quint32 sink, const ChannelVolumes& volume) = 0;
    virtual void setSinkMute(quint32 sink, bool mute) = 0;
    virtual void setStreamVolume(quint32 stream, const ChannelVolumes& volume) = 0;
    // Writes the volumes; `answered` learns later, on the main thread, whether every one took. A
    // stream that has ended counts as written (nothing is left to restore on it), and so does a
    // group the server remembers nothing for; what the server remembers of a group besides its
    // volume (output, mute) stays. Every stream the server had when the writes took is in
    // `streams()` by then.
    virtual void writeVolumes(const VolumeWrites& writes, std::function<void(bool)> answered) = 0;
    // The same, waiting until the server has them or `seconds` have passed, for the moment the
    // program ends and no event loop runs any more. False when not all were confirmed in time.
    virtual bool writeVolumesNow(const VolumeWrites& writes, double seconds) = 0;

    // The level of `volume` as desktop mixers print it: its loudest channel as a fraction of
    // `normal` (above 1 when boosted); 0 for no channel.
    static double loudest(const ChannelVolumes& volume);
    // `volume` with its loudest channel at `level` and the others in proportion (the balance
    // kept); every channel at `level` when all are silent.
    static ChannelVolumes leveled(const ChannelVolumes& volume, double level);

Q_SIGNALS:
    // The default sink changed (or the server came or went).
    void serverChanged();
    void sinksChanged();
    void streamsChanged();

private:
    friend class Installable<SoundServer>;
    static SoundServer& system();
};
