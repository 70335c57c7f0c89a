#include "Platform/Linux/MprisPlayers.h"
#include "Platform/PlayerScript.h"
#include "fakes/FakeMprisPlayer.h"

#include <QtTest>

#include <future>
#include <memory>

namespace {

// Asks off the main thread, as the side channel does: the fake player answers on this one.
// "none" stands for no answer.
QString ask(MprisPlayers& players, const QString& source)
{
    auto answer = std::async(std::launch::async, [&] { return players.ask(source); });
    if (!QTest::qWaitFor([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000))
        return QStringLiteral("timed out");
    return answer.get().value_or(QStringLiteral("none"));
}

} // namespace

// The script host answering the side channel's scripts from a player on a private session bus.
class TestMprisScript : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answersAsThePlayerWould()
    {
        MprisPlayers players(QDBusConnection::sessionBus());
        const QString spotify = "com.spotify.client";
        QVERIFY(!players.running(spotify));
        QCOMPARE(ask(players, PlayerScript::poll(spotify)), "none");

        FakeMprisPlayer player("spotify");
        QVERIFY(player.isRegistered());
        QTRY_VERIFY(players.running(spotify));
        QVERIFY(!players.running("com.apple.Music"));
        player.setMetadata(FakeMprisPlayer::track("1", "Blue", {"Ann", "Bo"}, "Sea", 200000000, "file:///c.png"));
        player.setPlaybackStatus("Paused");
        player.setPositionMicros(3500000);
        QCOMPARE(ask(players, PlayerScript::poll(spotify)), QString());

        player.setPlaybackStatus("Playing");
        const QStringList lines = ask(players, PlayerScript::poll(spotify)).split('\n');
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.mid(0, 4), (QStringList{"Blue", "Ann, Bo", "Sea", "200000"}));
        QVERIFY(qAbs(lines.at(4).toDouble() - 3.5) < 1);

        QCOMPARE(ask(players, PlayerScript::command(spotify, "get artwork url of current track")), "file:///c.png");
        QCOMPARE(ask(players, PlayerScript::command(spotify, "next track")), QString());
        QCOMPARE(ask(players, PlayerScript::command(spotify, "playpause")), QString());
        QCOMPARE(ask(players, PlayerScript::command(spotify, "previous track")), QString());
        QCOMPARE(ask(players, PlayerScript::command(spotify, "quit")), "none");
        QVERIFY(players.raise(spotify));
        QTRY_COMPARE(player.calls(), (QStringList{"Next", "PlayPause", "Previous", "Raise"}));
        QVERIFY(!players.raise("com.apple.Music"));
    }

    // Any other player gives its length in seconds; an instance name stands for its player.
    void secondsAndInstances()
    {
        FakeMprisPlayer player("vlc.instance4242");
        QVERIFY(player.isRegistered());
        player.setMetadata(FakeMprisPlayer::track("1", "Red", {"Cy"}, "", 90000000));
        player.setPlaybackStatus("Playing");
        MprisPlayers players(QDBusConnection::sessionBus());
        QVERIFY(players.running("org.videolan.vlc"));
        const QStringList lines = ask(players, PlayerScript::poll("org.videolan.vlc")).split('\n');
        QCOMPARE(lines.mid(0, 4), (QStringList{"Red", "Cy", "", "90"}));
    }

    // Players coming and going are told by the bus: the running players change when its
    // announcement is taken, not from a listing at each question; other names are not told.
    void playersComeAndGoWithoutAListing()
    {
        MprisPlayers players(QDBusConnection::sessionBus());
        int changes = 0;
        players.onChange = [&] { ++changes; };
        const QString spotify = "com.spotify.client";
        auto player = std::make_unique<FakeMprisPlayer>("spotify");
        QVERIFY(player->isRegistered());
        QVERIFY(!players.running(spotify));
        QTRY_COMPARE(changes, 1);
        QVERIFY(players.running(spotify));
        QVERIFY(!players.running("com.apple.Music"));

        // The bus tells in order: the other name, taken first, has been told (or not) by the time
        // the player's leaving is, so a change for it would show as a third one.
        QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other");
        QVERIFY(other.registerService("org.example.NoPlayer"));
        player.reset();
        QTRY_VERIFY(!players.running(spotify));
        QCOMPARE(changes, 2);
        QDBusConnection::disconnectFromBus("other");
    }

    void ownerNames_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("owner");
        const QString prefix = "org.mpris.MediaPlayer2.";
        QTest::newRow("exact") << "com.spotify.client" << QStringList{":1.4", prefix + "spotify"} << prefix + "spotify";
        QTest::newRow("instance") << "org.mozilla.firefox" << QStringList{prefix + "firefox.instance_1_84"}
                                  << prefix + "firefox.instance_1_84";
        QTest::newRow("longer name is another player") << "com.spotify.client" << QStringList{prefix + "spotifyd"}
                                                       << "";
        QTest::newRow("never the Music application") << "com.apple.Music" << QStringList{prefix + "spotify"} << "";
    }
    void ownerNames()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, names);
        QFETCH(QString, owner);
        QCOMPARE(MprisPlayers::owner(id, names), owner);
    }
};

QTEST_MAIN(TestMprisScript)
#include "tst_mprisScript.moc"
