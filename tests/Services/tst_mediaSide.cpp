#include "Platform/AudioWatch.h"
#include "Platform/PlayerScript.h"
#include "Platform/SleepWatch.h"
#include "Services/Activity.h"
#include "Services/Media.h"
#include "Services/ScriptedPlayers.h"
#include "fakes/FakeRunningPlayers.h"
#include "fakes/FakeScriptHost.h"
#include "fakes/VirtualTime.h"

#include <QBuffer>
#include <QDir>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Kind = PlayerScript::Kind;
const QString music = "com.apple.Music";
const QString spotify = "com.spotify.client";

class FakeAudioWatch final : public AudioWatch {
public:
    FakeAudioWatch() { AudioWatch::install(this); }
    ~FakeAudioWatch() override { AudioWatch::install(nullptr); }
    void start() override {}
    bool anyPlaying() const override { return false; }
};

QByteArray png(const QColor& colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// Media on virtual time with scripted players; the adapter is the test helper, which shows
// nothing, so the side channel has the display.
struct Rig {
    QTemporaryDir dir;
    VirtualTime time;
    FakeAudioWatch audio;
    SleepWatch sleep;
    InstalledScriptHost scripts;
    FakeScriptHost& host = *scripts.host;
    FakeRunningPlayers players;
    // A test may end the service early.
    std::unique_ptr<Media> service = std::make_unique<Media>();
    Media& media = *service;

    Rig()
    {
        SleepWatch::install(&sleep);
        qputenv("FAKE_ADAPTER_DIR", dir.path().toLocal8Bit());
        media.setAdapter(qEnvironmentVariable("QUILLMERE_BUILD") + "/tests/fakeAdapter");
        media.start();
    }
    ~Rig()
    {
        // A script still held would keep the side channel's thread from later tests.
        host.release();
        SleepWatch::install(nullptr);
    }

    void playing(const QString& app, const QString& answer)
    {
        players.launch(app);
        host.answer(app, Kind::poll, answer);
    }
    // A cover file the player points to.
    QString cover(const QString& name, const QColor& colour)
    {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(png(colour));
        return QUrl::fromLocalFile(file.fileName()).toString();
    }
    // One tick of the side poll, and its answer back on the main thread.
    void poll()
    {
        time.advance(2.5);
        QVERIFY(QTest::qWaitFor([this] { return !media.sidePolling(); }, 5000));
    }
    QString shown() const
    {
        if (!media.track())
            return "none";
        const Media::Track& t = *media.track();
        return QStringList{t.title, t.artist, t.album, t.bundleID, t.playing ? "1" : "0", QString::number(t.duration),
            QString::number(t.elapsed)}
            .join('|');
    }
};

} // namespace

class TestMediaSide : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void number_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("point") << "3.5" << 3.5;
        QTest::newRow("decimal comma") << "3,5" << 3.5;
        QTest::newRow("whole") << "200000" << 200000.0;
        QTest::newRow("spaces") << " 12 " << 12.0;
        QTest::newRow("missing value") << "missing value" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("infinite") << "inf" << 0.0;
        QTest::newRow("not a number") << "nan" << 0.0;
    }
    void number()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(ScriptedPlayers::number(text), value);
    }

    // Which player's answer shows, read as that player gives it.
    void poll_data()
    {
        QTest::addColumn<QStringList>("musicAnswers");
        QTest::addColumn<QStringList>("spotifyAnswers");
        QTest::addColumn<QString>("shown");
        const QStringList off;
        QTest::newRow("Spotify's milliseconds") << off << QStringList{"T\nA\nL\n200000\n3,5"}
                                                << "T|A|L|com.spotify.client|1|200|3.5";
        QTest::newRow("the Music application's seconds") << QStringList{"T\nA\nL\n200000\n3.5"} << off
                                                         << "T|A|L|com.apple.Music|1|200000|3.5";
        QTest::newRow("both playing: Music first") << QStringList{"M\nA\nL\n100\n1"} << QStringList{"S\nA\nL\n9000\n2"}
                                                   << "M|A|L|com.apple.Music|1|100|1";
        QTest::newRow("Music not playing") << QStringList{""} << QStringList{"S\nA\nL\n9000\n2"}
                                           << "S|A|L|com.spotify.client|1|9|2";
        QTest::newRow("empty first line is not playing") << off << QStringList{"\nA\nL\n9000\n2"} << "none";
        QTest::newRow("four lines are not enough") << off << QStringList{"T\nA\nL\n9000"} << "none";
        QTest::newRow("extra lines ignored") << off << QStringList{"T\n\n\nx\n1\nmore"} << "T|||com.spotify.client|1|0|1";
        QTest::newRow("running but failing") << off << QStringList{} << "none";
    }
    void poll()
    {
        QFETCH(QStringList, musicAnswers);
        QFETCH(QStringList, spotifyAnswers);
        QFETCH(QString, shown);
        Rig rig;
        if (!musicAnswers.isEmpty())
            rig.playing(music, musicAnswers.first());
        if (!spotifyAnswers.isEmpty())
            rig.playing(spotify, spotifyAnswers.first());
        rig.players.launch(spotify);
        rig.poll();
        QCOMPARE(rig.shown(), shown);
        QCOMPARE(rig.media.sideApp().has_value(), shown != "none");
        // Lets the announcement end on this test's clock.
        rig.time.advance(0.4);
    }

    // The same title within 2.5 s of the shown clock publishes nothing; a jump of 10 s shows at
    // the next poll; a new title is announced, the first one too.
    void refreshRules()
    {
        Rig rig;
        rig.playing(spotify, "Ocean\nA\nL\n200000\n10");
        rig.host.answer(spotify, Kind::artworkUrl, rig.cover("o.png", Qt::green));
        rig.poll();
        QTRY_VERIFY(!rig.media.artwork().isNull());
        // The island announces a change after its short debounce.
        rig.time.advance(0.4);
        QVERIFY(Activity::shared().song());
        QCOMPARE(Activity::shared().song()->title, "Ocean");
        QSignalSpy changes(&rig.media, &Media::changed);
        rig.host.answer(spotify, Kind::poll, "Ocean\nA\nL\n200000\n13");
        rig.poll();
        QCOMPARE(changes.count(), 0);
        rig.host.answer(spotify, Kind::poll, "Ocean\nA\nL\n200000\n25");
        rig.poll();
        QCOMPARE(rig.shown(), "Ocean|A|L|com.spotify.client|1|200|25");
        rig.host.answer(spotify, Kind::poll, "Unity\nB\nL\n100000\n0");
        rig.poll();
        QCOMPARE(rig.shown(), "Unity|B|L|com.spotify.client|1|100|0");
        rig.time.advance(0.4);
        QCOMPARE(Activity::shared().song()->title, "Unity");

        // No listed player runs any more: the display goes back to the adapter.
        rig.players.quit(spotify);
        rig.time.advance(2.5);
        QVERIFY(!rig.media.sideApp());
    }

    // The side poll runs only while a listed player runs, on the 2.5 s beat it has had since
    // watching began; a listed player that runs without playing is asked at every beat.
    void sidePollFollowsThePlayers()
    {
        Rig rig;
        QCOMPARE(rig.time.pendingCount(), 0);
        rig.host.answer(spotify, Kind::poll, "");
        rig.time.advance(1);
        rig.players.launch("org.videolan.vlc");
        QCOMPARE(rig.time.pendingCount(), 0);
        rig.players.launch(spotify);
        rig.time.advance(1.499);
        QVERIFY(!rig.media.sidePolling());
        rig.time.advance(0.001);
        QVERIFY(rig.media.sidePolling());
        QVERIFY(QTest::qWaitFor([&] { return !rig.media.sidePolling(); }, 5000));
        rig.poll();
        QCOMPARE(rig.host.asked().count(PlayerScript::poll(spotify)), 2);

        rig.players.quit(spotify);
        QCOMPARE(rig.time.pendingCount(), 0);
        rig.time.advance(3.6);
        rig.players.launch(spotify);
        rig.time.advance(1.399);
        QVERIFY(!rig.media.sidePolling());
        rig.time.advance(0.001);
        QVERIFY(rig.media.sidePolling());
        QVERIFY(QTest::qWaitFor([&] { return !rig.media.sidePolling(); }, 5000));
    }

    // Play/pause, next and previous by script reach the side player, and never wait behind a
    // cover that is still downloading.
    void commandsDoNotWaitForCovers()
    {
        Rig rig;
        rig.playing(spotify, "T\nA\nL\n200000\n10");
        rig.host.answer(spotify, Kind::artworkUrl, rig.cover("a.png", Qt::red));
        rig.host.hold(Kind::artworkUrl);
        rig.poll();
        QVERIFY(rig.media.sideApp());
        rig.media.togglePlayPause();
        rig.time.advance(1);
        rig.media.next();
        rig.media.previous();
        const QStringList sent{PlayerScript::command(spotify, "playpause"), PlayerScript::command(spotify, "next track"),
            PlayerScript::command(spotify, "previous track")};
        const auto allSent = [&] {
            const QStringList asked = rig.host.asked();
            return std::all_of(sent.begin(), sent.end(), [&](const QString& one) { return asked.contains(one); });
        };
        QTRY_VERIFY(allSent());
        rig.host.release();
        QTRY_VERIFY(!rig.media.artwork().isNull());
        QCOMPARE(rig.media.artwork().pixelColor(0, 0), QColor(Qt::red));
    }

    // The player's name follows the adapter's tracks only: a side-channel track keeps the name
    // the adapter's player gave (or none), whether or not the side player has a desktop entry.
    void sideTrackKeepsThePlayerName_data()
    {
        QTest::addColumn<QString>("adapterPlayer");
        QTest::addColumn<bool>("sideEntry");
        QTest::addColumn<QString>("name");
        QTest::newRow("named player, side player unknown") << "org.gnome.Rhythmbox3" << false << "Rhythmbox";
        QTest::newRow("named player, side player known") << "org.gnome.Rhythmbox3" << true << "Rhythmbox";
        QTest::newRow("nothing shown before") << "" << true << "";
    }
    void sideTrackKeepsThePlayerName()
    {
        QFETCH(QString, adapterPlayer);
        QFETCH(bool, sideEntry);
        QFETCH(QString, name);
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        QDir().mkpath(folder);
        const auto entry = [&](const QString& id, const QString& shown) {
            QFile file(folder + "/" + id + ".desktop");
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Desktop Entry]\nType=Application\nName=" + shown.toUtf8() + "\nExec=true\n");
        };
        entry("org.gnome.Rhythmbox3", "Rhythmbox");
        QFile::remove(folder + "/spotify.desktop");
        if (sideEntry)
            entry("spotify", "Spotify");
        Rig rig;
        if (!adapterPlayer.isEmpty())
            rig.media.apply({{"type", "data"},
                             {"payload", QJsonObject{{"title", "Paused"}, {"bundleIdentifier", adapterPlayer}, {"playing", false}}}});
        QCOMPARE(rig.media.appName(), name);
        rig.playing(spotify, "Song\n\n\n200000\n10");
        rig.poll();
        QCOMPARE(rig.media.sideApp(), std::optional<QString>(spotify));
        QCOMPARE(rig.shown(), "Song|||com.spotify.client|1|200|10");
        QCOMPARE(rig.media.appName(), name);
        rig.time.advance(0.4);
    }

    // A cover that arrives after the display moved to another player is dropped.
    void lateCoverDropped()
    {
        Rig rig;
        rig.playing(spotify, "S\nA\nL\n200000\n10");
        rig.host.answer(spotify, Kind::artworkUrl, rig.cover("s.png", Qt::red));
        rig.host.hold(Kind::artworkUrl);
        rig.poll();
        QVERIFY(rig.media.sideApp() == spotify);
        QList<QColor> shownCovers;
        connect(&rig.media, &Media::changed, &rig.media, [&] {
            if (!rig.media.artwork().isNull())
                shownCovers << rig.media.artwork().pixelColor(0, 0);
        });
        rig.playing(music, "M\nA\nL\n100\n1");
        rig.host.answer(music, Kind::artworkData, QString::fromLatin1(png(Qt::blue).toBase64()));
        rig.poll();
        QVERIFY(rig.media.sideApp() == music);
        rig.host.release();
        QTRY_COMPARE(shownCovers, QList<QColor>{QColor(Qt::blue)});
    }

    // The service ends at once while a player keeps its call waiting: the call holds its own
    // share of the host it began with, and what it answers when it ends finds no one.
    void endingLeavesAWaitingCallBehind()
    {
        Rig rig;
        auto scripts = std::make_unique<InstalledScriptHost>();
        const std::weak_ptr<FakeScriptHost> host = scripts->host;
        scripts->host->answer(spotify, Kind::poll, "T\nA\nL\n200000\n10");
        scripts->host->hold(Kind::poll);
        rig.players.launch(spotify);
        rig.time.advance(2.5);
        QTRY_COMPARE(scripts->host->waiting(), 1);
        rig.service.reset();
        QCOMPARE(scripts->host->waiting(), 1);
        scripts.reset();
        QVERIFY(!host.expired());
        host.lock()->release();
        QTRY_VERIFY(host.expired());
        // Its answer, sent before it let go, is handed to no one.
        QCoreApplication::sendPostedEvents();
    }
};

QTEST_MAIN(TestMediaSide)
#include "tst_mediaSide.moc"
