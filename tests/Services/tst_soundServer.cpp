#include "Island/NotchState.h"
#include "Platform/Linux/PulseSoundServer.h"
#include "Sections/Sound/SoundPanel.h"
#include "Services/Activity.h"
#include "Services/AudioOutput.h"
#include "Services/Mixer.h"
#include "Sections/Sound/AppVolumeRow.h"
#include "Model/AppLanguage.h"
#include "Motion/Ticker.h"

#include "fakes/FakeRunningApps.h"
#include "fakes/Render.h"
#include "fakes/TempConfig.h"
#include "helpers/HelperProcess.h"
#include "helpers/PrivateSoundServer.h"

#include <QApplication>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <optional>

namespace {

const quint32 full = SoundServer::normal;
const quint32 turnedDown = SoundServer::leveled({SoundServer::normal}, 0.3).value(0);

// One stream as `pactl list sink-inputs` prints it.
struct Printed {
    QString index;
    QString name;
    // The first channel's percentage: "15%".
    QString percent;
};

QList<Printed> printedStreams(const PrivateSoundServer& server)
{
    QList<Printed> streams;
    for (const QString& line : server.pactl({"list", "sink-inputs"}).split('\n')) {
        const QString text = line.trimmed();
        if (text.startsWith("Sink Input #"))
            streams.append({text.section('#', 1), {}, {}});
        else if (!streams.isEmpty() && text.startsWith("Volume:"))
            streams.last().percent = text.section('/', 1, 1).trimmed();
        else if (!streams.isEmpty() && text.startsWith("application.name = "))
            streams.last().name = text.section('"', 1, 1);
    }
    return streams;
}

// An icon theme of one icon, "quillmere-tone".
struct ToneTheme {
    QTemporaryDir folder;
    ToneTheme()
    {
        QDir(folder.path()).mkpath("tones/16x16/apps");
        QFile index(folder.filePath("tones/index.theme"));
        index.open(QIODevice::WriteOnly);
        index.write("[Icon Theme]\nName=Tones\nDirectories=16x16/apps\n\n[16x16/apps]\nSize=16\nType=Fixed\n");
        index.close();
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::yellow);
        icon.save(folder.filePath("tones/16x16/apps/quillmere-tone.png"));
        QIcon::setThemeSearchPaths({folder.path()});
        QIcon::setThemeName("tones");
    }
};

// Two round trips on the client's own connection, which the server answers in order: every
// change the server made before has been told by the first, and any write that telling set off
// has been made by the second.
void roundTrips(SoundServer& client)
{
    for (int trip = 0; trip < 2; ++trip) {
        bool answered = false;
        client.setDefaultSink(client.defaultSink(), [&](bool) { answered = true; });
        QTRY_VERIFY(answered);
    }
}

struct Outputs : TempConfig {
    PulseSoundServer client;
    Activity activity{config};
    AudioOutput output{client, config, activity};
};

// The outputs and a mixer that watches the applications, its record in a folder of its own.
struct Mixing : Outputs {
    FakeRunningApps running;
    QTemporaryDir data;
    QString record = data.filePath("levels.json");
    Mixer mixer{client, running, TapRecord(record)};
    Mixing() { mixer.watch(); }
    std::optional<Mixer::App> listed(const QString& id) const
    {
        for (const Mixer::App& app : mixer.apps())
            if (app.id == id)
                return app;
        return std::nullopt;
    }
};

} // namespace

// The sound services against a real sound server of the test's own, checked with pactl.
class TestSoundServer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        if (!PrivateSoundServer::installed())
            QSKIP("pulseaudio is not installed (scripts/packages-test.txt)");
    }

    // No server at all: an empty model, and nothing waits or spins.
    void absentServer()
    {
        qputenv("PULSE_SERVER", "unix:/nonexistent/native");
        PulseSoundServer client;
        client.start();
        QTest::qWait(50);
        QVERIFY(client.sinks().isEmpty());
        QVERIFY(client.defaultSink().isEmpty());
        QVERIFY(!client.writeVolumesNow({{{1, {full}}}, {}}, 0.5));
    }

    void outputsAndVolume()
    {
        PrivateSoundServer server;
        QVERIFY(server.ready());
        QVERIFY(server.addSink("speakers", R"(device.description="Built-in Audio" device.form_factor=internal)"));
        QVERIFY(server.addSink("jbl", R"(device.description="JBL Flip" device.bus=bluetooth)"));
        QVERIFY(server.addSink("tv", R"(device.description="LG TV" device.profile.name=hdmi-stereo)"));
        server.pactl({"set-default-sink", "speakers"});
        Outputs o;
        o.output.refresh();
        QTRY_COMPARE(o.output.devices().size(), 3);
        QTRY_VERIFY(o.output.current() != 0);
        QCOMPARE(o.output.currentSymbol(), QString("speaker.wave.2.fill"));
        QStringList symbols;
        for (const auto& device : o.output.devices())
            symbols.append(device.name + ":" + device.symbol);
        QCOMPARE(symbols, (QStringList{"Built-in Audio:speaker.wave.2.fill", "JBL Flip:hifispeaker.fill", "LG TV:tv"}));

        o.output.setVolume(0.5);
        QTRY_VERIFY(server.pactl({"get-sink-volume", "speakers"}).contains("32768"));

        // Turned from outside: the meter rises once the own-change window is over.
        QTest::qWait(600);
        server.pactl({"set-sink-volume", "speakers", "20%"});
        QTRY_VERIFY(o.activity.volume().has_value());
        QTRY_VERIFY(qAbs(o.output.volume() - 0.2) < 0.001);

        o.output.select(o.output.devices()[2]);
        QTRY_COMPARE(server.pactl({"get-default-sink"}), QString("tv"));
        // An answer to a reading asked before the choice may still arrive and show the old sink
        // for a moment; the server's own change notice brings the new one.
        QTRY_COMPARE(o.output.currentSymbol(), QString("tv"));

        // Headphones connected elsewhere become the default: the notice names them.
        server.pactl({"set-default-sink", "jbl"});
        QTRY_COMPARE(o.activity.notice().has_value() ? o.activity.notice()->title : QString(), QString("JBL Flip"));
        QCOMPARE(o.activity.notice()->detail, QString("Connected"));
    }

    // Mute and an uneven balance set elsewhere show; a new level keeps the balance and unmutes.
    void muteAndBalance()
    {
        PrivateSoundServer server;
        QVERIFY(server.ready());
        QVERIFY(server.addSink("speakers", R"(device.description="Built-in Audio")"));
        server.pactl({"set-default-sink", "speakers"});
        server.pactl({"set-sink-volume", "speakers", "100%", "50%"});
        server.pactl({"set-sink-mute", "speakers", "1"});
        Outputs o;
        o.output.refresh();
        QTRY_VERIFY(o.output.muted());
        QCOMPARE(o.output.volume(), 1.0);
        o.output.setVolume(0.5);
        QTRY_COMPARE(server.pactl({"get-sink-mute", "speakers"}), QString("Mute: no"));
        QTRY_VERIFY(server.pactl({"get-sink-volume", "speakers"}).contains("front-left: 32768 "));
        QVERIFY(server.pactl({"get-sink-volume", "speakers"}).contains("front-right: 16384 "));
        QTRY_VERIFY(!o.output.muted());
    }

    // An application turned down to 30 % has its streams at 30 % as pactl prints it; the others
    // stay; a reset writes the earlier volume back. Pictures of the panel on the real lists, in
    // both languages.
    void perApplicationVolume()
    {
        PrivateSoundServer server;
        QVERIFY(server.ready());
        QVERIFY(server.addSink("speakers", R"(device.description="Built-in Audio" device.form_factor=internal)"));
        QVERIFY(server.addSink("jbl", R"(device.description="JBL Flip" device.bus=bluetooth)"));
        server.pactl({"set-default-sink", "speakers"});
        server.play("tonegen");
        server.play("vlc");
        QTRY_COMPARE(server.streamVolumes("vlc").size(), 1);
        Outputs o;
        FakeRunningApps running;
        QTemporaryDir data;
        Mixer mixer(o.client, running, TapRecord(data.filePath("levels.json")));
        o.output.refresh();
        mixer.watch();
        QTRY_COMPARE(mixer.apps().size(), 2);
        const Mixer::App tonegen = mixer.apps()[0].id == "tonegen" ? mixer.apps()[0] : mixer.apps()[1];
        mixer.setLevel(0.3, tonegen);
        QTRY_COMPARE(server.streamVolumes("tonegen"), QList<quint32>{turnedDown});
        QVERIFY(server.pactl({"list", "sink-inputs"}).contains("30%"));
        QCOMPARE(server.streamVolumes("vlc"), QList<quint32>{full});

        // A second stream of the same application gets the gain when it appears.
        server.play("tonegen");
        QTRY_COMPARE(server.streamVolumes("tonegen"), (QList<quint32>{turnedDown, turnedDown}));
        QTRY_VERIFY(std::any_of(mixer.apps().cbegin(), mixer.apps().cend(),
                                [](const Mixer::App& app) { return app.objects.size() == 2; }));

        QTRY_COMPARE(o.output.devices().size(), 2);
        for (const QString language : {"en", "ru"}) {
            setAppLanguage(language);
            NotchState state;
            SoundPanel panel(false, state, o.output, mixer);
            panel.resize(420, 150);
            // The island's black under the panel.
        panel.setAutoFillBackground(true);
        QPalette black = panel.palette();
        black.setColor(QPalette::Window, Qt::black);
        panel.setPalette(black);
            QVERIFY(!Render::savePng(Render::toImage(panel), "sound-panel-apps-" + language).isEmpty());
            panel.toggleOutputs();
            Ticker::finishAll();
            QVERIFY(!Render::savePng(Render::toImage(panel), "sound-panel-outputs-" + language).isEmpty());
        }
        setAppLanguage("en");

        mixer.reset();
        QTRY_COMPARE(server.streamVolumes("tonegen"), (QList<quint32>{full, full}));
    }

    // A stream as paplay makes it: its program is pacat, and it names itself and its icon (as
    // the application's, or as the media's, as mpv does). The panel's row goes by the stream's
    // name and icon, and its percentage is the one pactl prints, after a move of the row and
    // after a set from pactl, also on a stream pactl turned up past full volume.
    void appRowSpeaksAsPactl_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::newRow("application's icon") << "application.icon_name";
        QTest::newRow("media's icon") << "media.icon_name";
    }
    void appRowSpeaksAsPactl()
    {
        QFETCH(QString, icon);
        PrivateSoundServer server;
        QVERIFY(server.ready());
        QVERIFY(server.addSink("speakers", R"(device.description="Built-in Audio")"));
        server.pactl({"set-default-sink", "speakers"});
        ToneTheme theme;
        server.playWith({icon + "=quillmere-tone"});
        QTRY_VERIFY(printedStreams(server).size() == 1 && !printedStreams(server)[0].name.isEmpty());
        const Printed printed = printedStreams(server)[0];
        Outputs o;
        FakeRunningApps running;
        QTemporaryDir data;
        Mixer mixer(o.client, running, TapRecord(data.filePath("levels.json")));
        NotchState state;
        SoundPanel panel(false, state, o.output, mixer);
        panel.resize(420, 150);
        panel.show();
        const auto row = [&]() -> AppVolumeRow* {
            const auto rows = panel.findChildren<AppVolumeRow*>();
            return rows.size() == 1 && rows[0]->isVisible() ? rows[0] : nullptr;
        };
        QTRY_VERIFY(row());
        QCOMPARE(row()->app().name, printed.name);
        QCOMPARE(row()->app().name, QString("paplay"));
        QVERIFY(!row()->app().icon.isNull());
        QCOMPARE(AppVolumeRow::percent(row()->level()), printed.percent);

        // A press near 15 % of the row's track (the row less its margin and percentage).
        const double track = row()->width() - 8 - 32;
        const QPoint at(int(std::lround(track * 0.15)), 13);
        const QString pressed = AppVolumeRow::percent(at.x() / track);
        QTest::mousePress(row(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(row(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(printedStreams(server)[0].percent, pressed);
        QTRY_COMPARE(AppVolumeRow::percent(row()->level()), pressed);

        for (const QString set : {"42%", "130%"}) {
            server.pactl({"set-sink-input-volume", printed.index, set});
            QTRY_COMPARE(AppVolumeRow::percent(row()->level()), set);
        }
        mixer.reset();
    }

    // Two applications that play through one program, each naming itself: the one turned down
    // gets its own volume back at the program's end (SIGTERM), and the other keeps the volume it
    // had all along, for its next stream too.
    void applicationsSharingAProgram()
    {
        PrivateSoundServer server;
        QVERIFY(server.ready());
        QVERIFY(server.addSink("speakers", R"(device.description="Built-in Audio")"));
        server.pactl({"set-default-sink", "speakers"});
        server.playWith({"application.name=Quod Libet"});
        QProcess* other = server.playWith({"application.name=Py Sound"});
        const auto percents = [&] {
            QStringList list;
            for (const Printed& stream : printedStreams(server))
                list.append(stream.name + ' ' + stream.percent);
            list.sort();
            return list;
        };
        // The other application's stream, once the one before `earlier` has gone.
        const auto otherStream = [&](const QString& earlier = {}) {
            for (const Printed& stream : printedStreams(server))
                if (stream.name == "Py Sound" && stream.index != earlier)
                    return stream.index;
            return QString();
        };
        QTRY_COMPARE(percents().size(), 2);
        server.pactl({"set-sink-input-volume", otherStream(), "60%"});
        QTRY_COMPARE(percents(), (QStringList{"Py Sound 60%", "Quod Libet 100%"}));

        QTemporaryDir data;
        QProcessEnvironment environment = server.environment();
        environment.insert("XDG_DATA_HOME", data.path());
        QProcess tapper;
        tapper.setProcessEnvironment(environment);
        tapper.start(qEnvironmentVariable("QUILLMERE_BUILD") + "/tests/soundTap", {"Quod Libet", "0.3"});
        QCOMPARE(nextLine(tapper), QString("ready"));
        QTRY_COMPARE(percents(), (QStringList{"Py Sound 60%", "Quod Libet 30%"}));
        QString earlier = otherStream();
        server.stop(other);
        other = server.playWith({"application.name=Py Sound"});
        QTRY_VERIFY(!otherStream(earlier).isEmpty());
        QTRY_COMPARE(percents(), (QStringList{"Py Sound 60%", "Quod Libet 30%"}));

        ::kill(pid_t(tapper.processId()), SIGTERM);
        QVERIFY(tapper.waitForFinished(5000));
        QCOMPARE(percents(), (QStringList{"Py Sound 60%", "Quod Libet 100%"}));
        earlier = otherStream();
        server.stop(other);
        server.playWith({"application.name=Py Sound"});
        QTRY_VERIFY(!otherStream(earlier).isEmpty());
        QTRY_COMPARE(percents(), (QStringList{"Py Sound 60%", "Quod Libet 100%"}));
    }

    // The level set last is the application's, wherever it was set: a volume set with pactl on a
    // stream of an application turned down here becomes its level, which its next stream starts
    // at, while the program's own writes, which come back as changes, never count as such. Set
    // to full volume (or past it) elsewhere, the application is no longer turned down and keeps
    // what was set, for its next stream too.
    void levelSetElsewhereStays()
    {
        PrivateSoundServer server;
        QVERIFY(server.ready());
        QVERIFY(server.addSink("speakers", R"(device.description="Built-in Audio")"));
        server.pactl({"set-default-sink", "speakers"});
        server.play("tonegen");
        Mixing m;
        m.running.apps = {{1, "tonegen"}};
        const auto listed = [&] { return m.listed("tonegen"); };
        const auto indexes = [&] {
            QStringList list;
            for (const Printed& stream : printedStreams(server))
                if (stream.name == "tonegen")
                    list.append(stream.index);
            return list;
        };
        const quint32 seventy = SoundServer::leveled({SoundServer::normal}, 0.7).value(0);
        const quint32 half = SoundServer::leveled({SoundServer::normal}, 0.5).value(0);
        QTRY_VERIFY(listed() && listed()->objects.size() == 1);
        m.mixer.setLevel(0.3, *listed());
        QTRY_COMPARE(server.streamVolumes("tonegen"), QList<quint32>{turnedDown});
        QTRY_VERIFY(QFile::exists(m.record));
        const QByteArray recorded = [&] {
            QFile file(m.record);
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();

        server.pactl({"set-sink-input-volume", indexes().value(0), "70%"});
        QTRY_COMPARE(AppVolumeRow::percent(m.mixer.level(*listed())), QString("70%"));
        server.play("tonegen");
        QTRY_VERIFY(listed() && listed()->objects.size() == 2);
        roundTrips(m.client);
        QCOMPARE(server.streamVolumes("tonegen"), (QList<quint32>{seventy, seventy}));
        QCOMPARE(AppVolumeRow::percent(m.mixer.levels().value("tonegen")), QString("70%"));
        // The record still holds the volume to give back, the one before any change.
        QFile file(m.record);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), recorded);

        // The program's own move is its own, both streams follow it and nothing takes it back.
        m.mixer.setLevel(0.5, *listed());
        QTRY_COMPARE(server.streamVolumes("tonegen"), (QList<quint32>{half, half}));
        roundTrips(m.client);
        QCOMPARE(server.streamVolumes("tonegen"), (QList<quint32>{half, half}));
        QCOMPARE(m.mixer.levels().value("tonegen"), 0.5);

        // Past full volume on one stream elsewhere: that stream keeps it, the other gets its own
        // volume back, and so does the next stream, at what was set last.
        server.pactl({"set-sink-input-volume", indexes().value(1), "120%"});
        QTRY_VERIFY(m.mixer.levels().isEmpty());
        QTRY_VERIFY(!QFile::exists(m.record));
        const quint32 boosted = SoundServer::leveled({SoundServer::normal}, 1.2).value(0);
        QTRY_COMPARE(server.streamVolumes("tonegen"), (QList<quint32>{full, boosted}));
        server.play("tonegen");
        QTRY_COMPARE(server.streamVolumes("tonegen"), (QList<quint32>{full, boosted, boosted}));
        roundTrips(m.client);
        QCOMPARE(server.streamVolumes("tonegen"), (QList<quint32>{full, boosted, boosted}));
    }

    // A stream that started just before written volumes took is known by the time their answer
    // comes, so that whoever wrote them can still put its volume right. Here the stream is
    // announced while the program's loop stands still, and the writes are sent before the loop
    // reads the announcement.
    void writesAreAnsweredAfterTheStreamsBeforeThem()
    {
        PrivateSoundServer server;
        QVERIFY(server.ready());
        QVERIFY(server.addSink("speakers", R"(device.description="Built-in Audio")"));
        PulseSoundServer client;
        client.start();
        QTRY_VERIFY(!client.sinks().isEmpty());
        server.play("tonegen");
        // pactl is waited for without running the loop.
        const QDeadlineTimer deadline(5000);
        while (server.streamVolumes("tonegen").isEmpty() && !deadline.hasExpired()) {
        }
        QVERIFY(client.streams().isEmpty());
        std::optional<QList<SoundStream>> known;
        client.writeVolumes({{}, {{"sink-input-by-application-name:tonegen", {full}}}},
                            [&](bool written) { known = written ? client.streams() : QList<SoundStream>{}; });
        QTRY_VERIFY(known.has_value());
        QCOMPARE(known->size(), 1);
        QCOMPARE(known->first().binary, QString("tonegen"));
    }

    // While an application is turned down its original volume outlives its streams, with the
    // server handing each new stream the volume last set (stream-restore). Without a window the
    // application leaves the list when its stream ends and gets its volume back at once; with
    // one it keeps its level, its next stream is turned down once from the original, and Reset
    // gives the original back to the stream and to what the server remembers.
    void levelOutlivesItsStreams_data()
    {
        QTest::addColumn<bool>("window");
        QTest::newRow("without a window") << false;
        QTest::newRow("with a window") << true;
    }
    void levelOutlivesItsStreams()
    {
        QFETCH(bool, window);
        PrivateSoundServer server;
        QVERIFY(server.ready());
        QVERIFY(server.addSink("speakers", R"(device.description="Built-in Audio")"));
        server.pactl({"set-default-sink", "speakers"});
        QProcess* stream = server.play("tonegen");
        Mixing m;
        if (window)
            m.running.apps = {{1, "tonegen"}};
        const auto listed = [&] { return m.listed("tonegen"); };
        QTRY_VERIFY(listed() && listed()->objects.size() == 1);
        m.mixer.setLevel(0.3, *listed());
        QTRY_COMPARE(server.streamVolumes("tonegen"), QList<quint32>{turnedDown});
        // The record is written behind: once it is there, its going away tells that the server
        // took the volume back, and only then may a new stream start.
        QTRY_VERIFY(QFile::exists(m.record));

        server.stop(stream);
        if (!window) {
            QTRY_VERIFY(!listed());
            QVERIFY(m.mixer.levels().isEmpty());
            QTRY_VERIFY(!QFile::exists(m.record));
            stream = server.play("tonegen");
            QTRY_COMPARE(server.streamVolumes("tonegen"), QList<quint32>{full});
            return;
        }
        QTRY_VERIFY(listed() && listed()->objects.isEmpty());
        stream = server.play("tonegen");
        QTRY_VERIFY(listed() && listed()->objects.size() == 1);
        QTRY_COMPARE(server.streamVolumes("tonegen"), QList<quint32>{turnedDown});
        // A gain applied twice would land a moment later: the server tells the program of its
        // change, which might write again.
        roundTrips(m.client);
        QCOMPARE(server.streamVolumes("tonegen"), QList<quint32>{turnedDown});
        QCOMPARE(m.mixer.level(*listed()), 0.3);

        m.mixer.reset();
        QTRY_COMPARE(server.streamVolumes("tonegen"), QList<quint32>{full});
        QTRY_VERIFY(!QFile::exists(m.record));
        server.stop(stream);
        server.play("tonegen");
        QTRY_COMPARE(server.streamVolumes("tonegen"), QList<quint32>{full});
    }

    // The program's end restores the application (SIGTERM), and after a crash (SIGKILL) the next
    // start does, for the running stream and the application's next one; also when the
    // application (one with a window, which stays listed) had stopped playing by then, so that
    // only the server's memory of its volume is left to put right.
    void endAndCrash_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("while it plays") << false;
        QTest::newRow("after its stream ended") << true;
    }
    void endAndCrash()
    {
        QFETCH(bool, stopped);
        PrivateSoundServer server;
        QVERIFY(server.ready());
        QVERIFY(server.addSink("speakers", R"(device.description="Built-in Audio")"));
        QProcess* stream = server.play("tonegen");
        QTRY_COMPARE(server.streamVolumes("tonegen").size(), 1);
        QTemporaryDir data;
        QProcessEnvironment environment = server.environment();
        environment.insert("XDG_DATA_HOME", data.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        const auto tapper = [&](const QString& level) {
            auto process = std::make_unique<QProcess>();
            process->setProcessEnvironment(environment);
            QStringList arguments{"tonegen", level};
            if (stopped)
                arguments << "window";
            process->start(qEnvironmentVariable("QUILLMERE_BUILD") + "/tests/soundTap", arguments);
            process->waitForStarted();
            return process;
        };
        // Stops the stream when the case asks for it, and the helper's end follows.
        const auto end = [&](QProcess& helper, int signal) {
            if (stopped) {
                server.stop(stream);
                QTRY_COMPARE(server.streamVolumes("tonegen").size(), 0);
            }
            ::kill(pid_t(helper.processId()), signal);
            QVERIFY(helper.waitForFinished(5000));
            if (stopped)
                stream = server.play("tonegen");
            QTRY_COMPARE(server.streamVolumes("tonegen").size(), 1);
        };

        auto first = tapper("0.3");
        QCOMPARE(nextLine(*first), QString("ready"));
        QTRY_COMPARE(server.streamVolumes("tonegen"), QList<quint32>{turnedDown});
        end(*first, SIGTERM);
        QCOMPARE(server.streamVolumes("tonegen"), QList<quint32>{full});

        auto crashing = tapper("0.3");
        QCOMPARE(nextLine(*crashing), QString("ready"));
        QTRY_COMPARE(server.streamVolumes("tonegen"), QList<quint32>{turnedDown});
        end(*crashing, SIGKILL);
        QCOMPARE(server.streamVolumes("tonegen"), QList<quint32>{turnedDown});

        auto restart = tapper("1");
        QCOMPARE(nextLine(*restart), QString("ready"));
        QTRY_COMPARE(server.streamVolumes("tonegen"), QList<quint32>{full});
        server.stop(stream);
        server.play("tonegen");
        QTRY_COMPARE(server.streamVolumes("tonegen").size(), 1);
        QCOMPARE(server.streamVolumes("tonegen"), QList<quint32>{full});
        restart->terminate();
        restart->waitForFinished(5000);
    }

    // The server restarts instead of the program, taking the turned-down application's stream
    // along: the volume given back while it is away cannot reach it, and is written once it is
    // back, or on the application's next stream if that comes first, so the application plays at
    // full volume again, as its level shows.
    void serverRestart_data()
    {
        QTest::addColumn<bool>("playsFirst");
        QTest::newRow("the server answers first") << false;
        QTest::newRow("the application plays first") << true;
    }
    void serverRestart()
    {
        QFETCH(bool, playsFirst);
        PrivateSoundServer server;
        QVERIFY(server.ready());
        QVERIFY(server.addSink("speakers", R"(device.description="Built-in Audio")"));
        server.play("tonegen");
        Outputs o;
        FakeRunningApps running;
        QTemporaryDir data;
        const QString record = data.filePath("levels.json");
        Mixer mixer(o.client, running, TapRecord(record));
        mixer.watch();
        QTRY_COMPARE(mixer.apps().size(), 1);
        mixer.setLevel(0.3, mixer.apps().first());
        QTRY_COMPARE(server.streamVolumes("tonegen"), QList<quint32>{turnedDown});
        QTRY_VERIFY(QFile::exists(record));

        server.restart();
        QVERIFY(server.ready());
        QTRY_VERIFY(mixer.apps().isEmpty());
        QVERIFY(mixer.levels().isEmpty());
        QVERIFY(server.addSink("speakers", R"(device.description="Built-in Audio")"));
        if (!playsFirst)
            QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(record), 10000);
        server.play("tonegen");
        QTRY_COMPARE_WITH_TIMEOUT(server.streamVolumes("tonegen"), QList<quint32>{full}, 10000);
        QTRY_VERIFY(!QFile::exists(record));
    }
};

QTEST_MAIN(TestSoundServer)
#include "tst_soundServer.moc"
