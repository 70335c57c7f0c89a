#include "Island/ClosedView.h"
#include "Island/NotchRoot.h"
#include "Island/NotchState.h"
#include "Island/PeekButton.h"
#include "Kit/Marquee.h"
#include "Motion/Motion.h"
#include "Services/Media.h"
#include "fakes/FakeMprisPlayer.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualTime.h"

#include <QStandardPaths>
#include <QtTest>

#include <optional>

namespace {

// Like a real player, it answers play/pause by pausing or playing.
void answerPlayPause(FakeMprisPlayer& player)
{
    QObject::connect(&player, &FakeMprisPlayer::called, &player, [&player](const QString& call) {
        if (call == "PlayPause")
            player.setPlaybackStatus(player.playbackStatus() == "Playing" ? "Paused" : "Playing");
    });
}

// A closed island on screen, over an 800-point screen with a notch.
struct Island {
    TempConfig settings;
    NotchState state{settings.config, settings.store};
    std::optional<NotchRoot> root;
    Island()
    {
        state.setCenterX(400);
        state.setScreenWidth(800);
        state.setHasNotch(true);
        state.setNotch(QSizeF(200, 32));
        root.emplace(state, settings.config);
        root->resize(800, 360);
        root->show();
    }
    // The play button the closed island shows beside the music.
    PeekButton* playButton()
    {
        state.setPeek(Peek::button);
        return qobject_cast<PeekButton*>(root->closedView()->trailing());
    }
};

} // namespace

// The program's media service on the real adapter, with a player on a private session bus.
class TestMediaBus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        Motion::setAnimationsOff(true);
    }

    void playerReachesTheIslandAndBack()
    {
        VirtualTime time;
        FakeMprisPlayer player("fakebus");
        QVERIFY(player.isRegistered());
        answerPlayPause(player);
        player.setMetadata(FakeMprisPlayer::track("1", "Blue", {"Ann"}, "Sea", 200000000));
        player.setPlaybackStatus("Playing");

        Island island;
        NotchRoot& root = *island.root;

        Media& media = Media::shared();
        media.setAdapter(qEnvironmentVariable("QUILLMERE_BUILD") + "/quillmere-nowplaying");
        media.start();
        QTRY_VERIFY_WITH_TIMEOUT(media.track() && media.track()->title == "Blue", 10000);
        QCOMPARE(media.track()->bundleID, QString("fakebus"));
        QVERIFY(media.active());
        QCOMPARE(root.live(), Live::music);

        player.setMetadata(FakeMprisPlayer::track("2", "Green", {"Ann"}, "Sea", 180000000));
        QTRY_VERIFY_WITH_TIMEOUT(media.track()->title == "Green", 10000);
        time.advance(0.4);
        QCOMPARE(root.live(), Live::song);
        auto* line = qobject_cast<Marquee*>(root.closedView()->below());
        QVERIFY(line);
        QCOMPARE(line->text(), QString("Ann - Green"));

        PeekButton* button = island.playButton();
        QVERIFY(button);
        QVERIFY(button->playing());
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(12, 11));
        QVERIFY(!media.track()->playing);
        QTRY_COMPARE_WITH_TIMEOUT(player.calls(), QStringList{"PlayPause"}, 10000);
        QCOMPARE(player.playbackStatus(), QString("Paused"));
        time.advance(1);
        QTRY_VERIFY_WITH_TIMEOUT(!media.track()->playing && !button->playing(), 10000);
        media.stop();
    }

    // A video that starts beside the music does not hide the music's next track.
    void musicStaysFollowedBesideAVideo()
    {
        VirtualTime time;
        FakeMprisPlayer music("audacious");
        FakeMprisPlayer video("mpv");
        QVERIFY(music.isRegistered() && video.isRegistered());
        music.setMetadata(FakeMprisPlayer::track("1", "Blue", {"Ann"}, "Sea", 200000000));
        music.setPlaybackStatus("Playing");
        video.setMetadata(FakeMprisPlayer::track("9", "Film", {}, {}, 600000000));
        Media& media = Media::shared();
        media.setAdapter(qEnvironmentVariable("QUILLMERE_BUILD") + "/quillmere-nowplaying");
        media.start();
        QTRY_VERIFY_WITH_TIMEOUT(media.track() && media.track()->title == "Blue", 10000);
        video.setPlaybackStatus("Playing");
        music.setMetadata(FakeMprisPlayer::track("2", "Green", {"Ann"}, "Sea", 180000000));
        QTRY_VERIFY_WITH_TIMEOUT(media.track()->title == "Green", 10000);
        media.stop();
    }

    // A video plays beside the music and is the adapter's newest player, but never shows: the
    // island's commands go to the music it shows, and the video plays on.
    void commandsGoToTheShownPlayer_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("call");
        QTest::newRow("pause from the closed island") << "pause" << "PlayPause";
        QTest::newRow("next") << "next" << "Next";
        QTest::newRow("previous") << "previous" << "Previous";
        QTest::newRow("seek") << "seek" << "SetPosition /track/1 12500000";
    }
    void commandsGoToTheShownPlayer()
    {
        QFETCH(QString, command);
        QFETCH(QString, call);
        VirtualTime time;
        FakeMprisPlayer music("audacious");
        FakeMprisPlayer video("mpv");
        QVERIFY(music.isRegistered() && video.isRegistered());
        answerPlayPause(music);
        answerPlayPause(video);
        music.setMetadata(FakeMprisPlayer::track("1", command, {"Ann"}, "Sea", 200000000));
        music.setPlaybackStatus("Playing");
        video.setMetadata(FakeMprisPlayer::track("9", "Film", {}, {}, 600000000));

        Island island;
        Media& media = Media::shared();
        media.setAdapter(qEnvironmentVariable("QUILLMERE_BUILD") + "/quillmere-nowplaying");
        media.start();
        QTRY_VERIFY_WITH_TIMEOUT(media.track() && media.track()->title == command && media.track()->playing, 10000);
        video.setPlaybackStatus("Playing");

        if (command == "pause") {
            PeekButton* button = island.playButton();
            QVERIFY(button && button->playing());
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(12, 11));
        } else if (command == "next") {
            media.next();
        } else if (command == "previous") {
            media.previous();
        } else {
            media.seek(12.5);
        }
        QTRY_COMPARE_WITH_TIMEOUT(music.calls(), QStringList{call}, 10000);
        QCOMPARE(video.calls(), QStringList());
        QCOMPARE(video.playbackStatus(), QString("Playing"));
        if (command == "pause") {
            QCOMPARE(music.playbackStatus(), QString("Paused"));
            time.advance(1);
            QVERIFY(!media.track()->playing);
        }
        media.stop();
    }

    // A video plays beside the music and never shows, and the music shown still follows its
    // player: paused in its own window it shows paused (its button offers to play), quit it
    // goes, and paused from the start it is offered.
    void musicFollowedBesideAVideo_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("shown");
        QTest::newRow("paused in its own window") << "Playing" << "pause" << "Blue paused";
        QTest::newRow("quit") << "Playing" << "quit" << "none";
        QTest::newRow("a paused player offered") << "Paused" << QString() << "Blue paused";
    }
    void musicFollowedBesideAVideo()
    {
        QFETCH(QString, status);
        QFETCH(QString, change);
        QFETCH(QString, shown);
        VirtualTime time;
        // Past the trust in an earlier test's play/pause: every test's clock starts at one moment.
        time.advance(2);
        std::optional<FakeMprisPlayer> music(std::in_place, "audacious");
        FakeMprisPlayer video("mpv");
        QVERIFY(music->isRegistered() && video.isRegistered());
        music->setMetadata(FakeMprisPlayer::track("1", "Blue", {"Ann"}, "Sea", 200000000));
        music->setPlaybackStatus(status);
        video.setMetadata(FakeMprisPlayer::track("9", "Film", {}, {}, 600000000));
        video.setPlaybackStatus("Playing");

        Island island;
        Media& media = Media::shared();
        media.setAdapter(qEnvironmentVariable("QUILLMERE_BUILD") + "/quillmere-nowplaying");
        media.start();
        QTRY_VERIFY_WITH_TIMEOUT(media.track() && media.track()->title == "Blue"
                                     && media.track()->playing == (status == "Playing"), 10000);
        if (change == "pause")
            music->setPlaybackStatus("Paused");
        else if (change == "quit")
            music.reset();
        const auto seen = [&]() -> QString {
            if (!media.track())
                return QString("none");
            return media.track()->title + (media.track()->playing ? " playing" : " paused");
        };
        // Time runs on for the clear of a track that went; a paused one keeps the closed island's
        // music, and its button, for a while.
        const double step = change == "quit" ? 0.1 : 0;
        QTRY_COMPARE_WITH_TIMEOUT((time.advance(step), seen()), shown, 10000);
        if (change == "pause") {
            PeekButton* button = island.playButton();
            QVERIFY(button && !button->playing());
        }
        media.stop();
    }

    // Two paused players: the one last played and paused from the island stays shown when a
    // snapshot comes, though the other sorts later by name.
    void snapshotKeepsTheLastActiveOfPausedPlayers()
    {
        VirtualTime time;
        time.advance(2);
        FakeMprisPlayer first("audacious");
        FakeMprisPlayer second("quodlibet");
        QVERIFY(first.isRegistered() && second.isRegistered());
        answerPlayPause(first);
        first.setMetadata(FakeMprisPlayer::track("1", "Blue", {"Ann"}, "Sea", 200000000));
        first.setPlaybackStatus("Paused");
        second.setMetadata(FakeMprisPlayer::track("2", "Red", {"Bo"}, "Land", 200000000));
        second.setPlaybackStatus("Paused");
        Media& media = Media::shared();
        media.setAdapter(qEnvironmentVariable("QUILLMERE_BUILD") + "/quillmere-nowplaying");
        media.start();
        QTRY_VERIFY_WITH_TIMEOUT(media.track(), 10000);
        first.setPlaybackStatus("Playing");
        QTRY_VERIFY_WITH_TIMEOUT(media.track()->title == "Blue" && media.track()->playing, 10000);
        media.togglePlayPause();
        QTRY_COMPARE_WITH_TIMEOUT(first.playbackStatus(), QString("Paused"), 10000);
        time.advance(1);
        media.resync(0.8, false);
        time.advance(0.8);
        QVERIFY(media.snapshotRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!media.snapshotRunning(), 10000);
        time.advance(1.3);
        QCOMPARE(media.track()->title, QString("Blue"));
        QVERIFY(!media.track()->playing);
        QCOMPARE(second.calls(), QStringList());
        media.stop();
    }
};

QTEST_MAIN(TestMediaBus)
#include "tst_mediaBus.moc"
