#pragma once

#include "Platform/Scheduler.h"
#include "Platform/SoundServer.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

class Activity;
class Config;

// Where the machine's sound goes: the output devices (the sound server's sinks), the default
// one and its volume. Lets the user pick another output and set the volume, announces a newly
// connected Bluetooth output, and raises the volume activity when the volume changes from
// outside the program. Main thread only.
class AudioOutput : public QObject {
    Q_OBJECT
public:
    struct Device {
        // The sink's index + 1: 0 stays "not known", and the server's first sink has index 0.
        quint32 id = 0;
        QString name;
        QString symbol;
        bool operator==(const Device&) const = default;
    };

    static AudioOutput& shared();
    AudioOutput(SoundServer& server, Config& config, Activity& activity, QObject* parent = nullptr);

    const QList<Device>& devices() const { return devices_; }
    quint32 current() const { return current_; }
    // The default output's level: its loudest channel, as desktop mixers show it.
    double volume() const { return volume_; }
    bool muted() const { return muted_; }
    bool canSetVolume() const { return canSetVolume_; }

    void refresh();
    void select(const Device& device);
    // Moves the channels together, keeping their balance, and unmutes.
    void setVolume(double level);
    QString currentSymbol() const;
    void showcase();

    static QString symbol(SinkTransport transport, const QString& name);

Q_SIGNALS:
    void changed();

private:
    void listen();
    // The server took `id` as the default output.
    void chosen(quint32 id);
    std::optional<SoundSink> sinkOf(quint32 id) const;
    void volumeChanged(const SoundSink& sink);

    SoundServer& server_;
    Config& config_;
    Activity& activity_;
    QList<Device> devices_;
    quint32 current_ = 0;
    double volume_ = 0;
    bool muted_ = false;
    bool canSetVolume_ = false;
    bool listening_ = false;
    bool showcased_ = false;
    QDateTime ownChange_ = QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    // The default sink's volume and mute at the last reading, to tell a volume change from the
    // other changes the server reports for a sink (state, port, latency).
    std::optional<std::pair<quint32, std::pair<ChannelVolumes, bool>>> lastReading_;
    Scheduler::Handle mixerWork_;
    Scheduler::Handle soonRefresh_;
    Scheduler::Handle laterRefresh_;
};
