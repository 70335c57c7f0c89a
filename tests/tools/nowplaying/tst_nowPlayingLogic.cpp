/*
 * Table-driven checks of the now-playing logic with no player or bus connection: command-line
 * parsing, payload building and diffing, player choice and naming, cover addresses and files,
 * seeking, stream lines and raw bus messages. Most checks come in pairs, where a data function
 * fills rows and the function of the same name runs once per row. Expected values are mostly
 * written out by hand, but the quick snapshot checks take theirs from Qt, so that hand-written
 * code must agree with Qt's. Rows share nothing; the only disk use is a temporary directory made
 * afresh for each cover file row.
 */
#include "ArtUrl.h"
#include "Invocation.h"
#include "Payload.h"
#include "PayloadDiff.h"
#include "PlayerChoice.h"
#include "PlayerCommand.h"
#include "PlayerIds.h"
#include "QuickSnapshot.h"
#include "ShownMetadata.h"
#include "ShownText.h"
#include "StreamMessage.h"
#include "WireBus.h"

#include <QDBusObjectPath>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <sys/stat.h>

namespace {

// Text that does not parse gives a null document, whose object is empty. A typo in a literal
// therefore raises no error here; it just turns the value into an empty object.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in this order. A slot
// whose name ends in _data is not a test of its own: it runs first to fill the table for the slot
// named without the suffix, so both names must change together.
class TestNowPlayingLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parsesCommandLines_data();
    void parsesCommandLines();
    void joinsArtists_data();
    void joinsArtists();
    void buildsPayload_data();
    void buildsPayload();
    void diffsPayloads_data();
    void diffsPayloads();
    void keepsTheTimelineWhileItHolds_data();
    void keepsTheTimelineWhileItHolds();
    void choosesTheCurrentPlayer_data();
    void choosesTheCurrentPlayer();
    void namesPlayers_data();
    void namesPlayers();
    void decodesDataAddresses_data();
    void decodesDataAddresses();
    void tellsAddressKinds();
    void readsOnlyImageFilesWithinTheCap_data();
    void readsOnlyImageFilesWithinTheCap();
    void findsTheTrackToSeekIn_data();
    void findsTheTrackToSeekIn();
    void keepsOnlyWhatIsShown_data();
    void keepsOnlyWhatIsShown();
    void writesOneLinePerMessage();
    void readsBusMessagesWhole();
    void refusesMalformedBusMessages_data();
    void refusesMalformedBusMessages();
    void quickSnapshotWritesJsonAsQt_data();
    void quickSnapshotWritesJsonAsQt();
    void quickSnapshotReadsCoverAddressesAsQt_data();
    void quickSnapshotReadsCoverAddressesAsQt();
};

void TestNowPlayingLogic::parsesCommandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("debounce");
    QTest::addColumn<int>("code");
    QTest::addColumn<qint64>("position");
    const int stream = int(Invocation::Kind::Stream), get = int(Invocation::Kind::Get);
    const int send = int(Invocation::Kind::Send), seek = int(Invocation::Kind::Seek);
    const int fetch = int(Invocation::Kind::Fetch);
    // The defaults are what an Invocation must hold when the command line leaves a value out:
    // "stream" and "get --micros" both expect a debounce of 50, code 0 and position 0.
    const auto row = [](const char* name, const char* line, bool valid, int kind, int debounce = 50, int code = 0,
                        qint64 position = 0) {
        // SkipEmptyParts turns the empty line into an empty argument list instead of a list
        // holding one empty argument. Splitting on spaces also means that no row can carry an
        // argument with a space in it.
        QTest::newRow(name) << QString::fromLatin1(line).split(u' ', Qt::SkipEmptyParts) << valid << kind << debounce
                            << code << position;
    };
    row("stream as the app runs it", "stream --micros --debounce=50", true, stream);
    // A debounce of 0 is a valid value, and options may come in either order.
    row("stream with another window", "stream --debounce=0 --micros", true, stream, 0);
    row("stream without options", "stream", true, stream);
    row("get", "get --micros", true, get);
    row("send play/pause", "send 2", true, send, 50, 2);
    row("send shuffle", "send 6", true, send, 50, 6);
    row("seek", "seek 12500000", true, seek, 50, 0, 12500000);
    row("seek to the start", "seek 0", true, seek);
    row("send to a named player", "send 2 --player=audacious", true, send, 50, 2);
    row("seek a named player", "seek 5 --player=io.mpv", true, seek, 50, 0, 5);
    // For invalid lines the kind only fills its column; the test returns before reading it. The
    // option --player goes with send and seek, while --shown goes with stream and get; each is
    // refused on the other commands, when repeated and when empty.
    row("player named twice", "send 2 --player=a --player=b", false, get);
    row("player named empty", "send 2 --player=", false, get);
    row("player on a snapshot", "get --player=audacious", false, get);
    row("stream naming the player shown", "stream --micros --debounce=50 --shown=audacious", true, stream);
    row("snapshot naming the player shown", "get --shown=audacious --micros", true, get);
    row("player shown named twice", "get --shown=a --shown=b", false, get);
    row("player shown named empty", "get --shown=", false, get);
    row("player shown on a command", "send 2 --shown=audacious", false, get);
    row("nothing", "", false, get);
    row("unknown command", "play", false, get);
    row("unknown option", "get --seconds", false, get);
    row("debounce on get", "get --debounce=50", false, get);
    row("debounce not a number", "stream --debounce=fast", false, get);
    row("debounce negative", "stream --debounce=-1", false, get);
    // The debounce has an upper bound as well as a lower one: 99999999 fits an int easily and must
    // still be refused.
    row("debounce absurd", "stream --debounce=99999999", false, get);
    row("send unknown code", "send 3", false, get);
    row("send two codes", "send 2 4", false, get);
    row("send nothing", "send", false, get);
    row("seek negative", "seek -5", false, get);
    // A position is digits only, so a sign is refused even where the value, 5, would be in range.
    row("seek signed", "seek +5", false, get);
    row("seek fraction", "seek 1.5", false, get);
    // About 1e20, while a qint64 ends near 9.2e18. The overflow has to be reported as an error and
    // not wrapped or clamped into some position.
    row("seek beyond 64 bits", "seek 99999999999999999999", false, get);
    row("seek nothing", "seek", false, get);
    row("fetch a cover", "fetch https://i.example/c.jpg", true, fetch);
    // Fetch takes a web address only, so a file address is an error already at parsing.
    row("fetch a file", "fetch file:///etc/passwd", false, get);
    row("fetch nothing", "fetch", false, get);
}

void TestNowPlayingLogic::parsesCommandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, valid);
    const Invocation invocation = Invocation::parse(arguments);
    // An empty error text is what marks a parsed line as good.
    QCOMPARE(invocation.error.isEmpty(), valid);
    // The other columns of an invalid row are fillers, and comparing them would fail without
    // meaning.
    if (!valid)
        return;
    QFETCH(int, kind);
    QFETCH(int, debounce);
    QFETCH(int, code);
    QFETCH(qint64, position);
    QCOMPARE(int(invocation.kind), kind);
    QCOMPARE(invocation.debounceMillis, debounce);
    QCOMPARE(invocation.sendCode, code);
    QCOMPARE(invocation.positionMicros, position);
}

void TestNowPlayingLogic::joinsArtists_data()
{
    // The column is a QVariant because the artist may come as a list, as a plain string, as
    // something else or not at all.
    QTest::addColumn<QVariant>("artist");
    QTest::addColumn<QString>("text");
    QTest::newRow("list") << QVariant(QStringList{QStringLiteral("Ann"), QStringLiteral("Bo")}) << QStringLiteral("Ann, Bo");
    QTest::newRow("one") << QVariant(QStringList{QStringLiteral("Ann")}) << QStringLiteral("Ann");
    // Empty names must go before the joining; otherwise this list would read ", Bo, ".
    QTest::newRow("empty names skipped") << QVariant(QStringList{QString(), QStringLiteral("Bo"), QString()})
                                         << QStringLiteral("Bo");
    QTest::newRow("empty list") << QVariant(QStringList{}) << QString();
    QTest::newRow("plain string") << QVariant(QStringLiteral("Ann & Bo")) << QStringLiteral("Ann & Bo");
    // The type has to be checked: simply converting the variant to a string would give "7".
    QTest::newRow("number") << QVariant(7) << QString();
    QTest::newRow("absent") << QVariant() << QString();
}

void TestNowPlayingLogic::joinsArtists()
{
    QFETCH(QVariant, artist);
    QFETCH(QString, text);
    QCOMPARE(Payload::artistText(artist), text);
}

void TestNowPlayingLogic::buildsPayload_data()
{
    QTest::addColumn<QVariantMap>("metadata");
    QTest::addColumn<QString>("status");
    // NaN in this column stands for a rate that was not read, and the test then leaves the state's
    // rate untouched. Other values, infinity included, are handed to the builder.
    QTest::addColumn<double>("rate");
    QTest::addColumn<bool>("positionKnown");
    QTest::addColumn<QByteArray>("artwork");
    QTest::addColumn<QJsonObject>("payload");

    const QVariantMap full{
        {QStringLiteral("xesam:title"), QStringLiteral("Blue")},
        {QStringLiteral("xesam:artist"), QStringList{QStringLiteral("Ann"), QStringLiteral("Bo")}},
        {QStringLiteral("xesam:album"), QStringLiteral("Sea")},
        {QStringLiteral("mpris:length"), qint64(200000000)},
    };
    // Everything is known here, so every key appears. The artwork bytes "img" become "aW1n" in
    // base64. The timestamp of 1.7e15 stays below 2^53, about 9e15, so it survives exactly as a
    // JSON number stored as a double.
    QTest::newRow("playing track") << full << QStringLiteral("Playing") << 1.0 << true << QByteArray("img")
                                   << json(R"({"title":"Blue","artist":"Ann, Bo","album":"Sea",
        "bundleIdentifier":"com.spotify.client","durationMicros":200000000,"elapsedTimeMicros":1500000,
        "timestampEpochMicros":1700000000000000,"playbackRate":1,"playing":true,"artworkData":"aW1n"})");
    // Unknown values are left out and not written as null or zero; only the identifier and the
    // playing flag are there in each row.
    QTest::newRow("stopped, nothing known") << QVariantMap() << QStringLiteral("Stopped") << qQNaN() << false
                                            << QByteArray()
                                            << json(R"({"bundleIdentifier":"com.spotify.client","playing":false})");
    // Three unusable values: an empty title, an album that is not text and a negative length. Each
    // must lose its key without spoiling the rest of the payload.
    const QVariantMap odd{
        {QStringLiteral("xesam:title"), QString()},
        {QStringLiteral("xesam:album"), 12},
        {QStringLiteral("mpris:length"), qint64(-5)},
    };
    QTest::newRow("unusable values left out") << odd << QStringLiteral("Paused") << 0.5 << false << QByteArray()
                                              << json(R"({"bundleIdentifier":"com.spotify.client",
        "playbackRate":0.5,"playing":false})");
    // Players may send the length as a signed or an unsigned 64-bit number, and both must be read.
    // The same row passes an infinite rate, which JSON cannot express, so playbackRate has to be
    // missing.
    const QVariantMap unsignedLength{{QStringLiteral("mpris:length"), quint64(5000000)}};
    QTest::newRow("length as unsigned") << unsignedLength << QStringLiteral("Paused") << qInf() << false
                                        << QByteArray() << json(R"({"bundleIdentifier":"com.spotify.client",
        "durationMicros":5000000,"playing":false})");
}

void TestNowPlayingLogic::buildsPayload()
{
    QFETCH(QVariantMap, metadata);
    QFETCH(QString, status);
    QFETCH(double, rate);
    QFETCH(bool, positionKnown);
    QFETCH(QByteArray, artwork);
    QFETCH(QJsonObject, payload);
    PlayerState state;
    // No desktop entry is set, so the com.spotify.client that each row expects comes from this bus
    // name.
    state.busName = QStringLiteral("org.mpris.MediaPlayer2.spotify");
    state.metadata = metadata;
    state.playbackStatus = status;
    if (!std::isnan(rate))
        state.rate = rate;
    if (positionKnown)
        state.positionMicros = 1500000;
    // Set for each row, yet timestampEpochMicros is expected only in the row with a known
    // position: a reading time means nothing without the position it belongs to.
    state.readAtEpochMicros = 1700000000000000;
    state.artwork = artwork;
    QCOMPARE(Payload::build(state), payload);
}

void TestNowPlayingLogic::diffsPayloads_data()
{
    QTest::addColumn<QJsonObject>("before");
    QTest::addColumn<QJsonObject>("after");
    QTest::addColumn<QJsonObject>("changes");
    QTest::newRow("same") << json(R"({"title":"A","playing":true})") << json(R"({"title":"A","playing":true})")
                          << QJsonObject();
    QTest::newRow("changed key") << json(R"({"title":"A","album":"X"})") << json(R"({"title":"B","album":"X"})")
                                 << json(R"({"title":"B"})");
    // A removed key is sent as null, so that the receiver can tell "gone" from "unchanged", which
    // is expressed by leaving the key out.
    QTest::newRow("removed key") << json(R"({"title":"A","album":"X"})") << json(R"({"title":"A"})")
                                 << json(R"({"album":null})");
    QTest::newRow("added key") << json(R"({"title":"A"})") << json(R"({"title":"A","artist":"C"})")
                               << json(R"({"artist":"C"})");
    // Values are compared with their type: the number 5 and the text "5" differ, and the new value
    // is sent.
    QTest::newRow("type change") << json(R"({"durationMicros":5})") << json(R"({"durationMicros":"5"})")
                                 << json(R"({"durationMicros":"5"})");
}

void TestNowPlayingLogic::diffsPayloads()
{
    QFETCH(QJsonObject, before);
    QFETCH(QJsonObject, after);
    QFETCH(QJsonObject, changes);
    QCOMPARE(PayloadDiff::between(before, after), changes);
}

// A position is stored with the time it was read, so it can be projected forward. If the new
// reading lies close enough to that projection, the old pair is kept and the diff stays free of
// needless position changes.
void TestNowPlayingLogic::keepsTheTimelineWhileItHolds_data()
{
    QTest::addColumn<QJsonObject>("before");
    QTest::addColumn<QJsonObject>("after");
    QTest::addColumn<bool>("kept");
    // Before: 10 s into the track at t = 1000 s; after: read 4 s later.
    const char* playing = R"({"playing":true,"playbackRate":1,"elapsedTimeMicros":10000000,
        "timestampEpochMicros":1000000000})";
    // Projected: 10 s + 4 s at rate 1 = 14 s. Read: 14.1 s. The gap of 0.1 s is within the 0.3 s
    // the test allows, so the old pair stays.
    QTest::newRow("playing on") << json(playing) << json(R"({"playing":true,"playbackRate":1,
        "elapsedTimeMicros":14100000,"timestampEpochMicros":1004000000})") << true;
    // 60 s against the projected 14 s is a gap of 46 s, far beyond the tolerance.
    QTest::newRow("seeked") << json(playing) << json(R"({"playing":true,"playbackRate":1,
        "elapsedTimeMicros":60000000,"timestampEpochMicros":1004000000})") << false;
    // The position stood still for 4 s while the player claimed to play, so it lies 4 s behind the
    // projection and the new pair must be used.
    QTest::newRow("stalled") << json(playing) << json(R"({"playing":true,"playbackRate":1,
        "elapsedTimeMicros":10000000,"timestampEpochMicros":1004000000})") << false;
    // The position is exactly the projected 14 s, but the playing flag changed. Keeping the old
    // pair would place the paused track at 10 s.
    QTest::newRow("paused") << json(playing) << json(R"({"playing":false,"playbackRate":1,
        "elapsedTimeMicros":14000000,"timestampEpochMicros":1004000000})") << false;
    // A paused track is projected to stay where it is, so 10 s still matches after 4 s. Neither
    // side has a rate, which must not prevent the match.
    QTest::newRow("still paused") << json(R"({"playing":false,"elapsedTimeMicros":10000000,
        "timestampEpochMicros":1000000000})") << json(R"({"playing":false,"elapsedTimeMicros":10000000,
        "timestampEpochMicros":1004000000})") << true;
    // The elapsed time is scaled by the rate: 10 s + 4 s * 2 = 18 s.
    QTest::newRow("double speed") << json(R"({"playing":true,"playbackRate":2,"elapsedTimeMicros":10000000,
        "timestampEpochMicros":1000000000})") << json(R"({"playing":true,"playbackRate":2,
        "elapsedTimeMicros":18000000,"timestampEpochMicros":1004000000})") << true;
    // The reading fits the old rate, but from the old pair the new rate would project 10 s + 4 s *
    // 2 = 18 s instead of 14 s.
    QTest::newRow("rate changed") << json(playing) << json(R"({"playing":true,"playbackRate":2,
        "elapsedTimeMicros":14000000,"timestampEpochMicros":1004000000})") << false;
    // With no new position the old one must not be copied in, as that would present a stale value
    // as current.
    QTest::newRow("position unknown now") << json(playing) << json(R"({"playing":true,"playbackRate":1})")
                                          << false;
}

void TestNowPlayingLogic::keepsTheTimelineWhileItHolds()
{
    QFETCH(QJsonObject, before);
    QFETCH(QJsonObject, after);
    QFETCH(bool, kept);
    // keepTimeline edits its second argument in place, so the reading is copied first to have
    // something to compare with.
    const QJsonObject read = after;
    // The tolerance is in microseconds: 300000 is 0.3 s. It absorbs small differences between the
    // player's clock and the time of reading.
    PayloadDiff::keepTimeline(before, after, 300000);
    if (kept) {
        QCOMPARE(after.value(QStringLiteral("elapsedTimeMicros")), before.value(QStringLiteral("elapsedTimeMicros")));
        QCOMPARE(after.value(QStringLiteral("timestampEpochMicros")),
                 before.value(QStringLiteral("timestampEpochMicros")));
    } else {
        // The whole object is compared here, so a refused timeline must leave every other key
        // alone too.
        QCOMPARE(after, read);
    }
}

void TestNowPlayingLogic::choosesTheCurrentPlayer_data()
{
    using Candidate = PlayerChoice::Candidate;
    // The fields of a candidate are positional. As the rows use them: name, whether it plays,
    // whether it holds a track, when it started playing, when it was last active, and an optional
    // last flag for a video. The two times are plain counters where larger means later.
    QTest::addColumn<std::vector<Candidate>>("candidates");
    QTest::addColumn<std::string>("current");
    QTest::newRow("none") << std::vector<Candidate>{} << std::string();
    // Among those playing, b started later (7 against 5) and wins, although a was active later (9
    // against 7). The latest activity of all, c's 12, does not count because c is not playing.
    QTest::newRow("latest to start playing")
        << std::vector<Candidate>{{"a", true, true, 5, 9}, {"b", true, true, 7, 7},
                            {"c", false, true, 0, 12}}
        << std::string("b");
    QTest::newRow("a player that plays before naming its track does not take over")
        << std::vector<Candidate>{{"a", true, true, 5, 9}, {"b", true, false, 7, 7}} << std::string("a");
    // The activity of a, 20 against 2, only matters when nobody plays.
    QTest::newRow("playing beats recent activity")
        << std::vector<Candidate>{{"a", false, true, 3, 20}, {"b", true, true, 2, 2}}
        << std::string("b");
    // Now the last activity decides: b's 11 beats a's 10 and c's 6, even though a started playing
    // last.
    QTest::newRow("none plays: latest active")
        << std::vector<Candidate>{{"a", false, true, 9, 10}, {"b", false, true, 1, 11},
                            {"c", false, true, 4, 6}}
        << std::string("b");
    // The empty player is the more recently active one, 3 against 2, but it holds no track to
    // show.
    QTest::newRow("an empty player does not hide a paused track")
        << std::vector<Candidate>{{"paused", false, true, 1, 2}, {"empty", false, false, 0, 3}}
        << std::string("paused");
    // The last flag marks mpv as showing a video. Without that rule its later start, 5 against 2,
    // would make it current.
    QTest::newRow("a video never shown gives way to music that plays")
        << std::vector<Candidate>{{"audacious", true, true, 2, 2}, {"mpv", true, true, 5, 5, true}}
        << std::string("audacious");
    // Else the program would not see the music it shows pause or end, nor a paused track to offer.
    QTest::newRow("paused music stays current beside a video")
        << std::vector<Candidate>{{"audacious", false, true, 2, 3}, {"mpv", true, true, 5, 5, true}}
        << std::string("audacious");
    QTest::newRow("a video is current when no music holds a track")
        << std::vector<Candidate>{{"audacious", false, false, 2, 3}, {"mpv", true, true, 5, 5, true}}
        << std::string("mpv");
    // Players without a track give the same empty name as no players at all.
    QTest::newRow("only empty players")
        << std::vector<Candidate>{{"empty", false, false, 0, 3}} << std::string();
}

void TestNowPlayingLogic::choosesTheCurrentPlayer()
{
    QFETCH(std::vector<PlayerChoice::Candidate>, candidates);
    QFETCH(std::string, current);
    QCOMPARE(PlayerChoice::current(candidates), current);
}

void TestNowPlayingLogic::namesPlayers_data()
{
    QTest::addColumn<QString>("desktopEntry");
    QTest::addColumn<QString>("busName");
    QTest::addColumn<QString>("identifier");
    const QString mpris = QStringLiteral("org.mpris.MediaPlayer2.");
    QTest::newRow("spotify") << QStringLiteral("spotify") << mpris + u"spotify" << QStringLiteral("com.spotify.client");
    // The desktop entry differs from the plain one in form and case, yet must lead to the same
    // identifier, so that one application is not taken for two.
    QTest::newRow("spotify from flatpak") << QStringLiteral("com.spotify.Client") << mpris + u"spotify"
                                          << QStringLiteral("com.spotify.client");
    QTest::newRow("entry with suffix") << QStringLiteral("vlc.desktop") << mpris + u"vlc"
                                       << QStringLiteral("org.videolan.vlc");
    QTest::newRow("mpv") << QStringLiteral("mpv") << mpris + u"mpv" << QStringLiteral("io.mpv");
    // Without a desktop entry the name comes from the bus name. Browsers append an instance part
    // there, which has to be cut: "firefox.instance_1_84" is looked up as "firefox".
    QTest::newRow("browser instance by bus name") << QString() << mpris + u"firefox.instance_1_84"
                                                  << QStringLiteral("org.mozilla.firefox");
    QTest::newRow("unknown player keeps its entry") << QStringLiteral("org.gnome.Lollypop") << mpris + u"Lollypop"
                                                    << QStringLiteral("org.gnome.Lollypop");
    // The cut also applies to players that are not in the table, so the identifier does not change
    // with each new instance number.
    QTest::newRow("unknown by bus name") << QString() << mpris + u"chromium.instance4242"
                                         << QStringLiteral("chromium");
    // The bus name lacks the MPRIS prefix, so no player name can be taken from it and the result
    // is empty.
    QTest::newRow("nothing to go by") << QString() << QStringLiteral("org.example.Other") << QString();
}

void TestNowPlayingLogic::namesPlayers()
{
    QFETCH(QString, desktopEntry);
    QFETCH(QString, busName);
    QFETCH(QString, identifier);
    QCOMPARE(PlayerIds::bundleIdentifier(desktopEntry, busName), identifier);
}

void TestNowPlayingLogic::decodesDataAddresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<qsizetype>("limit");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("base64") << QStringLiteral("data:image/png;base64,aW1n") << qsizetype(100) << QByteArray("img");
    // Both the scheme and the base64 marker are matched without regard to case.
    QTest::newRow("upper-case scheme") << QStringLiteral("DATA:image/png;BASE64,aW1n") << qsizetype(100)
                                       << QByteArray("img");
    QTest::newRow("percent-encoded") << QStringLiteral("data:,a%20b") << qsizetype(100) << QByteArray("a b");
    // By default QByteArray::fromBase64 skips characters outside the alphabet, so refusing the "*"
    // takes strict decoding.
    QTest::newRow("broken base64") << QStringLiteral("data:image/png;base64,a*b=") << qsizetype(100) << QByteArray();
    QTest::newRow("no comma") << QStringLiteral("data:image/png;base64") << qsizetype(100) << QByteArray();
    QTest::newRow("empty") << QStringLiteral("data:image/png;base64,") << qsizetype(100) << QByteArray();
    // The limit counts decoded bytes: these 12 characters give the 9 bytes "imgimgimg", one more
    // than the 8 allowed.
    QTest::newRow("over the cap") << QStringLiteral("data:image/png;base64,aW1naW1naW1n") << qsizetype(8)
                                  << QByteArray();
    QTest::newRow("not a data address") << QStringLiteral("file:///tmp/x") << qsizetype(100) << QByteArray();
}

void TestNowPlayingLogic::decodesDataAddresses()
{
    QFETCH(QString, url);
    QFETCH(qsizetype, limit);
    QFETCH(QByteArray, bytes);
    // value_or folds a refusal into empty bytes, so the rows that expect nothing accept either
    // outcome.
    QCOMPARE(ArtUrl::decodeData(url, limit).value_or(QByteArray()), bytes);
}

// Only file and web addresses get a kind of their own here. A bare path is ignored although it
// names a file, because it has no scheme.
void TestNowPlayingLogic::tellsAddressKinds()
{
    QCOMPARE(ArtUrl::kindOf(QStringLiteral("file:///tmp/a.jpg")), ArtUrl::Kind::File);
    QCOMPARE(ArtUrl::kindOf(QStringLiteral("https://example.org/a.jpg")), ArtUrl::Kind::Remote);
    QCOMPARE(ArtUrl::kindOf(QStringLiteral("ftp://example.org/a.jpg")), ArtUrl::Kind::Ignored);
    QCOMPARE(ArtUrl::kindOf(QStringLiteral("/tmp/a.jpg")), ArtUrl::Kind::Ignored);
}

void TestNowPlayingLogic::readsOnlyImageFilesWithinTheCap_data()
{
    // These 32 bytes of filler follow each signature, so a content's length is its signature plus
    // 32.
    const QByteArray rest = "0123456789abcdef0123456789abcdef";
    // "BM" and 12 more bytes make up the 14-byte BMP file header; then 28000000 is 40 in
    // little-endian order, the size of the common info header that follows.
    const QByteArray bmp = "BM" + QByteArray(12, '\0') + QByteArray::fromHex("28000000") + rest;
    QTest::addColumn<QString>("kind"); // what the address names: file, fifo, directory, device, missing
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qsizetype>("limit");
    QTest::addColumn<bool>("taken");
    const qsizetype cap = ArtUrl::largestCover;
    QTest::newRow("png") << QStringLiteral("file") << QByteArray::fromHex("89504e470d0a1a0a") + rest << cap << true;
    QTest::newRow("jpeg") << QStringLiteral("file") << QByteArray::fromHex("ffd8ffe0") + rest << cap << true;
    QTest::newRow("gif87a") << QStringLiteral("file") << "GIF87a" + rest << cap << true;
    QTest::newRow("gif89a") << QStringLiteral("file") << "GIF89a" + rest << cap << true;
    // The literal contains zero bytes, so its length must be given: 4 for RIFF, 4 for the size, 4
    // for WEBP and 4 for the chunk name make 16. Without it the array would end at the first zero.
    QTest::newRow("webp") << QStringLiteral("file") << QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16) + rest << cap << true;
    QTest::newRow("bmp") << QStringLiteral("file") << bmp << cap << true;
    QTest::newRow("tiff, little-endian") << QStringLiteral("file") << QByteArray("II*\0", 4) + rest << cap << true;
    QTest::newRow("tiff, big-endian") << QStringLiteral("file") << QByteArray("MM\0*", 4) + rest << cap << true;
    // The signature's 8 bytes and the 32 of filler make 40, so the limit itself is still allowed,
    // while 39 in the next row is one too few.
    QTest::newRow("png at the cap") << QStringLiteral("file") << QByteArray::fromHex("89504e470d0a1a0a") + rest << qsizetype(40)
                                    << true;
    QTest::newRow("png over the cap") << QStringLiteral("file") << QByteArray::fromHex("89504e470d0a1a0a") + rest
                                      << qsizetype(39) << false;
    QTest::newRow("text") << QStringLiteral("file") << QByteArray("user:secret\n") << cap << false;
    // Two letters are not enough to recognise a BMP file; ordinary text may start with them as
    // well.
    QTest::newRow("text starting BM") << QStringLiteral("file") << "BMW club minutes: " + rest << cap << false;
    // RIFF is a container for other formats too, so the form name after the size has to be
    // checked.
    QTest::newRow("riff, not webp") << QStringLiteral("file") << QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16) + rest << cap << false;
    QTest::newRow("png signature cut short") << QStringLiteral("file") << QByteArray::fromHex("89504e47") << cap << false;
    QTest::newRow("empty") << QStringLiteral("file") << QByteArray() << cap << false;
    QTest::newRow("fifo") << QStringLiteral("fifo") << QByteArray() << cap << false;
    QTest::newRow("directory") << QStringLiteral("directory") << QByteArray() << cap << false;
    QTest::newRow("device") << QStringLiteral("device") << QByteArray() << cap << false;
    QTest::newRow("missing") << QStringLiteral("missing") << QByteArray() << cap << false;
}

void TestNowPlayingLogic::readsOnlyImageFilesWithinTheCap()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(qsizetype, limit);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("cover"));
    if (kind == u"file") {
        // The file object lives only inside this block. Its destructor flushes and closes it, so
        // the content is on disk before readFile opens the same path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    } else if (kind == u"fifo") {
        // Nobody writes to it: opening it for reading in the usual way would wait for ever.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"directory") {
        path = dir.path();
    } else if (kind == u"device") {
        // Reading this device does not end and yields only zeros, so it has to be turned away
        // without waiting for its end.
        path = QStringLiteral("/dev/zero");
    }
    // For the kind "missing" nothing was created, so the path leads nowhere. A refusal is compared
    // as empty bytes.
    QCOMPARE(ArtUrl::readFile(QUrl::fromLocalFile(path).toString(), limit).value_or(QByteArray()),
             taken ? content : QByteArray());
}

void TestNowPlayingLogic::findsTheTrackToSeekIn_data()
{
    QTest::addColumn<QVariant>("trackId");
    QTest::addColumn<QString>("path");
    QTest::newRow("object path") << QVariant(QStringLiteral("/org/mpd/Tracks/12")) << QStringLiteral("/org/mpd/Tracks/12");
    // MPRIS reserves this path for "no track". It is a well-formed object path, so it needs a
    // check of its own.
    QTest::newRow("no track") << QVariant(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack")) << QString();
    QTest::newRow("uri instead of a path") << QVariant(QStringLiteral("spotify:track:4uLU6hMCjMI75M1A2tKUQC"))
                                           << QString();
    // A D-Bus object path may not end in a slash unless it is the root alone.
    QTest::newRow("trailing slash") << QVariant(QStringLiteral("/track/")) << QString();
    QTest::newRow("absent") << QVariant() << QString();
}

void TestNowPlayingLogic::findsTheTrackToSeekIn()
{
    QFETCH(QVariant, trackId);
    QFETCH(QString, path);
    QVariantMap metadata;
    // An absent id is tested as a missing key, not as a key that holds an invalid variant.
    if (trackId.isValid())
        metadata.insert(QStringLiteral("mpris:trackid"), trackId);
    QCOMPARE(PlayerCommand::trackPath(metadata).value_or(QString()), path);
}

void TestNowPlayingLogic::keepsOnlyWhatIsShown_data()
{
    QTest::addColumn<QVariantMap>("metadata");
    QTest::addColumn<QVariantMap>("shown");
    const qsizetype longest = qsizetype(ShownText::longest);
    const QString title = QStringLiteral("xesam:title");
    const QString artist = QStringLiteral("xesam:artist");
    const QString art = QStringLiteral("mpris:artUrl");
    const QString track = QStringLiteral("mpris:trackid");
    const QString album = QStringLiteral("xesam:album");
    const QString length = QStringLiteral("mpris:length");
    // One character outside the basic plane: four bytes in UTF-8 and two code units, a surrogate
    // pair, in a QString.
    const QString smile = QString::fromUtf8("\xf0\x9f\x98\x80");
    QTest::newRow("short texts as they are")
        << QVariantMap{{title, "T"}, {artist, QStringList{"A", "B"}}, {album, "L"}, {length, 5}}
        << QVariantMap{{title, "T"}, {artist, QStringList{"A", "B"}}, {album, "L"}, {length, 5}};
    QTest::newRow("a huge title cut") << QVariantMap{{title, QString(10 * 1024 * 1024, 'x')}}
                                      << QVariantMap{{title, QString(longest, 'x')}};
    // The text is longest + 1 units long, and the limit falls between the two halves of the last
    // character. Cutting there would leave a lone surrogate, so the whole character goes and
    // longest - 1 units remain.
    QTest::newRow("no half character") << QVariantMap{{title, QString(QString(longest - 1, 'x') + smile)}}
                                       << QVariantMap{{title, QString(longest - 1, 'x')}};
    // The limit covers the artists as they will be joined: 400 for the first and 2 for ", " leave
    // longest - 402 for the second and nothing for "c". The empty name costs no separator. The row
    // works only while longest is above 402 and at most 802.
    QTest::newRow("artists while they fit, joined")
        << QVariantMap{{artist, QStringList{QString(400, 'a'), QString(), QString(400, 'b'), "c"}}}
        << QVariantMap{{artist, QStringList{QString(400, 'a'), QString(longest - 402, 'b')}}};
    // A plain string stays a plain string and is not wrapped in a list.
    QTest::newRow("one artist text cut") << QVariantMap{{artist, QString(longest + 1, 'a')}}
                                         << QVariantMap{{artist, QString(longest, 'a')}};
    // Filtering goes by key: long lyrics and comments are dropped, while a title of the wrong type
    // passes through unchanged.
    QTest::newRow("what is not shown left out")
        << QVariantMap{{QStringLiteral("xesam:asText"), QString(100000, 'l')}, {QStringLiteral("xesam:comment"), QStringList{"c"}}, {title, 7}}
        << QVariantMap{{title, 7}};
    QTest::newRow("a cover address and track id kept")
        << QVariantMap{{art, "data:image/png;base64,AAAA"}, {track, "/t/1"}}
        << QVariantMap{{art, "data:image/png;base64,AAAA"}, {track, "/t/1"}};
    // Percent-encoding spends up to three characters on a byte, so an address longer than three
    // times the largest cover, plus some room, cannot hold an acceptable one. Addresses and ids
    // that are too long are dropped whole, because a shortened one would name something else.
    QTest::newRow("no cover could be that long")
        << QVariantMap{{art, QString("data:," + QString(ArtUrl::largestCover * 3 + 2048, 'a'))}, {track, QString("/" + QString(5000, 't'))}}
        << QVariantMap();
}

void TestNowPlayingLogic::keepsOnlyWhatIsShown()
{
    QFETCH(QVariantMap, metadata);
    QFETCH(QVariantMap, shown);
    QCOMPARE(ShownMetadata::from(metadata), shown);
}

void TestNowPlayingLogic::writesOneLinePerMessage()
{
    const QByteArray line = StreamMessage::line(true, json(R"({"album":null})"));
    QVERIFY(line.endsWith('\n'));
    // The line break ends a message, so it may occur nowhere else in the line.
    QCOMPARE(line.count('\n'), 1);
    QCOMPARE(QJsonDocument::fromJson(line).object(), json(R"({"type":"data","diff":true,"payload":{"album":null}})"));
    // Without a payload the key is left out, whereas a snapshot of nothing is the bare word null.
    QCOMPARE(QJsonDocument::fromJson(StreamMessage::line(false, std::nullopt)).object(),
             json(R"({"type":"data","diff":false})"));
    QCOMPARE(StreamMessage::snapshot(std::nullopt), QByteArray("null\n"));
}

void TestNowPlayingLogic::readsBusMessagesWhole()
{
    // The "ü" takes two bytes in UTF-8, so lengths counted in characters instead of bytes would
    // show up here.
    const std::string one = WireBus::call(3, "org.example", "/a/b", "org.example.I", "Get", {"x", "ü"});
    // An empty interface and no arguments give a message without a body, which must still count as
    // whole.
    const std::string two = WireBus::call(4, "org.example", "/", "", "Ping", {});
    const std::string both = one + two;
    // Cut anywhere, the stream so far holds only the whole messages before the cut.
    for (std::size_t cut = 0; cut <= both.size(); ++cut) {
        // Starts at a wrong value on purpose: a parse that found no whole message must set it to
        // 0, not leave it alone.
        std::size_t used = 99;
        const auto messages = WireBus::parse(std::string_view(both).substr(0, cut), used);
        // A message cut short is no error: parse still returns a list, possibly empty, so that the
        // caller can wait for more bytes.
        QVERIFY(messages);
        const std::size_t whole = cut < one.size() ? 0 : cut < both.size() ? 1 : 2;
        QCOMPARE(messages->size(), whole);
        // The count covers whole messages only, so the caller can drop that many bytes and keep
        // the rest for the next read.
        QCOMPARE(used, whole == 0 ? 0 : whole == 1 ? one.size() : both.size());
    }
    std::size_t used = 0;
    const auto messages = WireBus::parse(both, used);
    // Type 1 is a method call in the D-Bus protocol.
    QCOMPARE(messages->at(0).type, 1);
    QCOMPARE(messages->at(0).signature, std::string("ss"));
    QCOMPARE(messages->at(0).body.size(), std::size_t(2));
    QCOMPARE(messages->at(0).body[1].text, std::string("ü"));
    QVERIFY(messages->at(1).body.empty());
}

void TestNowPlayingLogic::refusesMalformedBusMessages_data()
{
    QTest::addColumn<QByteArray>("message");
    const QByteArray call = QByteArray::fromStdString(WireBus::call(1, "org.example", "/", "org.example.I", "Get", {"x", "y"}));
    // Replaces the first occurrence only. The replacements used below are as long as what they
    // replace, so all length fields and offsets stay right and each row breaks exactly one thing.
    const auto patched = [&call](QByteArrayView from, QByteArrayView to) {
        QByteArray message = call;
        return message.replace(message.indexOf(from), from.size(), to);
    };
    QTest::newRow("unknown byte order") << patched("l\x01", "x\x01");
    // The views need explicit lengths because of the zero byte inside. The bytes are the byte
    // order, message type, flags and protocol version; only the version changes, from 1 to 2.
    QTest::newRow("unknown version") << patched(QByteArrayView("l\x01\x00\x01", 4), QByteArrayView("l\x01\x00\x02", 4));
    // The second argument is now read as a 32-bit number. The first text with its padding takes 8
    // bytes and the number 4, which leaves 2 of the body's 14 bytes unread.
    QTest::newRow("body that does not match its signature") << patched("\x02ss", "\x02si");
    // The literal is split because a hex escape takes all hex digits that follow, so it would
    // swallow the "a".
    QTest::newRow("unclosed signature") << patched("\x02ss", "\x02" "a{");
    // Overwrites the zero that must follow the first argument's text; the stated length still says
    // 1.
    QTest::newRow("text without its end") << patched(QByteArrayView("x\x00", 2), "xx");
    // A reply whose body is an array of dictionary entries without a key: each entry took no
    // bytes, so the array never ended.
    QTest::newRow("entry without a key")
        << QByteArray::fromBase64("bAIAARoAAAAHAAAAEwAAAAUBdQACAAAACAFnAAVhe312fQAAAAAAABIAAAAAAAAAAQAAAGsAAAEAAXMAAAAAAQAA");
}

void TestNowPlayingLogic::refusesMalformedBusMessages()
{
    QFETCH(QByteArray, message);
    std::size_t used = 0;
    // Malformed input gives no result at all, unlike input that merely ends too early, which gives
    // a list.
    QVERIFY(!WireBus::parse(message.toStdString(), used));
}

void TestNowPlayingLogic::quickSnapshotWritesJsonAsQt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::newRow("plain") << QStringLiteral("Song") << 1.0;
    QTest::newRow("escapes") << QString::fromUtf8("q\"u\" \\ / \b\f\n\r\t \x01\x1f\x7f") << 0.5;
    // Characters of two, three and four bytes in UTF-8.
    QTest::newRow("beyond ASCII") << QString::fromUtf8("\xc3\xbc \xe6\x97\xa5 \xf0\x9f\x8e\xb5") << 1.25;
    // 1e20 is a whole number too large for 64 bits, so it cannot be written by way of an integer.
    QTest::newRow("empty, a large rate") << QString() << 1e20;
    QTest::newRow("small rate") << QStringLiteral("x") << 1e-5;
    QTest::newRow("many digits") << QStringLiteral("x") << 123456789.125;
    QTest::newRow("negative") << QStringLiteral("x") << -2.0;
}

void TestNowPlayingLogic::quickSnapshotWritesJsonAsQt()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    // The two values are wrapped in an array because a QJsonDocument holds an array or an object,
    // not a bare value. The compact form has no spaces, which is why the brackets and comma can be
    // added by hand below.
    const QByteArray qt = QJsonDocument(QJsonArray{text, number}).toJson(QJsonDocument::Compact);
    const std::string quick = '[' + QuickSnapshot::jsonText(text.toStdString()) + ',' + QuickSnapshot::jsonNumber(number) + ']';
    QCOMPARE(QByteArray::fromStdString(quick), qt);
    const QByteArray bytes = text.toUtf8();
    // The texts cover each padding case: "Song" has 4 bytes and ends in "==", the 11 bytes of the
    // row beyond ASCII end in "=", and the 18 bytes of the escapes need none.
    QCOMPARE(QByteArray::fromStdString(QuickSnapshot::base64(bytes.toStdString())), bytes.toBase64());
}

void TestNowPlayingLogic::quickSnapshotReadsCoverAddressesAsQt_data()
{
    QTest::addColumn<QString>("url");
    // Whether the quick snapshot reads the address itself (else the Qt adapter does).
    QTest::addColumn<bool>("quick");
    QTest::newRow("plain") << QStringLiteral("file:///tmp/c.png") << true;
    QTest::newRow("no authority") << QStringLiteral("file:/tmp/c.png") << true;
    QTest::newRow("escaped") << QStringLiteral("file:///tmp/a%20b%C3%BC%2Fc.png") << true;
    QTest::newRow("raw characters") << QString::fromUtf8("file:///tmp/a b\xc3\xbc.png") << true;
    QTest::newRow("a host") << QStringLiteral("file://host/tmp/c.png") << false;
    QTest::newRow("query") << QStringLiteral("file:///tmp/c.png?x") << false;
    QTest::newRow("half an escape") << QStringLiteral("file:///tmp/c%2") << false;
    // The escape would decode to a zero byte, which ends a path as the system calls see it, so a
    // different file would be opened.
    QTest::newRow("escaped nothing") << QStringLiteral("file:///tmp/c%00") << false;
    // The byte C3 starts a two-byte character in UTF-8, but a dot follows, so the decoded path
    // would not be valid text.
    QTest::newRow("escaped half a character") << QStringLiteral("file:///tmp/c%C3.png") << false;
}

void TestNowPlayingLogic::quickSnapshotReadsCoverAddressesAsQt()
{
    QFETCH(QString, url);
    QFETCH(bool, quick);
    const auto path = QuickSnapshot::localPath(url.toStdString());
    QCOMPARE(path.has_value(), quick);
    // Only addresses that the quick snapshot accepts are compared, and for those it must arrive at
    // the very path Qt finds.
    if (path)
        QCOMPARE(QString::fromStdString(*path), QUrl(url).toLocalFile());
}

// Runs the tests on a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestNowPlayingLogic)
#include "tst_nowPlayingLogic.moc"
