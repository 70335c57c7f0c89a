/*
 * Checks script texts, the choice of a default application and the loading of covers. Scripts
 * built by PlayerScript go back through its parser, which must give the same kind and application,
 * or nothing for a text that differs. MimeDefaults is fed list files, desktop entries and a MIME
 * cache laid out in temporary folders. CoverFetch gets local files and fake servers, with caps on
 * size and time. Pipes and endless devices stand in for regular files where a careless read would
 * hang.
 */
#include "Platform/CoverFetch.h"
#include "Platform/MimeDefaults.h"
#include "Platform/PlayerScript.h"
#include "fakes/BoundedRun.h"
#include "fakes/FakeCoverServer.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Lets QVariant hold the optional, which is how a test table carries its column values from
// addColumn to QFETCH. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<PlayerScript::Script>)

namespace {

using Kind = PlayerScript::Kind;

// Encodes a real image in memory, so that a loader that looks at the content accepts it. Tests
// call it again for the expected bytes and so rely on the encoder giving the same output for the
// same picture.
QByteArray png()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// Replaces the whole content of an existing file, which the tests of changing lists and entries
// depend on. The file is closed on return, so a lookup right after it sees the new text.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// The side channel's scripts, and what it reads from outside for them: the desktop's audio
// player and the covers players point to.
class TestPlayerScript : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<std::optional<PlayerScript::Script>>("script");
        const QString spotify = "com.spotify.client";
        const auto is = [](Kind kind, const QString& app) { return std::optional(PlayerScript::Script{kind, app}); };
        // The sources come from poll() and command() rather than from literals, so builder and
        // parser are held to each other: a change in the wording of one without the other fails
        // here.
        QTest::newRow("poll") << PlayerScript::poll(spotify) << is(Kind::poll, spotify);
        QTest::newRow("poll of the Music application") << PlayerScript::poll("com.apple.Music")
                                                       << is(Kind::poll, "com.apple.Music");
        QTest::newRow("play/pause") << PlayerScript::command(spotify, "playpause") << is(Kind::playPause, spotify);
        QTest::newRow("next") << PlayerScript::command(spotify, "next track") << is(Kind::nextTrack, spotify);
        QTest::newRow("previous") << PlayerScript::command(spotify, "previous track") << is(Kind::previousTrack, spotify);
        QTest::newRow("cover address") << PlayerScript::command(spotify, "get artwork url of current track")
                                       << is(Kind::artworkUrl, spotify);
        QTest::newRow("cover data")
            << PlayerScript::command("com.apple.Music", "get raw data of artwork 1 of current track")
            << is(Kind::artworkData, "com.apple.Music");
        const std::optional<PlayerScript::Script> none;
        QTest::newRow("unknown verb") << PlayerScript::command(spotify, "quit") << none;
        // The text begins with a valid command, so a parser that matched only the start would take
        // it and miss the second line.
        QTest::newRow("verb with more after it") << PlayerScript::command(spotify, "playpause\nquit") << none;
        QTest::newRow("poll with a trailing line feed") << PlayerScript::poll(spotify) + "\n" << none;
        // The row works only while the poll text contains "player position". Without that phrase
        // the replacement does nothing, the source stays a valid poll and the row fails.
        QTest::newRow("poll with a changed line")
            << PlayerScript::poll(spotify).replace("player position", "sound volume") << none;
        QTest::newRow("no identifier") << "tell application id \"\" to playpause" << none;
        QTest::newRow("unclosed quote") << "tell application id \"com.spotify.client to playpause" << none;
        // Only addressing by identifier is understood; the same command sent to an application's
        // name gives nothing.
        QTest::newRow("by name") << "tell application \"Spotify\" to playpause" << none;
        QTest::newRow("empty") << "" << none;
    }
    void parse()
    {
        QFETCH(QString, source);
        QFETCH(std::optional<PlayerScript::Script>, script);
        QCOMPARE(PlayerScript::parse(source), script);
    }

    void pollHasSixLines()
    {
        // split() keeps empty parts, so a line feed at the end of the script would show up as a
        // seventh line.
        const QStringList lines = PlayerScript::poll("x").split('\n');
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.first(), "tell application id \"x\"");
        QCOMPARE(lines.at(4), "return \"\"");
    }

    void mimeList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("default") << "[Default Applications]\naudio/mpeg=audacious.desktop\n" << QStringList{"audacious"};
        QTest::newRow("several in order") << "[Default Applications]\naudio/mpeg=a.desktop;b.desktop;\n"
                                          << QStringList{"a", "b"};
        QTest::newRow("other group") << "[Added Associations]\naudio/mpeg=a.desktop\n" << QStringList{};
        QTest::newRow("other type") << "[Default Applications]\naudio/ogg=a.desktop\n" << QStringList{};
        // The entry with a slash is dropped by itself; reading goes on, and the valid id after it
        // is still returned.
        QTest::newRow("a path is no id") << "[Default Applications]\naudio/mpeg=../evil.desktop;ok.desktop\n"
                                         << QStringList{"ok"};
        // Blanks around the key, the equals sign and the id are trimmed, and the empty pieces
        // between semicolons add no ids: " a.desktop ;;" gives just "a".
        QTest::newRow("spaces and empty entries") << "[Default Applications]\n audio/mpeg = a.desktop ;;\n"
                                                  << QStringList{"a"};
    }
    void mimeList()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        QCOMPARE(MimeDefaults::listed(text, "Default Applications", "audio/mpeg"), ids);
    }

    // The first list naming an installed entry wins; the MIME cache comes after every list.
    void mimeHandler()
    {
        QTemporaryDir dir;
        const QString apps = dir.filePath("applications");
        QDir().mkpath(apps);
        const QByteArray entry = "[Desktop Entry]\nType=Application\nName=Player\nExec=player %U\n";
        write(apps + "/player.desktop", entry);
        write(apps + "/other.desktop", entry);
        write(apps + "/mimeinfo.cache", "[MIME Cache]\naudio/mpeg=other.desktop;\n");
        // No gone.desktop exists in the applications folder, so this list settles nothing and the
        // search has to move on.
        write(dir.filePath("user.list"), "[Default Applications]\naudio/mpeg=gone.desktop\n");
        write(dir.filePath("system.list"), "[Default Applications]\naudio/mpeg=player.desktop\n");
        // The cache names "other" and the second list "player". Getting "player" shows that the
        // cache is not asked while a list still has an installed answer.
        QCOMPARE(MimeDefaults::handler("audio/mpeg", {dir.filePath("user.list"), dir.filePath("system.list")}, {apps}),
            "player");
        // Without the system list only the uninstalled entry is left, so the answer comes from the
        // cache.
        QCOMPARE(MimeDefaults::handler("audio/mpeg", {dir.filePath("user.list")}, {apps}), "other");
        QCOMPARE(MimeDefaults::handler("audio/flac", {dir.filePath("system.list")}, {apps}), "");
    }

    // Any program can put a pipe or a device where a list is looked for: it is passed over at
    // once, as an empty list is.
    void mimeHandlerPassesStrangeFiles()
    {
        QTemporaryDir dir;
        const QString apps = dir.filePath("applications");
        QDir().mkpath(apps);
        write(apps + "/player.desktop", "[Desktop Entry]\nType=Application\nName=Player\nExec=player %U\n");
        // Opening a pipe for reading normally blocks until a writer appears, and none ever does
        // here.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("user.list")).constData(), 0600), 0);
        // A read to the end of /dev/zero never finishes, so neither a list nor the cache may be
        // read without regard to what kind of file it is.
        QVERIFY(QFile::link("/dev/zero", dir.filePath("zero.list")));
        QVERIFY(QFile::link("/dev/zero", apps + "/mimeinfo.cache"));
        write(dir.filePath("system.list"), "[Default Applications]\naudio/mpeg=player.desktop\n");
        // The first lookup must get past both strange lists to the regular one. The second has
        // just the pipe and the endless cache, so its right answer is empty. Both go through
        // boundedRun because a mistake here would show as a hang, not as a wrong value.
        QVERIFY(boundedRun([&] {
            return MimeDefaults::handler("audio/mpeg", {dir.filePath("user.list"), dir.filePath("zero.list"),
                                                        dir.filePath("system.list")}, {apps}) == "player"
                && MimeDefaults::handler("audio/mpeg", {dir.filePath("user.list")}, {apps}).isEmpty();
        }));
    }

    // The desktop's answer is kept between Music pills until a file it comes from changes: the
    // lists, or the entry itself.
    void mimeHandlerFollowsChanges()
    {
        QTemporaryDir dir;
        // The environment belongs to the whole process, so the old values are kept to be put back
        // for the tests that follow.
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        const QByteArray data = qgetenv("XDG_DATA_HOME");
        // Both variables must point into the temporary folder before the first lookup:
        // application() takes no paths, and the real desktop's settings would otherwise decide the
        // answer.
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
        const QString apps = dir.filePath("data/applications");
        QDir().mkpath(apps);
        QDir().mkpath(dir.filePath("config"));
        const QByteArray entry = "[Desktop Entry]\nType=Application\nName=Player\nExec=player %U\n";
        write(apps + "/player.desktop", entry);
        write(apps + "/other.desktop", entry);
        const QString list = dir.filePath("config/mimeapps.list");
        write(list, "[Default Applications]\naudio/mpeg=player.desktop\n");
        // Joins id and name, so that a change of either one shows in the comparison; nothing found
        // gives an empty string.
        const auto application = [] {
            const auto found = MimeDefaults::application("audio/mpeg");
            return found ? found->id + ' ' + found->name : QString();
        };
        QCOMPARE(application(), "player Player");
        QCOMPARE(application(), "player Player");
        // The list stays as it was, so the new name can only appear if the entry itself is looked
        // at again.
        write(apps + "/player.desktop", "[Desktop Entry]\nType=Application\nName=Music Player\nExec=player %U\n");
        QCOMPARE(application(), "player Music Player");
        write(list, "[Default Applications]\naudio/mpeg=other.desktop;player.desktop\n");
        QCOMPARE(application(), "other Player");
        // The list still names "other" first. With its entry gone the answer must fall to the next
        // id, so a removal has to count as a change as well.
        QFile::remove(apps + "/other.desktop");
        QCOMPARE(application(), "player Music Player");
        // A null value means the variable was not set before; it is removed again, since setting
        // it to an empty string would not be the same state.
        for (const auto& [name, value] : {std::pair{"XDG_CONFIG_HOME", config}, std::pair{"XDG_DATA_HOME", data}})
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }

    // Only regular image files within the cap are read from disk.
    void coverFiles()
    {
        QTemporaryDir dir;
        write(dir.filePath("cover.png"), png());
        write(dir.filePath("notes.txt"), "secret notes");
        // The padding alone is 2048 bytes, so the file exceeds the cap of 1024 used below whatever
        // size the encoder gives the picture.
        write(dir.filePath("big.png"), png() + QByteArray(2048, 'x'));
        // Opening this without care would wait for a writer and stall the test instead of failing
        // it.
        QVERIFY(::mkfifo(dir.filePath("pipe").toLocal8Bit().constData(), 0600) == 0);
        const auto url = [&](const QString& name) { return QUrl::fromLocalFile(dir.filePath(name)).toString(); };
        QCOMPARE(CoverFetch::load(url("cover.png")).value_or(QByteArray()), png());
        QVERIFY(!CoverFetch::load(url("notes.txt")));
        QVERIFY(!CoverFetch::load(url("big.png"), 1024));
        QVERIFY(!CoverFetch::load(url("pipe")));
        QVERIFY(!CoverFetch::load(url("absent.png")));
        QVERIFY(!CoverFetch::load("ftp://example.org/cover.png"));
        // The address holds a valid picture, so the refusal is about the kind of address and not
        // about the content.
        QVERIFY(!CoverFetch::load(QString::fromLatin1("data:image/png;base64," + png().toBase64())));
    }

    // Downloads end within the cap and the time limit, whatever the server does.
    void coverDownloads()
    {
        FakeCoverServer good(png(), std::nullopt);
        QCOMPARE(CoverFetch::load(good.url()).value_or(QByteArray()), png());
        // Here 1 GiB is set against a cap of 1 MiB, while the picture itself would fit easily.
        FakeCoverServer promisesTooMuch(png(), qint64(1) << 30);
        QVERIFY(!CoverFetch::load(promisesTooMuch.url(), 1024 * 1024));
        FakeCoverServer endless(std::nullopt, std::nullopt);
        QVERIFY(!CoverFetch::load(endless.url(), 1024 * 1024));
        // The server can send more than the cap before it notices that the reader has gone, as
        // socket buffers fill ahead of the reads. 64 MiB leaves ample room for that and still
        // proves that the transfer was broken off.
        QVERIFY(endless.sent() < qint64(64) * 1024 * 1024);
        // A body that never ends within the limit.
        FakeCoverServer trickle(png(), png().size() + 10);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!CoverFetch::load(trickle.url(), 1024 * 1024, 0.5));
        // The bound is far wider than the limit of 0.5 passed above, so a slow machine does not
        // fail the test, while a download that ignores the limit does.
        QVERIFY(clock.elapsed() < 5000);
    }
};

QTEST_MAIN(TestPlayerScript)
#include "tst_playerScript.moc"
