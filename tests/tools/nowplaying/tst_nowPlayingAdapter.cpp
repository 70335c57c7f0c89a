/*
 * Runs the now-playing adapter as a child process against fake media players and a fake cover
 * server, and checks its output, exit codes, calls to the players and peak memory. The fakes
 * answer from this process, so the waits on the adapter spin the event loop; a plain blocking wait
 * would leave its calls unanswered. A typical test sets up a fake player, starts the adapter,
 * waits for a number of lines or for the exit, and compares the parsed JSON. One helper serves
 * streams and short commands, another measures memory. The cache folder and the sample cover are
 * set up once for the whole class, and the kept cover is removed before each test, so the tests do
 * not feed one another.
 */
#include "ArtworkFetcher.h"
#include "CoverCache.h"
#include "fakes/AddressSanitized.h"
#include "fakes/FakeCoverServer.h"
#include "fakes/FakeMprisPlayer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDBusObjectPath>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <memory>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The path of the front. Tests that want the Qt adapter append "-qt" to it. With the variable
// unset the path starts at the root of the file system, and initTestCase checks that the result is
// executable before the other tests run.
QString adapterPath()
{
    return qEnvironmentVariable("QUILLMERE_BUILD") + QStringLiteral("/quillmere-nowplaying");
}

// One run of the adapter. The fakes live in this process, so every wait spins the event loop
// to let them answer the adapter's calls.
class AdapterRun {
public:
    // The environment and the connection are in place before the start, so the child gets the
    // right bus and cache folder, and no output arrives without a reader. The environment is a
    // copy taken at the call: a later qputenv does not reach a run that has started.
    explicit AdapterRun(const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        process_.setProcessEnvironment(environment);
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
            // One signal may announce several lines or only part of one. Whole lines alone are
            // taken, so message() never parses half an object; an unfinished line stays in the
            // process's buffer until its newline comes or waitForExit() collects it.
            while (process_.canReadLine())
                lines_ << process_.readLine();
        });
        process_.start(adapterPath(), arguments);
    }
    // A stream does not end by itself, so leaving the test's scope ends it, also when a failed
    // check returns early. Waiting after the kill reaps the child before the QProcess member is
    // destroyed.
    ~AdapterRun()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // The count is the total since the start, not the number of further lines: after two lines,
    // waitForLines(3) waits for one more, and waitForLines(2) returns at once. It gives up after
    // 10 seconds with false.
    bool waitForLines(int count)
    {
        return QTest::qWaitFor([&] { return lines_.size() >= count; }, 10000);
    }
    // The exit code, or -1 when the run did not end in time.
    int waitForExit()
    {
        // The run may have ended during an earlier wait. Its finished signal would then be past,
        // and a spy set up now would sit out the full 10 seconds and report -1 for a run that
        // ended well.
        if (process_.state() != QProcess::NotRunning) {
            QSignalSpy finished(&process_, &QProcess::finished);
            if (!finished.wait(10000))
                return -1;
        }
        // Takes what the line reader left, such as a last line without a newline. This appends one
        // entry even when nothing is left, so after this call lineCount() may be larger than the
        // number of lines printed; output() joins the entries and is unaffected.
        lines_ << process_.readAllStandardOutput();
        return process_.exitCode();
    }
    // An index past the end gives an empty byte array, which parses to an empty object. A line
    // that never came therefore fails the comparison in the test instead of crashing it; text that
    // is not a JSON object looks the same.
    QJsonObject message(int index) const { return QJsonDocument::fromJson(lines_.value(index)).object(); }
    QJsonObject payload(int index) const { return message(index).value(QStringLiteral("payload")).toObject(); }
    QByteArray output() const { return lines_.join(); }
    // Reading takes the text out of the process's buffer, so a second call returns only what
    // arrived in between. A test that needs the text twice must keep it.
    QByteArray errors() { return process_.readAllStandardError(); }
    qsizetype lineCount() const { return lines_.size(); }

private:
    QProcess process_;
    QByteArrayList lines_;
};

// A run of the adapter to its end with its peak resident memory, spawned and reaped here
// rather than by QProcess: wait4 hands back the kernel's high-water mark of the run (the VmHWM it
// had just before it exited), which no look at /proc can catch in time for a run that ends at once.
// posix_spawn runs the child in this process's memory until its exec, so the mark is at least
// this process's own: the tests keep what they hold small.
struct MeasuredRun {
    // Stays false both when the run could not be started and when it was killed for taking too
    // long, so a test checks it before it trusts the other fields.
    bool ended = false;
    // -1 also stands for a run that a signal ended, which has no exit code of its own.
    int exitCode = -1;
    long peakKilobytes = 0;
    QByteArray output;
};

// Starts the adapter with its standard output going to a temporary file, polls for its end while
// the fakes answer, and then reads the file back. With a file instead of a pipe nobody has to
// drain the output during the wait, and a long line with a cover in it cannot block the child.
MeasuredRun runMeasured(const QStringList& arguments)
{
    MeasuredRun run;
    QTemporaryFile output;
    if (!output.open())
        return run;
    // Owns the bytes that argv points into. The list must stay alive and unchanged until the spawn
    // call has returned, which is why the pointers are collected in a second loop, after the last
    // word was added: growing the list earlier could move what they refer to.
    QByteArrayList words{QFile::encodeName(adapterPath())};
    for (const QString& argument : arguments)
        words << argument.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    // The argument vector of an exec ends with a null pointer; without it the call would read past
    // the vector's end.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output.handle(), STDOUT_FILENO);
    pid_t pid = 0;
    // Returns the error number itself rather than setting errno, and 0 for success. The child gets
    // this process's current environment, including the cache folder that initTestCase set.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    // Filled in by whichever wait4 call reaps the child. With WNOHANG the call returns 0 while the
    // child still runs, so the comparison with pid holds only once it has ended, and the status
    // and usage then belong to that child.
    int status = 0;
    rusage usage{};
    // The fakes live in this process: the wait spins the event loop so that they answer.
    run.ended = QTest::qWaitFor([&] { return ::wait4(pid, &status, WNOHANG, &usage) == pid; }, 10000);
    // Only a run that has not been reaped may be killed here, since its pid is still its own. The
    // second wait4 blocks, which is short after SIGKILL, and keeps a dead child from lingering for
    // the rest of the tests.
    if (!run.ended) {
        ::kill(pid, SIGKILL);
        ::wait4(pid, &status, 0, &usage);
        return run;
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Linux gives this value in kilobytes, so it is compared with 30 * 1024 and not with a number
    // of bytes.
    run.peakKilobytes = usage.ru_maxrss;
    // The child wrote through a duplicate of this descriptor, and duplicates share one file
    // offset. It therefore stands behind the output by now, and reading without going back would
    // find nothing.
    output.seek(0);
    run.output = output.readAll();
    return run;
}

} // namespace

// Qt Test runs initTestCase() once and init() before each test function, and before each row of
// one that has data. A slot named like a test with _data added supplies its rows. The members
// below are written only in initTestCase() and are read-only for the tests, so that one test
// cannot change what the next one starts from.
class TestNowPlayingAdapter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // No run finds a cover an earlier one kept.
    void init() { QFile::remove(QString::fromStdString(CoverCache::path())); }
    void streamSendsReplacementThenDifferences();
    void streamFollowsTheCurrentPlayer();
    void playerWithoutTitleKeepsTheShownTrack_data();
    void playerWithoutTitleKeepsTheShownTrack();
    void longTextsAreCut();
    void coverFileRewrittenForANewTrackIsSentAgain();
    void getPrintsTheCurrentTrackOrNull();
    void snapshotChoosesAsTheStream_data();
    void snapshotChoosesAsTheStream();
    void quickSnapshotPrintsWhatTheQtAdapterPrints_data();
    void quickSnapshotPrintsWhatTheQtAdapterPrints();
    void remoteCoverIsFetchedWithinItsCap_data();
    void remoteCoverIsFetchedWithinItsCap();
    void endlessCoverKeepsMemoryLow();
    void endlessHeadersEndWithinTheLimit();
    void commandsReachTheCurrentPlayer_data();
    void commandsReachTheCurrentPlayer();
    void seekWithoutTrackIdJumpsByTheDifference();
    void commandsWithoutPlayerDoNothing();
    void badArgumentsExitWithStatus2_data();
    void badArgumentsExitWithStatus2();
    void streamEndsWithItsBus();

private:
    // Removed with its contents when the test object goes. It holds the cache folder, the sample
    // cover and the cover that one test rewrites.
    QTemporaryDir dir_;
    QByteArray cover_;
    QString coverUrl_;
};

// A failed check here makes Qt Test skip the tests altogether, so a missing adapter shows as one
// clear failure instead of a timeout in test after test.
void TestNowPlayingAdapter::initTestCase()
{
    QVERIFY(QFileInfo(adapterPath()).isExecutable());
    QVERIFY(dir_.isValid());
    // Must happen before the first run: AdapterRun copies the environment when it starts a child,
    // and runMeasured passes on the current one. It also keeps the runs away from the user's own
    // cache.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("cache"))));
    cover_ = QByteArrayLiteral("\x89PNG\r\n\x1a\n a signature without an image: the adapter looks no further");
    QFile file(dir_.filePath(QStringLiteral("cover.png")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(cover_);
    // The address is made while the file is still open, but the bytes are sure to be on disk only
    // when the file closes at the end of this function, which is before any test reads it.
    coverUrl_ = QUrl::fromLocalFile(file.fileName()).toString();
}

// Walks one stream through six lines: a full replacement first, then differences. The checks use
// fixed indexes, so an unexpected extra line in between shifts the later ones and makes the test
// fail.
void TestNowPlayingAdapter::streamSendsReplacementThenDifferences()
{
    FakeMprisPlayer player(QStringLiteral("fakeone"));
    QVERIFY(player.isRegistered());
    const QVariantMap first = FakeMprisPlayer::track(QStringLiteral("1"), QStringLiteral("Blue"),
                                                     {QStringLiteral("Ann"), QStringLiteral("Bo")},
                                                     QStringLiteral("Sea"), 200000000, coverUrl_);
    player.setMetadata(first);
    player.setPlaybackStatus(QStringLiteral("Playing"));

    AdapterRun stream({QStringLiteral("stream"), QStringLiteral("--micros"), QStringLiteral("--debounce=50")});
    QVERIFY(stream.waitForLines(1));
    QCOMPARE(stream.message(0).value(QStringLiteral("type")), QJsonValue(QStringLiteral("data")));
    QCOMPARE(stream.message(0).value(QStringLiteral("diff")), QJsonValue(false));
    QJsonObject payload = stream.payload(0);
    QCOMPARE(payload.value(QStringLiteral("title")).toString(), QStringLiteral("Blue"));
    QCOMPARE(payload.value(QStringLiteral("artist")).toString(), QStringLiteral("Ann, Bo"));
    QCOMPARE(payload.value(QStringLiteral("album")).toString(), QStringLiteral("Sea"));
    QCOMPARE(payload.value(QStringLiteral("durationMicros")).toInteger(), 200000000);
    QCOMPARE(payload.value(QStringLiteral("playing")), QJsonValue(true));
    QCOMPARE(payload.value(QStringLiteral("playbackRate")).toDouble(), 1.0);
    QCOMPARE(payload.value(QStringLiteral("bundleIdentifier")).toString(), QStringLiteral("fakeone"));
    QCOMPARE(QByteArray::fromBase64(payload.value(QStringLiteral("artworkData")).toString().toLatin1()), cover_);
    QVERIFY(payload.value(QStringLiteral("elapsedTimeMicros")).isDouble());
    // The stamp is in microseconds and the clock here in milliseconds, hence the factor 1000. The
    // tolerance of 10000000 is 10 seconds, enough for a slow start but not for a mistaken unit.
    const qint64 stamp = payload.value(QStringLiteral("timestampEpochMicros")).toInteger();
    QVERIFY(qAbs(stamp - QDateTime::currentMSecsSinceEpoch() * 1000) < 10000000);

    // Each map is a copy of the one before with a single key changed, so the difference expected
    // from the stream is exactly that key. Starting again from the first map would bring the old
    // title back into a later line.
    QVariantMap renamed = first;
    renamed.insert(QStringLiteral("xesam:title"), QStringLiteral("Green"));
    player.setMetadata(renamed);
    QVERIFY(stream.waitForLines(2));
    QCOMPARE(stream.message(1).value(QStringLiteral("diff")), QJsonValue(true));
    // Compares the whole payload: the unchanged artist, album and cover must not be sent again,
    // nor a new time stamp.
    QCOMPARE(stream.payload(1), QJsonObject({{QStringLiteral("title"), QStringLiteral("Green")}}));

    QVariantMap albumless = renamed;
    albumless.remove(QStringLiteral("xesam:album"));
    player.setMetadata(albumless);
    QVERIFY(stream.waitForLines(3));
    // A key that has gone is sent as null. Leaving it out would mean that it is unchanged, and the
    // receiver would keep showing "Sea".
    QCOMPARE(stream.payload(2), QJsonObject({{QStringLiteral("album"), QJsonValue::Null}}));

    // Two changes in quick succession make one line; the next line is the next change.
    QVariantMap twice = albumless;
    twice.insert(QStringLiteral("xesam:title"), QStringLiteral("Red"));
    player.setMetadata(twice);
    twice.insert(QStringLiteral("xesam:artist"), QStringList{QStringLiteral("Cy")});
    player.setMetadata(twice);
    QVERIFY(stream.waitForLines(4));
    // Both keys must be in the one line. Had the first change gone out by itself, this line would
    // hold only the title and the comparison would fail.
    QCOMPARE(stream.payload(3), QJsonObject({{QStringLiteral("title"), QStringLiteral("Red")},
                                             {QStringLiteral("artist"), QStringLiteral("Cy")}}));

    // A seek moves the timeline; pausing stops it.
    player.setPositionMicros(90000000);
    QVERIFY(stream.waitForLines(5));
    // A JSON object lists its keys in alphabetical order, so this fixed list is a fair comparison
    // and proves that the line carries nothing but the timeline.
    QCOMPARE(stream.payload(4).keys(), QStringList({QStringLiteral("elapsedTimeMicros"),
                                                    QStringLiteral("timestampEpochMicros")}));
    // The track is playing, so its position may have moved on since the seek to 90 seconds.
    // Anything less than 2 seconds away passes, for instance 90400000.
    QVERIFY(qAbs(stream.payload(4).value(QStringLiteral("elapsedTimeMicros")).toInteger() - 90000000) < 2000000);
    player.setPlaybackStatus(QStringLiteral("Paused"));
    QVERIFY(stream.waitForLines(6));
    QCOMPARE(stream.payload(5).value(QStringLiteral("playing")), QJsonValue(false));
}

// A player's long title and album reach the stream cut to what the island can show
// (bench/nowplaying-memory --titles measures the memory this spares with 10 MB titles).
void TestNowPlayingAdapter::longTextsAreCut()
{
    FakeMprisPlayer player(QStringLiteral("fakelong"));
    player.setMetadata(FakeMprisPlayer::track(QStringLiteral("1"), QString(64 * 1024, 't'), {QStringLiteral("Ann")},
                                              QString(64 * 1024, 'a'), 200000000));
    AdapterRun stream({QStringLiteral("stream"), QStringLiteral("--micros"), QStringLiteral("--debounce=50")});
    QVERIFY(stream.waitForLines(1));
    // The player names 65536 characters and exactly 500 arrive, with no mark added for the cut.
    // The short artist below shows that texts within the limit pass unchanged.
    QCOMPARE(stream.payload(0).value(QStringLiteral("title")).toString(), QString(500, 't'));
    QCOMPARE(stream.payload(0).value(QStringLiteral("album")).toString(), QString(500, 'a'));
    QCOMPARE(stream.payload(0).value(QStringLiteral("artist")).toString(), QStringLiteral("Ann"));
}

// The players are held by pointers so that each can leave the bus in the middle of the test. Of
// two playing ones the later is current, and the earlier comes back when the later goes.
void TestNowPlayingAdapter::streamFollowsTheCurrentPlayer()
{
    auto first = std::make_unique<FakeMprisPlayer>(QStringLiteral("fakefirst"));
    first->setMetadata(FakeMprisPlayer::track(QStringLiteral("1"), QStringLiteral("One"), {}, {}, 0));
    first->setPlaybackStatus(QStringLiteral("Playing"));
    AdapterRun stream({QStringLiteral("stream"), QStringLiteral("--micros"), QStringLiteral("--debounce=50")});
    QVERIFY(stream.waitForLines(1));
    QCOMPARE(stream.payload(0).value(QStringLiteral("title")).toString(), QStringLiteral("One"));

    auto second = std::make_unique<FakeMprisPlayer>(QStringLiteral("fakesecond"));
    second->setMetadata(FakeMprisPlayer::track(QStringLiteral("2"), QStringLiteral("Two"), {}, {}, 0));
    second->setPlaybackStatus(QStringLiteral("Playing"));
    QVERIFY(stream.waitForLines(2));
    // A change of player is a replacement and not a difference, so no key of the former player's
    // track, such as its album or cover, can survive in the receiver.
    QCOMPARE(stream.message(1).value(QStringLiteral("diff")), QJsonValue(false));
    QCOMPARE(stream.payload(1).value(QStringLiteral("title")).toString(), QStringLiteral("Two"));
    QCOMPARE(stream.payload(1).value(QStringLiteral("bundleIdentifier")).toString(), QStringLiteral("fakesecond"));

    // When the newer player goes, the one still playing is current again.
    second.reset();
    QVERIFY(stream.waitForLines(3));
    QCOMPARE(stream.message(2).value(QStringLiteral("diff")), QJsonValue(false));
    QCOMPARE(stream.payload(2).value(QStringLiteral("title")).toString(), QStringLiteral("One"));

    first.reset();
    QVERIFY(stream.waitForLines(4));
    // With no player left the line is a replacement without any payload. The whole message is
    // compared, so an empty or null payload key would fail as well.
    QCOMPARE(stream.message(3), QJsonObject({{QStringLiteral("type"), QStringLiteral("data")},
                                             {QStringLiteral("diff"), false}}));
}

// A player that starts playing before it names its track (a browser, mpv opening a file) must not
// reach the program as a track without a title: the program clears on one, and then builds the
// next track from the keys of the differences that follow alone, without player or playing flag.
void TestNowPlayingAdapter::playerWithoutTitleKeepsTheShownTrack_data()
{
    QTest::addColumn<QString>("later");
    QTest::addColumn<QString>("identifier");
    // A video player, whose tracks the program never shows, gets its title and still gives way
    // to the music that plays.
    QTest::addColumn<bool>("takesOver");
    QTest::newRow("a browser") << QStringLiteral("fakebrowser") << QStringLiteral("fakebrowser") << true;
    QTest::newRow("a video player") << QStringLiteral("mpv") << QStringLiteral("io.mpv") << false;
}

// Runs in two stages. While the newer player has no title, the stream and a snapshot must both
// stay with the shown track. Once it gets a title, it either takes over or, as a video player,
// leaves the music current.
void TestNowPlayingAdapter::playerWithoutTitleKeepsTheShownTrack()
{
    QFETCH(QString, later);
    QFETCH(QString, identifier);
    QFETCH(bool, takesOver);
    FakeMprisPlayer shown(QStringLiteral("fakeshown"));
    shown.setMetadata(FakeMprisPlayer::track(QStringLiteral("1"), QStringLiteral("One"), {}, {}, 0));
    shown.setPlaybackStatus(QStringLiteral("Playing"));
    AdapterRun stream({QStringLiteral("stream"), QStringLiteral("--micros"), QStringLiteral("--debounce=50")});
    QVERIFY(stream.waitForLines(1));

    FakeMprisPlayer untitled(later);
    // Only a track id and no title, the state of a player that is still opening its track.
    untitled.setMetadata({{QStringLiteral("mpris:trackid"),
                           QVariant::fromValue(QDBusObjectPath(QStringLiteral("/track/2")))}});
    untitled.setPlaybackStatus(QStringLiteral("Playing"));
    // Once the stream has loaded the new player, a change of the shown one goes out in a line
    // of its own, no earlier than whatever the stream made of the new player.
    QVERIFY(QTest::qWaitFor([&] { return untitled.metadataReads() > 0; }, 10000));
    shown.setMetadata(FakeMprisPlayer::track(QStringLiteral("1"), QStringLiteral("One"), {}, QStringLiteral("First"), 0));
    QVERIFY2(stream.waitForLines(2), stream.output().constData());
    // The second line must be the shown player's own change. Had the untitled player caused a
    // line, that line would have taken this index and would carry no album "First".
    QCOMPARE(stream.payload(1).value(QStringLiteral("album")).toString(), QStringLiteral("First"));
    AdapterRun get({QStringLiteral("get"), QStringLiteral("--micros")});
    QCOMPARE(get.waitForExit(), 0);
    QCOMPARE(QJsonDocument::fromJson(get.output()).object().value(QStringLiteral("title")).toString(),
             QStringLiteral("One"));

    untitled.setMetadata(FakeMprisPlayer::track(QStringLiteral("2"), QStringLiteral("Two"), {}, {}, 0));
    // The payload as the program merges the lines: a replacement takes the place of what was
    // there, a difference changes its keys, null removing one.
    QJsonObject merged;
    // The number of lines merged so far. It is kept outside the lambda so that repeated calls from
    // a wait continue where the last one stopped instead of starting again at the first line.
    qsizetype folded = 0;
    const auto fold = [&] {
        for (; folded < stream.lineCount(); ++folded) {
            const QJsonObject changes = stream.payload(int(folded));
            if (!stream.message(int(folded)).value(QStringLiteral("diff")).toBool())
                merged = {};
            for (auto it = changes.begin(); it != changes.end(); ++it) {
                if (it->isNull())
                    merged.remove(it.key());
                else
                    merged.insert(it.key(), *it);
            }
            // Tested after each line and not just at the end, so a title that is missing for a
            // single line is caught even if the next line fills it in. The early return does not
            // advance the counter: the next call merges the same line again, with the same result,
            // so the failure stays visible.
            if (merged.value(QStringLiteral("title")).toString().isEmpty())
                return false;
        }
        return true;
    };
    if (!takesOver) {
        // Lines come in order: the music's next change shows that the video did not take over.
        shown.setMetadata(FakeMprisPlayer::track(QStringLiteral("1"), QStringLiteral("One"), {}, QStringLiteral("Second"), 0));
        // Waits for the album of the music's latest change, with the title intact in all lines up
        // to it. A blank title keeps fold() false until the wait runs out, and the output is then
        // printed with the failure.
        QVERIFY2(QTest::qWaitFor([&] { return fold() && merged.value(QStringLiteral("album")).toString() == u"Second"; }, 10000),
                 stream.output().constData());
        QCOMPARE(merged.value(QStringLiteral("title")).toString(), QStringLiteral("One"));
        QCOMPARE(merged.value(QStringLiteral("bundleIdentifier")).toString(), QStringLiteral("fakeshown"));
        return;
    }
    // Ends on success or on the first line without a title, so a failure does not cost the full 10
    // seconds. The check that follows calls fold() again to tell the two cases apart.
    QVERIFY(QTest::qWaitFor([&] { return !fold() || merged.value(QStringLiteral("title")).toString() == u"Two"; }, 10000));
    QVERIFY2(fold(), stream.output().constData());
    QCOMPARE(merged.value(QStringLiteral("title")).toString(), QStringLiteral("Two"));
    QCOMPARE(merged.value(QStringLiteral("bundleIdentifier")).toString(), identifier);
    QCOMPARE(merged.value(QStringLiteral("playing")), QJsonValue(true));
}

// Both tracks name the same address while the file behind it changes. An adapter that judged the
// cover by its address alone would send no artwork with the second track.
void TestNowPlayingAdapter::coverFileRewrittenForANewTrackIsSentAgain()
{
    QFile file(dir_.filePath(QStringLiteral("current-cover.png")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("GIF89a first cover");
    file.close();
    const QString url = QUrl::fromLocalFile(file.fileName()).toString();
    FakeMprisPlayer player(QStringLiteral("fakesamefile"));
    player.setMetadata(FakeMprisPlayer::track(QStringLiteral("1"), QStringLiteral("A"), {}, {}, 0, url));
    AdapterRun stream({QStringLiteral("stream"), QStringLiteral("--micros"), QStringLiteral("--debounce=50")});
    QVERIFY(stream.waitForLines(1));
    QCOMPARE(stream.payload(0).value(QStringLiteral("artworkData")).toString(),
             QString::fromLatin1(QByteArray("GIF89a first cover").toBase64()));

    // The file is rewritten and closed before the player announces the new track. In the other
    // order the adapter could read the old bytes, or half of the new ones, when it reacts to the
    // change.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("GIF89a the second track's cover");
    file.close();
    player.setMetadata(FakeMprisPlayer::track(QStringLiteral("2"), QStringLiteral("B"), {}, {}, 0, url));
    QVERIFY(stream.waitForLines(2));
    QCOMPARE(stream.payload(1).value(QStringLiteral("title")).toString(), QStringLiteral("B"));
    QCOMPARE(stream.payload(1).value(QStringLiteral("artworkData")).toString(),
             QString::fromLatin1(QByteArray("GIF89a the second track's cover").toBase64()));
}

// The first run needs a bus without players, so it comes before the fake is created. The answer is
// then the JSON word null with a newline, and still exit code 0.
void TestNowPlayingAdapter::getPrintsTheCurrentTrackOrNull()
{
    {
        AdapterRun get({QStringLiteral("get"), QStringLiteral("--micros")});
        QCOMPARE(get.waitForExit(), 0);
        QCOMPARE(get.output(), QByteArray("null\n"));
    }
    FakeMprisPlayer player(QStringLiteral("fakeget"));
    player.setMetadata(FakeMprisPlayer::track(QStringLiteral("7"), QStringLiteral("Snap"), {QStringLiteral("Di")},
                                              {}, 5000000));
    player.setPlaybackStatus(QStringLiteral("Paused"));
    AdapterRun get({QStringLiteral("get"), QStringLiteral("--micros")});
    QCOMPARE(get.waitForExit(), 0);
    const QJsonObject snapshot = QJsonDocument::fromJson(get.output()).object();
    QCOMPARE(snapshot.value(QStringLiteral("title")).toString(), QStringLiteral("Snap"));
    QCOMPARE(snapshot.value(QStringLiteral("artist")).toString(), QStringLiteral("Di"));
    QCOMPARE(snapshot.value(QStringLiteral("playing")), QJsonValue(false));
    QCOMPARE(snapshot.value(QStringLiteral("durationMicros")).toInteger(), 5000000);
}

// A snapshot knows nothing of what was active before it ran: among paused players the one the
// program shows counts as the latest, as it is in the stream that showed it, and a video beside
// paused music leaves the music current, telling that the video plays. The front and the Qt
// adapter choose alike.
void TestNowPlayingAdapter::snapshotChoosesAsTheStream_data()
{
    // What is appended to the adapter's path: nothing for the front, "-qt" for the Qt adapter. The
    // loop below makes the same three rows for both, six in all.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("otherStatus");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("videoPlays");
    const QString paused = QStringLiteral("Paused");
    const QString shown = QStringLiteral("--shown=fakeearlier");
    for (const QString& program : {QStringLiteral(""), QStringLiteral("-qt")}) {
        const char* which = program.isEmpty() ? "front" : "Qt";
        QTest::addRow("%s: paused players, none shown", which)
            << program << QStringLiteral("fakelater") << paused << QStringList() << QStringLiteral("Later") << false;
        QTest::addRow("%s: paused players, the first by name shown", which)
            << program << QStringLiteral("fakelater") << paused << QStringList{shown} << QStringLiteral("Earlier")
            << false;
        QTest::addRow("%s: paused music beside a video", which)
            << program << QStringLiteral("mpv") << QStringLiteral("Playing") << QStringList{shown}
            << QStringLiteral("Earlier") << true;
    }
}

// Starts the process directly, since AdapterRun knows only the front's path. Both players are on
// the bus before the start, because a snapshot looks once and then ends.
void TestNowPlayingAdapter::snapshotChoosesAsTheStream()
{
    QFETCH(QString, program);
    QFETCH(QString, other);
    QFETCH(QString, otherStatus);
    QFETCH(QStringList, options);
    QFETCH(QString, title);
    QFETCH(bool, videoPlays);
    FakeMprisPlayer earlier(QStringLiteral("fakeearlier"));
    earlier.setMetadata(FakeMprisPlayer::track(QStringLiteral("1"), QStringLiteral("Earlier"), {}, {}, 0));
    earlier.setPlaybackStatus(QStringLiteral("Paused"));
    FakeMprisPlayer later(other);
    later.setMetadata(FakeMprisPlayer::track(QStringLiteral("2"), QStringLiteral("Later"), {}, {}, 0));
    later.setPlaybackStatus(otherStatus);
    QProcess get;
    get.setStandardErrorFile(QProcess::nullDevice());
    get.start(adapterPath() + program, QStringList{QStringLiteral("get"), QStringLiteral("--micros")} + options);
    // The fakes live in this process: the wait spins the event loop so that they answer.
    QVERIFY(QTest::qWaitFor([&] { return get.state() == QProcess::NotRunning; }, 10000));
    QCOMPARE(get.exitCode(), 0);
    const QJsonObject snapshot = QJsonDocument::fromJson(get.readAllStandardOutput()).object();
    QCOMPARE(snapshot.value(QStringLiteral("title")).toString(), title);
    // A missing key reads as false, so the rows without a video accept both an absent flag and one
    // that is false.
    QCOMPARE(snapshot.value(QStringLiteral("neverShownPlaying")).toBool(), videoPlays);
}

void TestNowPlayingAdapter::quickSnapshotPrintsWhatTheQtAdapterPrints_data()
{
    QTest::addColumn<QString>("player");
    QTest::addColumn<QVariantMap>("metadata");
    QTest::addColumn<QString>("status");
    // Whether the front answers without starting the Qt adapter.
    QTest::addColumn<bool>("quick");
    // Starts from an ordinary track and lets the given changes overwrite its keys, so each row
    // states only what makes it special.
    const auto track = [](const QVariantMap& changes) {
        QVariantMap metadata = FakeMprisPlayer::track(QStringLiteral("1"), QStringLiteral("Song"), {QStringLiteral("Di")},
                                                      QStringLiteral("Album"), 5000000);
        metadata.insert(changes);
        return metadata;
    };
    const QString paused = QStringLiteral("Paused");
    QTest::newRow("plain") << QStringLiteral("one") << track({}) << paused << true;
    QTest::newRow("playing, a known application") << QStringLiteral("spotify") << track({}) << QStringLiteral("Playing") << true;
    // Quotes, a backslash, control characters, letters of two and three bytes and a slash: places
    // where two JSON writers could escape differently. The empty artist between two others checks
    // that both treat it alike.
    QTest::newRow("texts to escape")
        << QStringLiteral("one")
        << track({{"xesam:title", QString::fromUtf8("q\"u\" \\ \t\n\x01\x1f \xc3\xbc \xe6\x97\xa5 /")},
                  {"xesam:artist", QStringList{QStringLiteral("A"), QString(), QStringLiteral("B")}}})
        << paused << true;
    QTest::newRow("artist as one text, title as a path")
        << QStringLiteral("one") << track({{"xesam:artist", QStringLiteral("Solo")}, {"xesam:title", QVariant::fromValue(QDBusObjectPath("/t"))}})
        << paused << true;
    QTest::newRow("length as a double") << QStringLiteral("one") << track({{"mpris:length", 1.5e6}}) << paused << true;
    QTest::newRow("length unsigned") << QStringLiteral("one") << track({{"mpris:length", quint64(7)}}) << paused << true;
    QTest::newRow("length of none") << QStringLiteral("one") << track({{"mpris:length", qint64(-5)}}) << paused << true;
    QTest::newRow("length as text") << QStringLiteral("one") << track({{"mpris:length", QStringLiteral("123")}}) << paused << false;
    QTest::newRow("no title") << QStringLiteral("one") << track({{"xesam:title", QString()}}) << QStringLiteral("Playing") << true;
    QTest::newRow("remote cover") << QStringLiteral("one") << track({{"mpris:artUrl", QStringLiteral("http://127.0.0.1:1/c.png")}})
                                  << paused << false;
    // The Qt adapter runs first and downloads it; the front then reads it back, alone too.
    QTest::newRow("remote cover an earlier run kept")
        << QStringLiteral("one") << track({{"mpris:artUrl", QStringLiteral("served")}}) << paused << true;
    // The words "cover", "text" and "served" are not addresses. The test swaps them for real ones,
    // because the folder and the server's port exist only while it runs.
    QTest::newRow("cover file") << QStringLiteral("one") << track({{"mpris:artUrl", QStringLiteral("cover")}}) << paused << true;
    QTest::newRow("cover file that is no image")
        << QStringLiteral("one") << track({{"mpris:artUrl", QStringLiteral("text")}}) << paused << true;
    // Texts that may be longer than what is passed on are left to the Qt adapter, which cuts them.
    QTest::newRow("title at the longest") << QStringLiteral("one") << track({{"xesam:title", QString(500, 't')}}) << paused << true;
    QTest::newRow("title past the longest")
        << QStringLiteral("one") << track({{"xesam:title", QString(1024 * 1024, 't')}}) << paused << false;
    // 300 characters are under the limit of 500, but in UTF-8 each takes three bytes, 900 in all.
    // The row expects the front to hand such a title on although nothing needs cutting.
    QTest::newRow("wide characters") << QStringLiteral("one") << track({{"xesam:title", QString(300, QChar(0x65e5))}})
                                     << paused << false;
    // 300 names of two letters joined by ", " make 600 + 299 * 2 = 1198 characters, past the limit
    // although each name is short.
    QTest::newRow("many artists")
        << QStringLiteral("one") << track({{"xesam:artist", QStringList(300, QStringLiteral("ab"))}}) << paused << false;
}

// Takes the same snapshot three times: with the Qt adapter, with the front beside it, and with a
// copy of the front alone. The first two must print the same; the third shows whether the front
// answered by itself or had to hand on.
void TestNowPlayingAdapter::quickSnapshotPrintsWhatTheQtAdapterPrints()
{
    QFETCH(QString, player);
    QFETCH(QVariantMap, metadata);
    QFETCH(QString, status);
    QFETCH(bool, quick);
    // Covers in a folder whose name needs escaping in an address.
    QTemporaryDir covers(QDir::tempPath() + QStringLiteral("/cover art XXXXXX"));
    QVERIFY(covers.isValid());
    // Returns the file's address, or an empty text when writing failed. Fully encoded, the space
    // in the folder's name becomes %20 and the "ü" becomes %C3%BC, so the adapters have to decode
    // the path before they open it.
    const auto write = [&covers](const QString& name, const QByteArray& bytes) {
        QFile file(covers.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
            ? QUrl::fromLocalFile(file.fileName()).toString(QUrl::FullyEncoded)
            : QString();
    };
    const QString art = metadata.value(QStringLiteral("mpris:artUrl")).toString();
    if (art == u"cover")
        metadata[QStringLiteral("mpris:artUrl")] = write(QStringLiteral("c ü.png"), cover_ + QByteArray(5000, '\xee'));
    else if (art == u"text")
        metadata[QStringLiteral("mpris:artUrl")] = write(QStringLiteral("c.txt"), QByteArrayLiteral("plain words"));
    // Declared out here so that the server outlives the runs below, and left empty in the rows
    // that need none.
    std::optional<FakeCoverServer> server;
    if (art == u"served") {
        const QByteArray served = cover_ + QByteArray(3000, '\xdd');
        server.emplace(served, served.size());
        metadata[QStringLiteral("mpris:artUrl")] = server->url();
    }
    FakeMprisPlayer fake(player);
    fake.setMetadata(metadata);
    fake.setPlaybackStatus(status);

    // The front alone, with no Qt adapter beside it to hand on to, answers only what it can.
    QTemporaryDir lone;
    QVERIFY(QFile::copy(adapterPath(), lone.filePath(QStringLiteral("quillmere-nowplaying"))));
    QFile::setPermissions(lone.filePath(QStringLiteral("quillmere-nowplaying")), QFile::ExeOwner | QFile::ReadOwner);
    // Gives the exit code and the output, with -1 for a run that did not end within 10 seconds.
    const auto run = [](const QString& program) {
        QProcess process;
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(program, {QStringLiteral("get"), QStringLiteral("--micros")});
        // The fakes live in this process: the wait spins the event loop so that they answer.
        const bool ended = QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000);
        return std::pair(ended ? process.exitCode() : -1, process.readAllStandardOutput());
    };
    // The order matters for the served cover: this run downloads and keeps it, and the two runs of
    // the front then find it. With the front alone going first there would be nothing to read
    // back.
    const auto [qtCode, qtOutput] = run(adapterPath() + QStringLiteral("-qt"));
    const auto [frontCode, frontOutput] = run(adapterPath());
    const auto [loneCode, loneOutput] = run(lone.filePath(QStringLiteral("quillmere-nowplaying")));
    QCOMPARE(qtCode, 0);
    QCOMPARE(frontCode, 0);
    QVERIFY(qtOutput.endsWith('\n'));
    // The moments differ between two runs; everything else is the same, byte for byte.
    const QRegularExpression moments(QStringLiteral("\"(elapsedTimeMicros|timestampEpochMicros)\":[0-9]+"));
    const auto withoutMoments = [&moments](const QByteArray& line) {
        // Keeps the key and replaces its number, so "elapsedTimeMicros":1234 becomes
        // "elapsedTimeMicros":0. A key missing from one of the outputs still shows as a
        // difference.
        return QString::fromUtf8(line).replace(moments, QStringLiteral("\"\\1\":0"));
    };
    QCOMPARE(withoutMoments(frontOutput), withoutMoments(qtOutput));
    // Checked both ways: a front that fails on a case it should answer is caught, and so is one
    // that answers a case it should hand on.
    QCOMPARE(loneCode == 0, quick);
    if (quick)
        QCOMPARE(withoutMoments(loneOutput), withoutMoments(qtOutput));
}

void TestNowPlayingAdapter::remoteCoverIsFetchedWithinItsCap_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("declared");
    QTest::addColumn<bool>("taken");
    QTest::newRow("small") << QByteArray(3000, 'c') << qint64(3000) << true;
    QTest::newRow("over the cap") << QByteArray(5 * 1024 * 1024, 'c') << qint64(5 * 1024 * 1024) << false;
    // Promises 4000 bytes and sends 3000, so the download stays 1000 short. It must end without a
    // cover, not with the part that came.
    QTest::newRow("never ends") << QByteArray(3000, 'c') << qint64(4000) << false;
}

// The exit code and the title are checked in all rows: a cover that is refused or never completes
// costs the snapshot its artwork and nothing else.
void TestNowPlayingAdapter::remoteCoverIsFetchedWithinItsCap()
{
    QFETCH(QByteArray, body);
    QFETCH(qint64, declared);
    QFETCH(bool, taken);
    FakeCoverServer server(body, declared);
    QVERIFY(server.isListening());
    FakeMprisPlayer player(QStringLiteral("fakeremote"));
    player.setMetadata(FakeMprisPlayer::track(QStringLiteral("1"), QStringLiteral("Far"), {}, {}, 0, server.url()));
    AdapterRun get({QStringLiteral("get"), QStringLiteral("--micros")});
    QCOMPARE(get.waitForExit(), 0);
    const QJsonObject snapshot = QJsonDocument::fromJson(get.output()).object();
    QCOMPARE(snapshot.value(QStringLiteral("title")).toString(), QStringLiteral("Far"));
    // Told apart from null: without a cover the key must be absent altogether.
    const QJsonValue artwork = snapshot.value(QStringLiteral("artworkData"));
    if (taken)
        QCOMPARE(QByteArray::fromBase64(artwork.toString().toLatin1()), body);
    else
        QVERIFY(artwork.isUndefined());
}

// Uses runMeasured because the peak of a run that has ended is known only from reaping it. Two
// empty options give a server whose body has neither an end nor a declared size, so the cap has to
// act on the bytes received.
void TestNowPlayingAdapter::endlessCoverKeepsMemoryLow()
{
    FakeCoverServer server(std::nullopt, std::nullopt);
    QVERIFY(server.isListening());
    FakeMprisPlayer player(QStringLiteral("fakeendless"));
    player.setMetadata(FakeMprisPlayer::track(QStringLiteral("1"), QStringLiteral("Endless"), {}, {}, 0, server.url()));
    const MeasuredRun get = runMeasured({QStringLiteral("get"), QStringLiteral("--micros")});
    QVERIFY(get.ended);
    QCOMPARE(get.exitCode, 0);
    const QJsonObject snapshot = QJsonDocument::fromJson(get.output).object();
    QCOMPARE(snapshot.value(QStringLiteral("title")).toString(), QStringLiteral("Endless"));
    QVERIFY(!snapshot.contains(QStringLiteral("artworkData")));
    // Guards the test itself: had the server sent less than this, the low memory use would prove
    // nothing about the cap.
    QVERIFY2(server.sent() > 4 * 1024 * 1024, "the body never passed the cap");
    // Taken in before the adapter hung up: the cap, its read buffer and the kernel's socket
    // buffers. A reply that buffers without bound takes in what a fast server pours, hundreds of MB.
    QVERIFY2(server.sent() < 32 * 1024 * 1024, qPrintable(QString::number(server.sent()) + u" bytes taken in"));
    // Skips only the memory budget. The checks above have already run, so a sanitized build still
    // tests the snapshot and the amount taken in.
    if (addressSanitized)
        QSKIP("the budget does not hold under AddressSanitizer");
    QVERIFY2(get.peakKilobytes < 30 * 1024, qPrintable(QString::number(get.peakKilobytes) + u" kB at the peak"));
}

// A server that sends header lines for ever holds a snapshot no longer than the download's
// limit: the limit covers the whole request.
void TestNowPlayingAdapter::endlessHeadersEndWithinTheLimit()
{
    FakeCoverServer server(std::nullopt, std::nullopt, FakeCoverServer::Endless::headers);
    QVERIFY(server.isListening());
    FakeMprisPlayer player(QStringLiteral("fakeheaders"));
    player.setMetadata(FakeMprisPlayer::track(QStringLiteral("1"), QStringLiteral("Headers"), {}, {}, 0, server.url()));
    QElapsedTimer clock;
    clock.start();
    const MeasuredRun get = runMeasured({QStringLiteral("get"), QStringLiteral("--micros")});
    const qint64 took = clock.elapsed();
    QVERIFY(get.ended);
    QCOMPARE(get.exitCode, 0);
    // The clock also covers starting the process, asking the player and printing; the 3 extra
    // seconds are for these.
    QVERIFY2(took < ArtworkFetcher::timeoutMillis + 3000, qPrintable(QString::number(took) + u" ms"));
    const QJsonObject snapshot = QJsonDocument::fromJson(get.output).object();
    QCOMPARE(snapshot.value(QStringLiteral("title")).toString(), QStringLiteral("Headers"));
    QVERIFY(!snapshot.contains(QStringLiteral("artworkData")));
}

void TestNowPlayingAdapter::commandsReachTheCurrentPlayer_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("call");
    QTest::newRow("play/pause") << QStringList{QStringLiteral("send"), QStringLiteral("2")} << QStringLiteral("PlayPause");
    QTest::newRow("next") << QStringList{QStringLiteral("send"), QStringLiteral("4")} << QStringLiteral("Next");
    QTest::newRow("previous") << QStringList{QStringLiteral("send"), QStringLiteral("5")} << QStringLiteral("Previous");
    QTest::newRow("shuffle") << QStringList{QStringLiteral("send"), QStringLiteral("6")} << QStringLiteral("Shuffle 1");
    // The expected path ends in 9 because the test gives its playing track that id.
    QTest::newRow("seek") << QStringList{QStringLiteral("seek"), QStringLiteral("12500000")}
                          << QStringLiteral("SetPosition /track/9 12500000");
}

// An idle player stands beside the playing one, so a command sent to the wrong player, or to both,
// is noticed. The whole list of calls is compared, which also rules out a command sent twice.
void TestNowPlayingAdapter::commandsReachTheCurrentPlayer()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, call);
    FakeMprisPlayer idle(QStringLiteral("fakeidle"));
    idle.setMetadata(FakeMprisPlayer::track(QStringLiteral("8"), QStringLiteral("Idle"), {}, {}, 0));
    FakeMprisPlayer player(QStringLiteral("fakecommand"));
    player.setMetadata(FakeMprisPlayer::track(QStringLiteral("9"), QStringLiteral("Cmd"), {}, {}, 300000000));
    player.setPlaybackStatus(QStringLiteral("Playing"));
    AdapterRun run(arguments);
    QCOMPARE(run.waitForExit(), 0);
    QCOMPARE(player.calls(), QStringList{call});
    QVERIFY(idle.calls().isEmpty());
}

// SetPosition needs a track id, so without one the adapter must use Seek, which takes a distance.
// From 2000000 to 12500000 that is 10500000. The player is paused so that its position stands
// still and the number can be compared exactly.
void TestNowPlayingAdapter::seekWithoutTrackIdJumpsByTheDifference()
{
    FakeMprisPlayer player(QStringLiteral("fakenoid"));
    QVariantMap metadata = FakeMprisPlayer::track(QStringLiteral("1"), QStringLiteral("Loose"), {}, {}, 300000000);
    metadata.remove(QStringLiteral("mpris:trackid"));
    player.setMetadata(metadata);
    player.setPlaybackStatus(QStringLiteral("Paused"));
    player.setPositionMicros(2000000);
    AdapterRun run({QStringLiteral("seek"), QStringLiteral("12500000")});
    QCOMPARE(run.waitForExit(), 0);
    QCOMPARE(player.calls(), QStringList{QStringLiteral("Seek 10500000")});
}

// Having nobody to command is not an error: the exit code is 0 and nothing is printed.
void TestNowPlayingAdapter::commandsWithoutPlayerDoNothing()
{
    AdapterRun run({QStringLiteral("send"), QStringLiteral("4")});
    QCOMPARE(run.waitForExit(), 0);
    QCOMPARE(run.output(), QByteArray());
}

void TestNowPlayingAdapter::badArgumentsExitWithStatus2_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("unknown command") << QStringList{QStringLiteral("play")};
    QTest::newRow("unknown send code") << QStringList{QStringLiteral("send"), QStringLiteral("3")};
    QTest::newRow("negative seek") << QStringList{QStringLiteral("seek"), QStringLiteral("-5")};
    QTest::newRow("unknown option") << QStringList{QStringLiteral("stream"), QStringLiteral("--seconds")};
}

// The message must go to standard error and leave standard output empty, so that a program reading
// the JSON never gets an error text in its place.
void TestNowPlayingAdapter::badArgumentsExitWithStatus2()
{
    QFETCH(QStringList, arguments);
    AdapterRun run(arguments);
    QCOMPARE(run.waitForExit(), 2);
    QVERIFY(!run.errors().isEmpty());
    QCOMPARE(run.output(), QByteArray());
}

// A session that ends takes its bus along: the stream ends well before the bus's 25 s call
// timeout rather than waiting on it for ever.
void TestNowPlayingAdapter::streamEndsWithItsBus()
{
    // A bus of this test's own, since killing the session bus would take the other tests' players
    // along. No player is on it.
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                              QStringLiteral("--print-address")});
    // The daemon prints its address once it can be reached, so this wait also makes sure that the
    // stream does not connect too early.
    QVERIFY(bus.waitForReadyRead(10000));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(bus.readLine().trimmed()));
    AdapterRun stream({QStringLiteral("stream"), QStringLiteral("--micros"), QStringLiteral("--debounce=50")}, environment);
    // The first line, which comes even without a player, shows that the stream is connected and
    // running. Killing the bus sooner would test a failed start instead of a lost connection.
    QVERIFY(stream.waitForLines(1));
    QElapsedTimer since;
    since.start();
    bus.kill();
    bus.waitForFinished();
    // Exit code 1 sets a lost bus apart from success with 0 and bad arguments with 2. A stream
    // that hangs gives -1 here.
    QCOMPARE(stream.waitForExit(), 1);
    QVERIFY2(since.elapsed() < 10000, qPrintable(QString::number(since.elapsed())));
    QVERIFY(stream.errors().contains("the session bus has gone"));
}

// Runs the tests with an event loop but without a display, which is all that the fakes and the
// processes need.
QTEST_GUILESS_MAIN(TestNowPlayingAdapter)
#include "tst_nowPlayingAdapter.moc"
