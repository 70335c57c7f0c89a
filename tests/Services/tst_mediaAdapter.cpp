#include "Platform/AudioWatch.h"
#include "Platform/SleepWatch.h"
#include "Services/Media.h"
#include "fakes/VirtualTime.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

class FakeAudioWatch final : public AudioWatch {
public:
    FakeAudioWatch() { AudioWatch::install(this); }
    ~FakeAudioWatch() override { AudioWatch::install(nullptr); }
    void start() override { ++starts; }
    bool anyPlaying() const override { return playing; }
    bool playing = false;
    int starts = 0;
};

// Media on virtual time, running tests/helpers/fakeAdapter with scripts of the test's own.
struct Rig {
    QTemporaryDir dir;
    VirtualTime time;
    FakeAudioWatch audio;
    SleepWatch sleep;
    Media media;

    Rig()
    {
        SleepWatch::install(&sleep);
        qputenv("FAKE_ADAPTER_DIR", dir.path().toLocal8Bit());
        qputenv("FAKE_ADAPTER_LOG", dir.filePath("log").toLocal8Bit());
        media.setAdapter(qEnvironmentVariable("QUILLMERE_BUILD") + "/tests/fakeAdapter");
    }
    ~Rig() { SleepWatch::install(nullptr); }

    void script(const QString& command, const QByteArrayList& lines)
    {
        QFile file(dir.filePath(command));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lines.join('\n') + '\n');
    }
    // The command lines the adapter was started with, in order.
    QStringList log() const
    {
        QFile file(dir.filePath("log"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    int count(const QString& line) const { return int(log().count(line)); }
    QProcess* stream() const
    {
        for (auto* process : media.findChildren<QProcess*>())
            if (process->arguments().value(0) == "stream" && process->state() != QProcess::NotRunning)
                return process;
        return nullptr;
    }
    // Waits (in real time) for the running snapshot child to end.
    bool snapshotEnds() { return QTest::qWaitFor([this] { return !media.snapshotRunning(); }, 5000); }
    // The seconds, of the next `seconds`, in which a snapshot ran; `each` runs at the end of
    // each second.
    QList<int> snapshotSeconds(int seconds, const std::function<void(int)>& each = {})
    {
        QList<int> seen;
        for (int second = 1; second <= seconds; ++second) {
            time.advance(1);
            if (media.snapshotRunning()) {
                seen.append(second);
                if (!snapshotEnds())
                    return {};
            }
            if (each)
                each(second);
        }
        return seen;
    }
};

const QByteArray playingA
    = R"({"type":"data","payload":{"title":"A","bundleIdentifier":"b","playing":true,"durationMicros":200000000}})";
const QByteArray pausedA
    = R"({"type":"data","payload":{"title":"A","bundleIdentifier":"b","playing":false,"durationMicros":200000000}})";
const QString streamLine = "stream --micros --debounce=50";

} // namespace

class TestMediaAdapter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void missingAdapterStartsNothing()
    {
        Rig rig;
        rig.media.setAdapter(rig.dir.filePath("absent"));
        rig.media.start();
        rig.media.resync(0.8, false);
        rig.time.advance(10);
        QVERIFY(!rig.media.streamRunning());
        QVERIFY(!rig.media.snapshotRunning());
        QCOMPARE(rig.audio.starts, 0);
    }

    // An ended stream starts again 2 s later; a stopped one never does.
    void streamRestartsAfterItEnds()
    {
        Rig rig;
        rig.script("stream", {playingA, "@exit"});
        rig.media.start();
        QVERIFY(rig.media.streamRunning());
        QTRY_VERIFY(rig.media.track());
        QTRY_VERIFY(!rig.media.streamRunning());
        rig.time.advance(1.9);
        QVERIFY(!rig.media.streamRunning());
        rig.time.advance(0.1);
        QVERIFY(rig.media.streamRunning());
        // The restart names the player shown, which it counts as the latest among paused ones.
        QTRY_COMPARE(rig.count(streamLine + " --shown=b"), 1);
        QCOMPARE(rig.count(streamLine), 1);
        QCOMPARE(rig.audio.starts, 1);

        // A stop while the restart is on its way keeps the stream stopped.
        QTRY_VERIFY(!rig.media.streamRunning());
        rig.media.stop();
        rig.time.advance(10);
        QVERIFY(!rig.media.streamRunning());
    }

    // Stopping does not wait for the killed adapter: it is collected, and let go, once it has
    // ended, and nothing of it stays behind.
    void stopDoesNotWaitForTheAdapter()
    {
        Rig rig;
        rig.media.start();
        QPointer<QProcess> stream = rig.stream();
        QVERIFY(stream);
        const QString proc = QString("/proc/%1").arg(stream->processId());
        rig.media.stop();
        QVERIFY(!rig.media.streamRunning());
        QVERIFY(stream);
        QTRY_VERIFY(!stream);
        QVERIFY(!QFileInfo::exists(proc));
        QVERIFY(rig.media.findChildren<QProcess*>().isEmpty());
    }

    void wakeRestartsTheStream()
    {
        Rig rig;
        rig.media.start();
        QPointer<QProcess> first = rig.stream();
        QVERIFY(first);
        Q_EMIT rig.sleep.woke();
        rig.time.advance(1.9);
        QCOMPARE(rig.stream(), first.data());
        rig.time.advance(0.1);
        QTRY_VERIFY(!first);
        QVERIFY(rig.stream());
    }

    // An immediate request within 1.2 s of a snapshot is dropped; a delayed one never is.
    void snapshotsAreThrottled()
    {
        Rig rig;
        rig.media.resync(0, false);
        rig.time.advance(0);
        QVERIFY(rig.media.snapshotRunning());
        QVERIFY(rig.snapshotEnds());
        rig.time.advance(1.1);
        rig.media.resync(0, false);
        rig.time.advance(0);
        QVERIFY(!rig.media.snapshotRunning());
        rig.media.resync(0.8, false);
        rig.time.advance(0.8);
        QVERIFY(rig.media.snapshotRunning());
        QVERIFY(rig.snapshotEnds());
        rig.time.advance(1.3);
        rig.media.resync(0, false);
        rig.time.advance(0);
        QVERIFY(rig.media.snapshotRunning());
        QVERIFY(rig.snapshotEnds());
        QTRY_COMPARE(rig.count("get --micros"), 3);
    }

    // A hung snapshot is killed after 5 s and changes nothing; requests made meanwhile wait for
    // it instead of starting more children.
    void hungSnapshotIsKilled()
    {
        Rig rig;
        rig.script("stream", {playingA, "@hang"});
        rig.media.start();
        QTRY_VERIFY(rig.media.track());
        QPointer<QProcess> stream = rig.stream();
        rig.script("get", {"@hang"});
        rig.media.resync(0, false);
        rig.time.advance(0);
        QTRY_COMPARE(rig.count("get --micros --shown=b"), 1);
        rig.media.resync(0.8, false);
        rig.media.resync(2.5, true);
        rig.time.advance(4.9);
        QVERIFY(rig.media.snapshotRunning());
        rig.time.advance(0.1);
        QVERIFY(rig.snapshotEnds());
        QCOMPARE(rig.media.track()->title, QString("A"));
        QCOMPARE(rig.stream(), stream.data());

        rig.script("get", {"null"});
        rig.media.resync(0.8, false);
        rig.time.advance(0.8);
        QVERIFY(rig.snapshotEnds());
        QTRY_COMPARE(rig.count("get --micros --shown=b"), 2);
        QCOMPARE(rig.count("get --micros --shown=b"), 2);
    }

    // What a snapshot does to the shown track and the stream.
    void snapshotReconciles_data()
    {
        QTest::addColumn<QByteArrayList>("answer");
        QTest::addColumn<bool>("restarts");
        QTest::addColumn<QString>("title");
        QTest::newRow("agrees") << QByteArrayList{R"({"title":"A","bundleIdentifier":"b","playing":true})"} << false
                                << "A";
        QTest::newRow("another track") << QByteArrayList{R"({"title":"B","bundleIdentifier":"b","playing":true})"}
                                       << true << "B";
        QTest::newRow("paused meanwhile") << QByteArrayList{R"({"title":"A","bundleIdentifier":"b","playing":false})"}
                                          << true << "A";
        QTest::newRow("nothing plays") << QByteArrayList{"null"} << true << "none";
        // The adapter names a video only when no player the island shows holds a track.
        QTest::newRow("only a video") << QByteArrayList{R"({"title":"Film","bundleIdentifier":"io.mpv","playing":true})"}
                                      << true << "none";
        QTest::newRow("no title") << QByteArrayList{R"({"artist":"X"})"} << false << "A";
        QTest::newRow("a number") << QByteArrayList{"5"} << false << "A";
        QTest::newRow("not json") << QByteArrayList{"{oops"} << false << "A";
        QTest::newRow("failed") << QByteArrayList{"null", "@fail"} << false << "A";
        QTest::newRow("silent") << QByteArrayList{"@exit"} << false << "A";
    }
    void snapshotReconciles()
    {
        QFETCH(QByteArrayList, answer);
        QFETCH(bool, restarts);
        QFETCH(QString, title);
        Rig rig;
        rig.script("stream", {playingA, "@hang"});
        rig.media.start();
        QTRY_VERIFY(rig.media.track());
        // A restarted stream stays quiet, so that only the snapshot decides what shows.
        rig.script("stream", {"@hang"});
        QPointer<QProcess> stream = rig.stream();
        rig.script("get", answer);
        rig.media.resync(0.8, false);
        rig.time.advance(0.8);
        QVERIFY(rig.snapshotEnds());
        // The stream stopped for a restart is let go once it has ended.
        if (restarts)
            QTRY_VERIFY(stream.isNull());
        else
            QVERIFY(!stream.isNull());
        QVERIFY(rig.media.streamRunning());
        rig.time.advance(1.3);
        QCOMPARE(rig.media.track() ? rig.media.track()->title : QString("none"), title);
    }

    // A snapshot that carries a cover of megabytes is parsed on the cover queue, as the stream's
    // long lines are, not where the snapshot ends; it still decides what shows, its cover too.
    void coverSnapshotParsedAway()
    {
        Rig rig;
        rig.script("stream", {playingA, "@hang"});
        rig.media.start();
        QTRY_VERIFY(rig.media.track());
        rig.script("stream", {"@hang"});
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        picture.save(&png, "PNG");
        rig.script("get", {"{\"title\":\"B\",\"bundleIdentifier\":\"b\",\"playing\":true,\"artworkData\":\"" + png.data().toBase64()
                           + "\"}" + QByteArray(Media::parsedAway, ' ')});
        rig.media.resync(0.8, false);
        rig.time.advance(0.8);
        QVERIFY(rig.snapshotEnds());
        QCOMPARE(rig.media.track()->title, QString("A"));
        QTRY_COMPARE(rig.media.track()->title, QString("B"));
        QTRY_COMPARE(rig.media.artwork().size(), QSize(40, 30));
    }

    // Inside the 0.9 s after a local play/pause, snapshots are not believed.
    void trustWindowOutweighsSnapshots()
    {
        Rig rig;
        rig.script("stream", {playingA, "@hang"});
        rig.media.start();
        QTRY_VERIFY(rig.media.track());
        rig.script("get", {R"({"title":"A","bundleIdentifier":"b","playing":true})"});
        rig.media.togglePlayPause();
        QTRY_COMPARE(rig.count("send 2 --player=b"), 1);
        QVERIFY(!rig.media.track()->playing);
        QPointer<QProcess> stream = rig.stream();
        rig.media.resync(0.8, false);
        rig.time.advance(0.8);
        QVERIFY(rig.snapshotEnds());
        QVERIFY(!rig.media.track()->playing);
        QCOMPARE(rig.stream(), stream.data());
        rig.media.resync(0.4, false);
        rig.time.advance(0.4);
        QVERIFY(rig.snapshotEnds());
        QVERIFY(rig.media.track()->playing);
        QTRY_VERIFY(stream.isNull());
    }

    // With nothing playing here and other sound on, polls space out: 2.8 s, 3.92 s, then 5 s,
    // each at the first 2 s tick at or after its moment. Without other sound there are none.
    void idlePollsSpaceOut_data()
    {
        QTest::addColumn<bool>("otherSound");
        QTest::addColumn<QList<int>>("polls");
        QTest::newRow("other sound") << true << QList<int>{2, 6, 10, 16, 22};
        QTest::newRow("silence") << false << QList<int>{};
    }
    void idlePollsSpaceOut()
    {
        QFETCH(bool, otherSound);
        QFETCH(QList<int>, polls);
        Rig rig;
        rig.audio.playing = otherSound;
        rig.media.start();
        QCOMPARE(rig.snapshotSeconds(23), polls);
    }

    // Other sound that a snapshot shows may be a player's the program ignores (a video) is asked
    // about once: polling again would find it again. The next change of the sound asks anew;
    // without such a player playing the polls go on.
    void ignoredPlayerSoundingRestsTheIdlePoll_data()
    {
        QTest::addColumn<QByteArray>("snapshot");
        QTest::addColumn<QList<int>>("polls");
        QTest::addColumn<QString>("shown");
        QTest::newRow("video playing")
            << QByteArray(R"({"title":"Film","bundleIdentifier":"io.mpv","playing":true,"neverShownPlaying":true})")
            << QList<int>{2, 33, 35} << "none";
        QTest::newRow("video paused") << QByteArray(R"({"title":"Film","bundleIdentifier":"io.mpv","playing":false})")
                                      << QList<int>{2, 6, 10, 16, 22, 28, 33, 34, 35} << "none";
        QTest::newRow("paused music beside a video")
            << QByteArray(R"({"title":"A","bundleIdentifier":"b","playing":false,"neverShownPlaying":true})")
            << QList<int>{2, 33, 35} << "A";
    }
    void ignoredPlayerSoundingRestsTheIdlePoll()
    {
        QFETCH(QByteArray, snapshot);
        QFETCH(QList<int>, polls);
        QFETCH(QString, shown);
        Rig rig;
        rig.script("get", {snapshot});
        rig.audio.playing = true;
        rig.media.start();
        QCOMPARE(rig.snapshotSeconds(36, [&](int second) {
            if (second == 32)
                rig.audio.onChange();
        }), polls);
        QCOMPARE(rig.media.track() ? rig.media.track()->title : QString("none"), shown);
    }

    // Nothing is scheduled while nothing plays anywhere. Other sound resumes the idle poll on the
    // 2 s beat it has had since the start, and silence rests it again.
    void idlePollRunsOnlyWithOtherSound()
    {
        Rig rig;
        rig.media.start();
        QCOMPARE(rig.time.pendingCount(), 0);
        rig.time.advance(4.5);
        rig.audio.playing = true;
        rig.audio.onChange();
        QList<int> seen;
        for (int tenth = 46; tenth <= 160; ++tenth) {
            rig.time.advance(0.1);
            if (rig.media.snapshotRunning()) {
                seen.append(tenth);
                QVERIFY(rig.snapshotEnds());
            }
            if (tenth == 105) {
                rig.audio.playing = false;
                rig.audio.onChange();
            }
        }
        // The sound's change asks at 5.3 s and 7 s, the poll at 6 s and (spaced out) 10 s; the
        // silence asks at 11.3 s and 13 s, and the poll asks no more.
        QCOMPARE(seen, (QList<int>{53, 60, 70, 100, 113, 130}));
        QCOMPARE(rig.time.pendingCount(), 0);
    }

    // The re-check while a track plays runs only while one plays, on the 3 s beat it has had
    // since the start: a track that starts between beats or on one is first checked at the next
    // beat, and after a pause nothing is left scheduled.
    void playingCheckKeepsItsBeat_data()
    {
        QTest::addColumn<int>("startMs");
        QTest::addColumn<int>("checkMs");
        QTest::newRow("between beats") << 4000 << 6000;
        QTest::newRow("on a beat") << 6000 << 9000;
    }
    void playingCheckKeepsItsBeat()
    {
        QFETCH(int, startMs);
        QFETCH(int, checkMs);
        Rig rig;
        rig.script("get", {R"({"title":"A","bundleIdentifier":"b","playing":true})"});
        rig.media.start();
        rig.time.advance(startMs / 1000.0);
        QCOMPARE(rig.time.pendingCount(), 0);
        rig.media.apply(QJsonDocument::fromJson(playingA).object());
        rig.time.advance((checkMs - startMs - 1) / 1000.0);
        QVERIFY(!rig.media.snapshotRunning());
        rig.time.advance(0.001);
        QVERIFY(rig.media.snapshotRunning());
        QVERIFY(rig.snapshotEnds());
        QVERIFY(rig.media.track()->playing);
        rig.media.apply(QJsonDocument::fromJson(pausedA).object());
        rig.time.advance(10);
        QVERIFY(!rig.media.snapshotRunning());
        QCOMPARE(rig.time.pendingCount(), 0);
    }

    // A change of the machine's sound asks for snapshots 0.8 s and 2.5 s later; a second change
    // replaces both.
    void soundChangeTakesTwoSnapshots()
    {
        Rig rig;
        rig.media.start();
        rig.audio.onChange();
        rig.time.advance(0.5);
        rig.audio.onChange();
        QList<double> seen;
        for (int step = 1; step <= 40; ++step) {
            rig.time.advance(0.1);
            if (rig.media.snapshotRunning()) {
                seen.append(step / 10.0);
                QVERIFY(rig.snapshotEnds());
            }
        }
        QCOMPARE(seen, (QList<double>{0.8, 2.5}));
    }

    // A player that ignores a skip is moved to the end of the track, or to its start.
    void skipFallsBack_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("seek");
        QTest::addColumn<double>("elapsed");
        QTest::newRow("next") << true << qint64(200000000) << "send 4 --player=b" << "seek 199650000 --player=b" << 199.65;
        QTest::newRow("next on a short track") << true << qint64(5000000) << "send 4 --player=b" << "" << 0.0;
        QTest::newRow("previous") << false << qint64(200000000) << "send 5 --player=b" << "seek 0 --player=b" << 0.0;
    }
    void skipFallsBack()
    {
        QFETCH(bool, forward);
        QFETCH(qint64, duration);
        QFETCH(QString, command);
        QFETCH(QString, seek);
        QFETCH(double, elapsed);
        Rig rig;
        const QByteArray payload = R"({"title":"A","bundleIdentifier":"b","playing":false,"elapsedTimeMicros":3000000,)"
                                   R"("durationMicros":)" + QByteArray::number(duration) + "}";
        rig.script("stream", {R"({"type":"data","payload":)" + payload + "}", "@hang"});
        rig.script("get", {payload});
        rig.media.start();
        QTRY_VERIFY(rig.media.track());
        forward ? rig.media.next() : rig.media.previous();
        QTRY_COMPARE(rig.count(command), 1);
        rig.time.advance(1.3);
        QVERIFY(!rig.media.snapshotRunning());
        rig.time.advance(0.1);
        QVERIFY(rig.media.snapshotRunning());
        QVERIFY(rig.snapshotEnds());
        QCOMPARE(rig.media.track()->elapsed, seek.isEmpty() ? 3.0 : elapsed);
        if (!seek.isEmpty())
            QTRY_COMPARE(rig.count(seek), 1);
    }
};

QTEST_MAIN(TestMediaAdapter)
#include "tst_mediaAdapter.moc"
