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
        // Like a real player, it answers play/pause by pausing or playing.
        connect(&player, &FakeMprisPlayer::called, &player, [&player](const QString& call) {
            if (call == "PlayPause")
                player.setPlaybackStatus(player.playbackStatus() == "Playing" ? "Paused" : "Playing");
        });
        player.setMetadata(FakeMprisPlayer::track("1", "Blue", {"Ann"}, "Sea", 200000000));
        player.setPlaybackStatus("Playing");

        TempConfig settings;
        NotchState state{settings.config, settings.store};
        state.setCenterX(400);
        state.setScreenWidth(800);
        state.setHasNotch(true);
        state.setNotch(QSizeF(200, 32));
        NotchRoot root{state, settings.config};
        root.resize(800, 360);
        root.show();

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

        state.setPeek(Peek::button);
        auto* button = qobject_cast<PeekButton*>(root.closedView()->trailing());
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
};

QTEST_MAIN(TestMediaBus)
#include "tst_mediaBus.moc"
