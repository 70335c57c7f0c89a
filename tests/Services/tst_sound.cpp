#include "Platform/ServerAudioWatch.h"
#include "Platform/UnixSignals.h"
#include "Platform/WriteBehind.h"
#include "Sections/Sound/AppVolumeRow.h"
#include "Services/Activity.h"
#include "Services/AudioOutput.h"
#include "Services/Mixer.h"

#include "fakes/FakeRunningApps.h"
#include "fakes/FakeSoundServer.h"
#include "fakes/FileSizeLimit.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualTime.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <pulse/volume.h>

using Properties = QHash<QString, QString>;

namespace {

const ChannelVolumes full{SoundServer::normal, SoundServer::normal};

SoundSink sink(quint32 index, const QString& name, const QString& description, QHash<QString, QString> properties = {})
{
    SoundSink s;
    s.index = index;
    s.name = name;
    s.description = description;
    s.properties = std::move(properties);
    s.volume = full;
    return s;
}

SoundStream stream(quint32 index, const QString& binary, bool corked = false, qint64 pid = 4242)
{
    SoundStream s;
    s.index = index;
    s.binary = binary;
    s.corked = corked;
    s.pid = pid;
    s.group = "sink-input-by-application-name:" + binary;
    s.volume = full;
    return s;
}

// A stream of `binary` that names its application: `{id, name}`, either may be empty. The server
// remembers its volume under the application it names.
SoundStream named(quint32 index, const QString& binary, const QStringList& says)
{
    SoundStream s = stream(index, binary);
    s.appId = says.value(0);
    s.appName = says.value(1);
    if (!s.appId.isEmpty())
        s.group = "sink-input-by-application-id:" + s.appId;
    else if (!s.appName.isEmpty())
        s.group = "sink-input-by-application-name:" + s.appName;
    return s;
}

// A sound machine on a fake server: outputs, mixer and activity share it, on virtual time.
struct Machine : TempConfig {
    Machine()
    {
        SoundServer::install(&server);
        server.sinkList = {sink(0, "builtin", "Built-in Audio", {{"device.form_factor", "internal"}}),
                           sink(1, "jbl", "JBL Flip", {{"device.bus", "bluetooth"}})};
        server.defaultName = "builtin";
    }
    ~Machine() { SoundServer::install(nullptr); }

    VirtualTime time;
    FakeSoundServer server;
    FakeRunningApps running;
    Activity activity{config};
    AudioOutput output{server, config, activity};
};

struct MixerRig : Machine {
    QTemporaryDir folder;
    QString recordPath = folder.filePath("sound-levels.json");
    Mixer mixer{server, running, TapRecord(recordPath)};

    // Whether the record is on disk, once the writes asked for are done.
    bool recorded() const
    {
        mixer.record().wait();
        return QFile::exists(recordPath);
    }

    const Mixer::App* app(const QString& id) const
    {
        for (const Mixer::App& each : mixer.apps())
            if (each.id == id)
                return &each;
        return nullptr;
    }
    ChannelVolumes volumeOf(quint32 index) const
    {
        for (const SoundStream& s : server.streamList)
            if (s.index == index)
                return s.volume;
        return {};
    }
};

} // namespace

class TestSound : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        UnixSignals::failWritesPastSizeLimit();
    }

    void transport_data()
    {
        QTest::addColumn<Properties>("properties");
        QTest::addColumn<QString>("port");
        QTest::addColumn<SinkTransport>("expected");
        using P = Properties;
        QTest::newRow("bluetooth bus") << P{{"device.bus", "bluetooth"}} << "" << SinkTransport::bluetooth;
        QTest::newRow("bluez api before hdmi") << P{{"device.api", "bluez"}, {"device.profile.name", "hdmi"}} << "" << SinkTransport::bluetooth;
        QTest::newRow("raop") << P{{"device.api", "raop"}} << "" << SinkTransport::airPlay;
        QTest::newRow("hdmi port") << P{{"device.bus", "pci"}} << "hdmi-output-0" << SinkTransport::hdmi;
        QTest::newRow("hdmi profile") << P{{"device.profile.name", "hdmi-stereo"}} << "" << SinkTransport::hdmi;
        QTest::newRow("internal") << P{{"device.form_factor", "internal"}} << "analog-output-speaker" << SinkTransport::builtIn;
        QTest::newRow("pci") << P{{"device.bus", "pci"}} << "" << SinkTransport::builtIn;
        QTest::newRow("usb") << P{{"device.bus", "usb"}, {"device.class", "abstract"}} << "" << SinkTransport::other;
        QTest::newRow("null sink") << P{{"device.class", "abstract"}} << "" << SinkTransport::virtualDevice;
        QTest::newRow("nothing said") << P{} << "" << SinkTransport::other;
    }
    void transport()
    {
        QFETCH(Properties, properties);
        QFETCH(QString, port);
        QFETCH(SinkTransport, expected);
        SoundSink s = sink(0, "x", "X", properties);
        s.portName = port;
        QCOMPARE(transportOf(s), expected);
    }

    // A level is a volume on the server's own scale: the panel's percentage of a level is the
    // one pactl prints for the volume written at it, and the balance of the channels stays.
    void leveledAsPactlPrints_data()
    {
        QTest::addColumn<ChannelVolumes>("volume");
        QTest::addColumn<double>("level");
        QTest::addColumn<ChannelVolumes>("expected");
        const quint32 n = SoundServer::normal;
        QTest::newRow("15 %") << full << 0.15 << ChannelVolumes{9830, 9830};
        QTest::newRow("30 %") << full << 0.3 << ChannelVolumes{19661, 19661};
        QTest::newRow("silence") << full << 0.0 << ChannelVolumes{0, 0};
        QTest::newRow("full") << ChannelVolumes{n / 4, n / 4} << 1.0 << full;
        QTest::newRow("balance kept") << ChannelVolumes{n, n / 2} << 0.5 << ChannelVolumes{n / 2, n / 4};
        QTest::newRow("from silence") << ChannelVolumes{0, 0} << 0.42 << ChannelVolumes{27525, 27525};
        QTest::newRow("below nothing") << full << -1.0 << ChannelVolumes{0, 0};
    }
    void leveledAsPactlPrints()
    {
        QFETCH(ChannelVolumes, volume);
        QFETCH(double, level);
        QFETCH(ChannelVolumes, expected);
        const ChannelVolumes written = SoundServer::leveled(volume, level);
        QCOMPARE(written, expected);
        char printed[PA_VOLUME_SNPRINT_MAX];
        pa_volume_snprint(printed, sizeof printed, written.first());
        QCOMPARE(QString::fromLatin1(printed).trimmed(), AppVolumeRow::percent(std::max(level, 0.0)));
        // Read back, the level comes within the server's unit.
        QVERIFY(qAbs(SoundServer::loudest(written) - std::max(level, 0.0)) <= 1.0 / SoundServer::normal);
    }

    void symbol_data()
    {
        QTest::addColumn<SinkTransport>("transport");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("airpods pro") << SinkTransport::bluetooth << "AirPods Pro" << "airpodspro";
        QTest::newRow("airpods max") << SinkTransport::bluetooth << "Tim's AirPods Max" << "airpodsmax";
        QTest::newRow("jbl") << SinkTransport::bluetooth << "JBL Flip 5" << "hifispeaker.fill";
        QTest::newRow("other bluetooth") << SinkTransport::bluetooth << "WH-1000XM4" << "headphones";
        QTest::newRow("macbook") << SinkTransport::builtIn << "MacBook Pro Speakers" << "laptopcomputer";
        QTest::newRow("built-in") << SinkTransport::builtIn << "Built-in Audio" << "speaker.wave.2.fill";
        QTest::newRow("hdmi") << SinkTransport::hdmi << "LG TV" << "tv";
        QTest::newRow("airplay") << SinkTransport::airPlay << "Living room" << "airplayaudio";
        QTest::newRow("virtual") << SinkTransport::virtualDevice << "Null Output" << "waveform";
        QTest::newRow("usb headphone") << SinkTransport::other << "USB Headphone Set" << "headphones";
        QTest::newRow("usb dac") << SinkTransport::other << "Schiit Modi" << "hifispeaker.fill";
    }
    void symbol()
    {
        QFETCH(SinkTransport, transport);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(AudioOutput::symbol(transport, name), expected);
    }

    // Devices, current output and volume come from the model; a sink without a name is left out.
    void refreshReadsTheServer()
    {
        Machine m;
        m.server.sinkList.append(sink(2, "nameless", ""));
        m.server.sinkList[0].volume = {SoundServer::normal / 2, SoundServer::normal / 2};
        m.output.refresh();
        QCOMPARE(m.server.starts, 1);
        QCOMPARE(m.output.devices().size(), 2);
        QCOMPARE(m.output.devices()[1], (AudioOutput::Device{2, "JBL Flip", "hifispeaker.fill"}));
        QCOMPARE(m.output.current(), 1u);
        QCOMPARE(m.output.volume(), 0.5);
        QVERIFY(m.output.canSetVolume());
        QCOMPARE(m.output.currentSymbol(), QString("speaker.wave.2.fill"));
        m.server.changeSinks({});
        QCOMPARE(m.output.current(), 0u);
        QVERIFY(!m.output.canSetVolume());
        QCOMPARE(m.output.currentSymbol(), QString("speaker.wave.2.fill"));
    }

    void setVolumeWritesEveryChannel()
    {
        Machine m;
        m.output.refresh();
        m.output.setVolume(1.4);
        QCOMPARE(m.server.sinkList[0].volume, full);
        m.output.setVolume(0.25);
        QCOMPARE(m.server.sinkList[0].volume, (ChannelVolumes{SoundServer::normal / 4, SoundServer::normal / 4}));
        QCOMPARE(m.output.volume(), 0.25);
    }

    // The level shown is the loudest channel, and mute shows; a new level moves the channels
    // together (the user's balance stays) and unmutes.
    void levelKeepsTheBalance_data()
    {
        QTest::addColumn<ChannelVolumes>("before");
        QTest::addColumn<bool>("mute");
        QTest::addColumn<double>("shown");
        QTest::addColumn<double>("level");
        QTest::addColumn<ChannelVolumes>("after");
        const quint32 n = SoundServer::normal;
        QTest::newRow("left louder") << ChannelVolumes{n, n / 2} << false << 1.0 << 0.5 << ChannelVolumes{n / 2, n / 4};
        QTest::newRow("raised past full") << ChannelVolumes{n / 4, n / 2} << false << 0.5 << 1.4
                                          << ChannelVolumes{n / 2, n};
        QTest::newRow("muted") << ChannelVolumes{n / 2, n / 2} << true << 0.5 << 0.75
                               << ChannelVolumes{3 * n / 4, 3 * n / 4};
        QTest::newRow("silent: no balance to keep") << ChannelVolumes{0, 0, 0} << false << 0.0 << 0.25
                                                    << ChannelVolumes{n / 4, n / 4, n / 4};
    }
    void levelKeepsTheBalance()
    {
        QFETCH(ChannelVolumes, before);
        QFETCH(bool, mute);
        QFETCH(double, shown);
        QFETCH(double, level);
        QFETCH(ChannelVolumes, after);
        Machine m;
        m.server.sinkList[0].volume = before;
        m.server.sinkList[0].mute = mute;
        m.output.refresh();
        QCOMPARE(m.output.volume(), shown);
        QCOMPARE(m.output.muted(), mute);
        m.output.setVolume(level);
        QCOMPARE(m.server.sinkList[0].volume, after);
        QVERIFY(!m.server.sinkList[0].mute);
        QVERIFY(!m.output.muted());
        QCOMPARE(m.output.volume(), std::min(level, 1.0));
    }

    // The volume meter rises for a real change of level or mute from outside, not for other
    // sink events, not on the first reading, and not within 0.5 s of our own change.
    void volumeActivity()
    {
        Machine m;
        m.output.refresh();
        QVERIFY(!m.activity.volume());
        m.server.sinkList[0].properties.insert("device.state", "running");
        m.server.changeSinks(m.server.sinkList);
        QVERIFY(!m.activity.volume());
        m.output.setVolume(0.4);
        m.time.advance(0.4);
        QVERIFY(!m.activity.volume());
        m.time.advance(0.2);
        m.server.sinkList[0].volume = {SoundServer::normal / 4, SoundServer::normal / 4};
        m.server.changeSinks(m.server.sinkList);
        QCOMPARE(m.activity.volume(), std::optional<double>(0.25));
    }

    void bluetoothNotice_data()
    {
        QTest::addColumn<bool>("liveDevices");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("notice");
        QTest::newRow("bluetooth") << true << "jbl" << true;
        QTest::newRow("setting off") << false << "jbl" << false;
        QTest::newRow("not bluetooth") << true << "other" << false;
    }
    void bluetoothNotice()
    {
        QFETCH(bool, liveDevices);
        QFETCH(QString, to);
        QFETCH(bool, notice);
        Machine m;
        m.server.sinkList.append(sink(2, "other", "USB DAC", {{"device.bus", "usb"}}));
        m.config.setLiveDevices(liveDevices);
        m.server.defaultName = "jbl";
        m.output.refresh();
        QVERIFY2(!m.activity.notice(), "the first reading announces nothing");
        m.server.changeDefault("builtin");
        m.activity.dismissNotice();
        m.server.changeDefault(to);
        QCOMPARE(m.activity.notice().has_value(), notice);
        if (notice) {
            QCOMPARE(m.activity.notice()->title, QString("JBL Flip"));
            QCOMPARE(m.activity.notice()->detail, QString("Connected"));
            QCOMPARE(m.activity.notice()->symbol, QString("hifispeaker.fill"));
        }
    }

    // An output shows as chosen once the server has taken it: a refused or unanswered switch
    // leaves the list as the server has it and announces nothing, and an own choice of a
    // Bluetooth output is no connection to announce.
    void selectWaitsForTheServer_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<quint32>("current");
        QTest::newRow("taken") << int(FakeSoundServer::Switch::take) << 1u;
        QTest::newRow("refused") << int(FakeSoundServer::Switch::refuse) << 2u;
        QTest::newRow("slow") << int(FakeSoundServer::Switch::hold) << 2u;
    }
    void selectWaitsForTheServer()
    {
        QFETCH(int, answer);
        QFETCH(quint32, current);
        Machine m;
        m.server.defaultName = "jbl";
        m.server.switching = FakeSoundServer::Switch(answer);
        m.output.refresh();
        QCOMPARE(m.output.current(), 2u);
        m.output.select(m.output.devices()[0]);
        QCOMPARE(m.output.current(), current);
        m.time.advance(1.5);
        QCOMPARE(m.output.current(), current);
        QCOMPARE(m.server.defaultName, QString(current == 1 ? "builtin" : "jbl"));
        QVERIFY(!m.activity.notice());
        m.server.release(true);
        m.server.switching = FakeSoundServer::Switch::take;
        m.output.select(m.output.devices()[1]);
        QCOMPARE(m.output.current(), 2u);
        QVERIFY2(!m.activity.notice(), "the user's own choice is not announced");
    }

    void selectSetsTheDefault()
    {
        Machine m;
        m.output.refresh();
        QSignalSpy changes(&m.output, &AudioOutput::changed);
        m.output.select(m.output.devices()[1]);
        QCOMPARE(m.server.defaultName, QString("jbl"));
        QCOMPARE(m.output.current(), 2u);
        QVERIFY(changes.count() >= 1);
    }

    void begins_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("expected");
        QTest::newRow("same") << "org.mozilla.firefox" << "org.mozilla.firefox" << true;
        QTest::newRow("helper") << "org.mozilla.firefox.tab" << "org.mozilla.firefox" << true;
        QTest::newRow("longer word") << "org.mozilla.firefoxfork" << "org.mozilla.firefox" << false;
        QTest::newRow("empty prefix") << "anything" << "" << false;
        QTest::newRow("own helper") << "quillmere.chime" << "quillmere" << true;
    }
    void begins()
    {
        QFETCH(QString, id);
        QFETCH(QString, prefix);
        QFETCH(bool, expected);
        QCOMPARE(Mixer::begins(id, prefix), expected);
    }

    // Playing applications first, each group in stream order; our own streams never listed; a
    // silent stream of a windowless process is left out.
    void listOrder()
    {
        MixerRig r;
        const qint64 own = QCoreApplication::applicationPid();
        r.running.apps = {{77, "org.videolan.vlc"}};
        r.server.streamList = {stream(1, "idle-daemon", true), stream(2, "vlc", true, 77), stream(3, "paplay"),
                               stream(4, "quillmere", false, own), stream(5, "quillmere.chime", false, 999)};
        r.mixer.refresh();
        QStringList ids;
        for (const Mixer::App& app : r.mixer.apps())
            ids.append(app.id);
        QCOMPARE(ids, (QStringList{"paplay", "org.videolan.vlc"}));
        QCOMPARE(r.mixer.apps()[1].objects, QList<quint32>{2});
    }

    // An application is what its streams name, whatever program plays them: a Python, Java or
    // Electron program, or paplay, is one program for many applications. Turning one down leaves
    // the other alone, its next stream too, and the end gives back only what was turned down.
    void oneRowPerApplication_data()
    {
        QTest::addColumn<QString>("binary");
        QTest::addColumn<QString>("otherBinary");
        QTest::addColumn<QStringList>("says");
        QTest::addColumn<QStringList>("otherSays");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("together");
        QTest::newRow("two Python programs") << "python3.11" << "python3.11" << QStringList{"", "Quod Libet"}
                                             << QStringList{"", "Py Sound"} << "Quod Libet" << false;
        QTest::newRow("paplay named twice") << "pacat" << "pacat" << QStringList{"", "A"} << QStringList{"", "B"} << "A" << false;
        QTest::newRow("application ids") << "java" << "java" << QStringList{"org.example.Game", "Game"}
                                         << QStringList{"org.example.Chat", "Game"} << "org.example.Game" << false;
        QTest::newRow("one id, two names") << "java" << "java" << QStringList{"org.example.Game", "Game"}
                                           << QStringList{"org.example.Game", "Game launcher"} << "org.example.Game" << true;
        QTest::newRow("one name, two programs") << "electron" << "chat-bin" << QStringList{"", "Chat"}
                                                << QStringList{"", "Chat"} << "Chat" << true;
        QTest::newRow("nameless: the program") << "pacat" << "pacat" << QStringList{} << QStringList{} << "pacat" << true;
        QTest::newRow("a known name") << "firefox-bin" << "pacat" << QStringList{"", "Firefox"} << QStringList{}
                                      << "org.mozilla.firefox" << false;
    }
    void oneRowPerApplication()
    {
        QFETCH(QString, binary);
        QFETCH(QString, otherBinary);
        QFETCH(QStringList, says);
        QFETCH(QStringList, otherSays);
        QFETCH(QString, id);
        QFETCH(bool, together);
        MixerRig r;
        const SoundStream other = named(2, otherBinary, otherSays);
        r.server.streamList = {named(1, binary, says), other};
        r.mixer.watch();
        QCOMPARE(r.mixer.apps().size(), together ? 1 : 2);
        QVERIFY(r.app(id));
        QCOMPARE(r.app(id)->objects.size(), together ? 2 : 1);
        if (together)
            return;
        r.mixer.setLevel(0.3, *r.app(id));
        const ChannelVolumes down = SoundServer::leveled(full, 0.3);
        QCOMPARE(r.volumeOf(1), down);
        QCOMPARE(r.volumeOf(2), full);
        // The other's next stream starts at what the server remembers for it, and stays so.
        SoundStream next = named(3, otherBinary, otherSays);
        next.volume = r.server.remembered.value(other.group, full);
        r.server.changeStreams(r.server.streamList + QList<SoundStream>{next});
        QCOMPARE(r.volumeOf(3), full);
        r.mixer.resetNow();
        QCOMPARE(r.volumeOf(1), full);
        QVERIFY(!r.server.remembered.contains(other.group));
    }

    // Each key the server remembers an application's volume under gets back its own volume at the
    // end: a call application's ringtone is not turned up to its call's volume.
    void givenBackPerKey()
    {
        MixerRig r;
        SoundStream call = named(1, "chat-bin", {"", "Chat"});
        call.group = "sink-input-by-media-role:phone";
        SoundStream ring = named(2, "chat-bin", {"", "Chat"});
        ring.group = "sink-input-by-media-role:event";
        ring.volume = {SoundServer::normal / 4, SoundServer::normal / 2};
        r.server.streamList = {call, ring};
        r.mixer.refresh();
        QVERIFY(r.app("Chat"));
        r.mixer.setLevel(0.3, *r.app("Chat"));
        QVERIFY(r.volumeOf(2) != ring.volume);
        r.mixer.resetNow();
        QCOMPARE(r.volumeOf(2), ring.volume);
        QCOMPARE(r.server.remembered.value(call.group), full);
        QCOMPARE(r.server.remembered.value(ring.group), ring.volume);
    }

    void levels()
    {
        MixerRig r;
        r.server.streamList = {stream(1, "paplay"), stream(2, "paplay")};
        r.mixer.refresh();
        const Mixer::App app = r.mixer.apps().value(0);
        QCOMPARE(r.mixer.level(app), 1.0);
        r.mixer.watch();
        r.mixer.setLevel(0.3, app);
        r.mixer.unwatch();
        const ChannelVolumes down = SoundServer::leveled(full, 0.3);
        QCOMPARE(r.volumeOf(1), down);
        QCOMPARE(r.volumeOf(2), down);
        QVERIFY(r.mixer.timerRunning());
        r.mixer.setLevel(0.5, app);
        QCOMPARE(r.volumeOf(1), SoundServer::leveled(full, 0.5));
        r.mixer.setLevel(0.995, app);
        QCOMPARE(r.volumeOf(1), full);
        QCOMPARE(r.server.remembered.value(r.server.streamList[0].group), full);
        QVERIFY(r.mixer.levels().isEmpty());
        QVERIFY(!r.mixer.tapped(app.id));
        QVERIFY(!r.mixer.timerRunning());
    }

    // A new stream of a turned-down application gets the gain; the list changing re-applies
    // the gain from the first recorded volumes, never compounding and never restoring between.
    void rebuildDoesNotCompound()
    {
        MixerRig r;
        r.server.streamList = {stream(1, "paplay")};
        r.mixer.refresh();
        r.mixer.setLevel(0.3, r.mixer.apps().value(0));
        const ChannelVolumes down = SoundServer::leveled(full, 0.3);
        // The server hands the application's next stream the volume it last had: ours.
        SoundStream next = stream(2, "paplay");
        next.volume = down;
        auto list = r.server.streamList;
        list.append(next);
        list.append(stream(3, "other"));
        const int writesBefore = r.server.streamWrites;
        r.server.changeStreams(list);
        QCOMPARE(r.volumeOf(1), down);
        QCOMPARE(r.volumeOf(2), down);
        QCOMPARE(r.volumeOf(3), full);
        QVERIFY(r.server.streamWrites > writesBefore);
        r.mixer.reset();
        QCOMPARE(r.volumeOf(1), full);
        QCOMPARE(r.volumeOf(2), full);
    }

    // A volume set elsewhere on one of a turned-down application's streams is the level its share
    // of the loudest stands for, and the other streams follow; the changed stream keeps its own
    // balance and is not written again. A volume read back a unit off what was written (as
    // PipeWire's server does) is still the program's own.
    void levelSetElsewhere_data()
    {
        QTest::addColumn<ChannelVolumes>("quiet");
        QTest::addColumn<ChannelVolumes>("set");
        QTest::addColumn<double>("level");
        QTest::addColumn<ChannelVolumes>("loud");
        QTest::addColumn<ChannelVolumes>("givenBack");
        const quint32 n = SoundServer::normal;
        QTest::newRow("the quieter stream turned up") << ChannelVolumes{n / 2, n / 2} << ChannelVolumes{n / 4, n / 8} << 0.5
                                                      << ChannelVolumes{n / 2, n / 2} << ChannelVolumes{n / 2, n / 4};
        QTest::newRow("read back a unit off") << ChannelVolumes{n / 2, n / 2} << ChannelVolumes{n / 8 + 1, n / 8 - 1}
                                              << 0.25 << ChannelVolumes{n / 4, n / 4} << ChannelVolumes{n / 2, n / 2};
        QTest::newRow("silent") << ChannelVolumes{n / 2, n / 2} << ChannelVolumes{0, 0} << 0.0 << ChannelVolumes{0, 0}
                                << ChannelVolumes{n / 2, n / 2};
    }
    void levelSetElsewhere()
    {
        QFETCH(ChannelVolumes, quiet);
        QFETCH(ChannelVolumes, set);
        QFETCH(double, level);
        QFETCH(ChannelVolumes, loud);
        QFETCH(ChannelVolumes, givenBack);
        MixerRig r;
        SoundStream second = stream(2, "paplay");
        second.volume = quiet;
        r.server.streamList = {stream(1, "paplay"), second};
        r.mixer.refresh();
        r.mixer.setLevel(0.25, *r.app("paplay"));
        QCOMPARE(r.volumeOf(2), SoundServer::leveled(quiet, 0.125));
        const int writes = r.server.streamWrites;
        auto list = r.server.streamList;
        list[1].volume = set;
        r.server.changeStreams(list);
        QCOMPARE(r.mixer.levels().value("paplay"), level);
        QCOMPARE(r.volumeOf(1), loud);
        QCOMPARE(r.volumeOf(2), set);
        QVERIFY(r.server.streamWrites - writes <= 1);
        // Given back at the volume from before, in the balance set last.
        r.mixer.reset();
        QCOMPARE(r.volumeOf(1), full);
        QCOMPARE(r.volumeOf(2), givenBack);
    }

    // A stream that got the remembered, turned-down volume but was not announced yet is written
    // back at the end as well.
    void endCatchesUnseenStreams()
    {
        MixerRig r;
        r.server.streamList = {stream(1, "paplay")};
        r.mixer.refresh();
        r.mixer.setLevel(0.3, r.mixer.apps().value(0));
        SoundStream unseen = stream(2, "paplay");
        unseen.volume = SoundServer::leveled(full, 0.3);
        r.server.streamList.append(unseen);
        r.mixer.resetNow();
        QCOMPARE(r.volumeOf(2), full);
    }

    // A stream that comes at the turned-down volume while the volume is being given back (the
    // server handed it what it remembered before the restore reached it) gets the original too;
    // the record goes once the server has confirmed the restore.
    void streamDuringTheRestore()
    {
        MixerRig r;
        r.server.streamList = {stream(1, "paplay")};
        r.mixer.refresh();
        r.mixer.setLevel(0.3, r.mixer.apps().value(0));
        const ChannelVolumes down = SoundServer::leveled(full, 0.3);
        r.server.holdWrites = true;
        r.mixer.reset();
        SoundStream next = stream(2, "paplay");
        next.volume = down;
        SoundStream other = stream(3, "other");
        other.volume = down;
        r.server.changeStreams({r.server.streamList[0], next, other});
        QCOMPARE(r.volumeOf(2), full);
        QCOMPARE(r.volumeOf(3), down);
        QVERIFY(r.recorded());
        r.server.releaseWrites();
        QCOMPARE(r.volumeOf(1), full);
        QVERIFY(!r.recorded());
    }

    // While an application is turned down its original volume outlives its streams: the next
    // stream, which the server starts at the turned-down volume it remembers, gets the gain
    // once. The level's end (Reset, the slider back at 100 %, the program's end, or the
    // application leaving the list when it has no window) puts the original back on its streams
    // and on what the server remembers, so the next stream starts at it, and ends the record.
    void levelOutlivesItsStreams_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("reset") << "reset";
        QTest::newRow("slider at 100 %") << "slider";
        QTest::newRow("program ends") << "program";
        QTest::newRow("leaves the list") << "leaves";
    }
    void levelOutlivesItsStreams()
    {
        QFETCH(QString, end);
        MixerRig r;
        const bool window = end != "leaves";
        if (window)
            r.running.apps = {{77, "paplay"}};
        const ChannelVolumes down = SoundServer::leveled(full, 0.3);
        const QString group = stream(0, "paplay").group;
        // What the server hands a new stream of the application.
        const auto starting = [&](quint32 index) {
            SoundStream s = stream(index, "paplay");
            s.volume = r.server.remembered.value(group, full);
            return s;
        };
        r.server.streamList = {stream(1, "paplay")};
        r.mixer.refresh();
        r.mixer.setLevel(0.3, *r.app("paplay"));
        QCOMPARE(r.server.remembered.value(group), down);

        r.server.changeStreams({});
        QCOMPARE(r.app("paplay") != nullptr, window);
        if (window) {
            QCOMPARE(r.mixer.levels().value("paplay"), 0.3);
            QVERIFY(r.recorded());
            r.server.changeStreams({starting(2)});
            QCOMPARE(r.volumeOf(2), down);
            r.server.changeStreams({});
            r.server.changeStreams({starting(3)});
            QCOMPARE(r.volumeOf(3), down);
            if (end == "reset")
                r.mixer.reset();
            else if (end == "slider")
                r.mixer.setLevel(1.0, *r.app("paplay"));
            else
                r.mixer.resetNow();
            QCOMPARE(r.volumeOf(3), full);
        }
        QVERIFY(r.mixer.levels().isEmpty());
        QCOMPARE(r.server.remembered.value(group), full);
        QVERIFY(!r.recorded());
        r.server.changeStreams({starting(4)});
        QCOMPARE(r.volumeOf(4), full);
    }

    // What a crash left behind is written back at the next start, also when the application's
    // stream appears only later; a server that could not confirm the restore keeps the record.
    void recoverAfterCrash()
    {
        MixerRig r;
        r.server.streamList = {stream(1, "paplay")};
        r.mixer.refresh();
        r.mixer.setLevel(0.3, r.mixer.apps().value(0));
        r.server.reachable = false;
        r.mixer.resetNow();
        QVERIFY(r.recorded());

        FakeSoundServer after;
        Mixer restarted(after, r.running, TapRecord(r.recordPath));
        restarted.recover();
        QVERIFY(r.recorded());
        SoundStream left = stream(7, "paplay");
        left.volume = SoundServer::leveled(full, 0.3);
        after.changeStreams({left});
        QCOMPARE(after.streamList[0].volume, full);
        QCOMPARE(after.remembered.value(left.group), full);
        restarted.record().wait();
        QVERIFY(!QFile::exists(r.recordPath));
    }

    // An earlier version kept the volume to give back by program, having turned down every
    // application of that program together: each of them gets it back, a stream that only
    // happens to bear the program's name does not, and the record then goes.
    void recoverAnEarlierRecord()
    {
        MixerRig r;
        const ChannelVolumes before{SoundServer::normal / 2, SoundServer::normal};
        const ChannelVolumes down = SoundServer::leveled(before, 0.3);
        QFile file(r.recordPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"python3.11":[32768,65536]})");
        file.close();
        QList<SoundStream> left{named(1, "python3.11", {"", "Quod Libet"}), named(2, "python3.11", {"", "Py Sound"}),
                                named(3, "mpv", {"", "python3.11"})};
        for (SoundStream& each : left)
            each.volume = down;

        FakeSoundServer after;
        Mixer restarted(after, r.running, TapRecord(r.recordPath));
        QCOMPARE(restarted.record().programs().keys(), QStringList{"python3.11"});
        restarted.recover();
        after.changeStreams(left);
        QCOMPARE(after.streamList[0].volume, before);
        QCOMPARE(after.streamList[1].volume, before);
        QCOMPARE(after.streamList[2].volume, down);
        QCOMPARE(after.remembered.value(left[1].group), before);
        restarted.record().wait();
        QVERIFY(!QFile::exists(r.recordPath));
    }

    void failedTap()
    {
        MixerRig r;
        r.server.streamList = {stream(1, "paplay")};
        r.mixer.refresh();
        const Mixer::App app = r.mixer.apps().value(0);
        r.server.streamList.clear();
        r.mixer.setLevel(0.3, app);
        QVERIFY(r.mixer.refused());
        QCOMPARE(r.mixer.problem(), QString("tap 5"));
        QCOMPARE(r.mixer.level(app), 1.0);
    }

    // Files of either form: by application, or an earlier version's, by program.
    void tapRecordParse_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("applications");
        QTest::addColumn<int>("programs");
        QTest::newRow("good") << QByteArray(R"({"applications":{"a":[65536,65536]}})") << 1 << 0;
        QTest::newRow("both") << QByteArray(R"({"applications":{"a":[1]},"programs":{"b":[2],"c":[3]}})") << 1 << 2;
        QTest::newRow("earlier version") << QByteArray(R"({"python3.11":[65536,65536],"pacat":[1]})") << 0 << 2;
        QTest::newRow("earlier, named so") << QByteArray(R"({"applications":[65536]})") << 0 << 1;
        QTest::newRow("not json") << QByteArray("{") << 0 << 0;
        QTest::newRow("negative") << QByteArray(R"({"applications":{"a":[-1]}})") << 0 << 0;
        QTest::newRow("fraction") << QByteArray(R"({"a":[1.5]})") << 0 << 0;
        QTest::newRow("huge") << QByteArray(R"({"applications":{"a":[1e12]}})") << 0 << 0;
        QTest::newRow("empty list") << QByteArray(R"({"a":[]})") << 0 << 0;
        QTest::newRow("text") << QByteArray(R"({"applications":{"a":"65536"}})") << 0 << 0;
    }
    void tapRecordParse()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, applications);
        QFETCH(int, programs);
        const TapRecord::Contents contents = TapRecord::parse(text);
        QCOMPARE(contents.applications.size(), applications);
        QCOMPARE(contents.programs.size(), programs);
    }

    // Writes go behind the caller in the order asked: the file ends up holding the last state,
    // and is gone once nothing is turned down.
    void tapRecordWritesLastState()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("data/levels.json");
        const ChannelVolumes down{30000, 30000};
        {
            TapRecord record(path);
            for (int i = 0; i < 50; ++i) {
                record.remember(QString("app%1").arg(i), down);
                if (i > 0)
                    record.forget(QString("app%1").arg(i - 1));
            }
            record.wait();
            QCOMPARE(TapRecord(path).entries(), (QMap<QString, ChannelVolumes>{{"app49", down}}));
            record.forget("app49");
            record.wait();
            QVERIFY(!QFile::exists(path));
            record.remember("last", down);
        }
        QCOMPARE(TapRecord(path).entries().keys(), QStringList{"last"});
    }

    // A full disk leaves the record of the volumes to give back as it was; the change lands
    // with a retry once there is room.
    void tapRecordSurvivesAFullDisk()
    {
        VirtualTime time;
        QTemporaryDir folder;
        const QString path = folder.filePath("levels.json");
        const auto contents = [&path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        TapRecord record(path);
        for (int i = 0; i < 200; ++i)
            record.remember(QString("application%1").arg(i), {30000, 30000});
        record.wait();
        const QByteArray before = contents();
        {
            const FileSizeLimit diskFull(1024);
            record.remember("player", {20000, 20000});
            record.wait();
            QCOMPARE(contents(), before);
        }
        QCoreApplication::processEvents();
        time.advance(WriteBehind::firstRetry);
        record.wait();
        QCOMPARE(TapRecord(path).entries().value("player"), (ChannelVolumes{20000, 20000}));
    }

    // Another process starting, appearing or vanishing while it plays is a change; our own
    // stream never is, and never counts as playing.
    void audioWatch()
    {
        FakeSoundServer server;
        ServerAudioWatch watch(server);
        int changes = 0;
        watch.onChange = [&] { ++changes; };
        watch.start();
        watch.start();
        QCOMPARE(server.starts, 1);
        server.changeStreams({stream(1, "quillmere", false, QCoreApplication::applicationPid())});
        QCOMPARE(changes, 0);
        QVERIFY(!watch.anyPlaying());
        server.changeStreams({stream(2, "firefox")});
        QCOMPARE(changes, 1);
        QVERIFY(watch.anyPlaying());
        server.changeStreams({stream(2, "firefox", true)});
        QCOMPARE(changes, 2);
        QVERIFY(!watch.anyPlaying());
        server.changeStreams({stream(2, "firefox", true), stream(3, "vlc")});
        server.changeStreams({stream(2, "firefox", true)});
        QCOMPARE(changes, 4);
        server.changeDefault("elsewhere");
        QCOMPARE(changes, 5);
    }
};

QTEST_MAIN(TestSound)
#include "tst_sound.moc"
