/*
 * Feeds an Activity hub with notices, songs, volume levels and charger connections on a virtual
 * clock, and checks what it publishes and for how long. Each test builds its own Hub, so settings,
 * pending timers and the recorded motions do not carry over. The usual pattern is to send an
 * event, advance to just short of a deadline, check that the value still stands, then advance the
 * last step and check that it is gone. The advances add up within a test, so changing one shifts
 * the deadlines after it.
 */
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Services/Activity.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualTime.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A hub on settings of its own and on virtual time.
struct Hub : TempConfig {
    // Members are built in this order: the settings of the base first, then the clock, then the
    // hub that runs on both. Destruction goes the other way, so the clock outlives the hub's
    // timers.
    VirtualTime time;
    Activity activity{config};

    void notice(const QString& title, double seconds)
    {
        activity.show(title, "detail", QUrl(), false, QString(), QString(), seconds);
    }
    // Without a notice this gives an empty string, so a failed comparison reports a mismatch
    // instead of reading an empty optional.
    QString noticeTitle() const { return activity.notice() ? activity.notice()->title : QString(); }
    QString songTitle() const { return activity.song() ? activity.song()->title : QString(); }

    // How each published change travelled: "live" along the live-activity curve, "snap" at once.
    QStringList motions;
    // The curve must be read while the signal is being delivered, because the transaction is
    // current just then. Curves are told apart by where they stand after 0.1 s from the same
    // start, not by identity. "other" is in no expected list, so an unforeseen curve fails the
    // test.
    QMetaObject::Connection recorder = QObject::connect(&activity, &Activity::changed, [this] {
        const auto& curve = Transaction::current();
        const Curve::State start{1, 0};
        motions.append(!curve ? "snap"
                              : curve->sample(start, 0.1).offset == Motion::live.sample(start, 0.1).offset ? "live"
                                                                                                           : "other");
    });
};

} // namespace

class TestActivity : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondNoticeReplacesFirstAndItsTimer()
    {
        Hub hub;
        hub.notice("first", 4);
        QVERIFY(hub.activity.notice()->id != QUuid());
        // A copy, since the next notice replaces the one in the hub.
        const auto first = *hub.activity.notice();
        hub.time.advance(3);
        hub.notice("first", 4);
        QVERIFY(hub.activity.notice()->id != first.id);
        // The second notice came at 3 s and is due to go at 7 s. At 6.9 s the first one's deadline
        // of 4 s has long passed, so its timer can't have survived.
        hub.time.advance(3.9);
        QCOMPARE(hub.noticeTitle(), QString("first"));
        hub.time.advance(0.1);
        QVERIFY(!hub.activity.notice());
    }

    void noticeKeepsWhatTheCallerGave()
    {
        Hub hub;
        const QUrl file = QUrl::fromLocalFile("/tmp/movie.mov");
        hub.activity.show("Saved", "movie.mov", file, true, "film", "org.videolan.vlc", 5);
        const auto notice = *hub.activity.notice();
        QCOMPARE(notice.detail, QString("movie.mov"));
        QCOMPARE(notice.file, file);
        QVERIFY(notice.warning);
        QCOMPARE(notice.symbol, QString("film"));
        QCOMPARE(notice.app, QString("org.videolan.vlc"));
        QVERIFY(!notice.loading);
    }

    void loadingNoticeUpdatesInPlaceWithASafetyHide()
    {
        Hub hub;
        hub.notice("ordinary", 10);
        hub.activity.showLoading("Downloading", "a.zip");
        const auto loading = *hub.activity.notice();
        QVERIFY(loading.loading);
        QCOMPARE(loading.symbol, QString("arrow.down"));
        hub.time.advance(4);
        // At 4 s this moves the hide from 6 s to 10 s. The identifier stays, so the same notice
        // gets a new detail rather than a new one appearing.
        hub.activity.showLoading("Downloading", "b.zip");
        QCOMPARE(hub.activity.notice()->id, loading.id);
        QCOMPARE(hub.activity.notice()->detail, QString("b.zip"));
        // The ordinary notice's 10 s timer was cancelled; the safety hide is 6 s after the last call.
        hub.time.advance(5.9);
        QVERIFY(hub.activity.notice());
        hub.time.advance(0.1);
        QVERIFY(!hub.activity.notice());
    }

    void endLoadingRemovesOnlyALoadingNotice()
    {
        Hub hub;
        hub.activity.showLoading("Downloading", "a.zip");
        hub.activity.endLoading();
        QVERIFY(!hub.activity.notice());

        hub.activity.showLoading("Downloading", "a.zip");
        hub.time.advance(1);
        hub.notice("Finished", 8);
        // An ordinary notice has taken the loading one's place, so this must leave it alone. The
        // later check at 8.9 s also shows that the loading notice's safety hide, due at 6 s, no
        // longer acts.
        hub.activity.endLoading();
        QCOMPARE(hub.noticeTitle(), QString("Finished"));
        hub.time.advance(7.9);
        QCOMPARE(hub.noticeTitle(), QString("Finished"));
        hub.time.advance(0.1);
        QVERIFY(!hub.activity.notice());
    }

    void dismissRemovesAnyNotice()
    {
        Hub hub;
        hub.notice("one", 5);
        hub.activity.dismissNotice();
        QVERIFY(!hub.activity.notice());
        // Dismissing must cancel the hide timer too; one left running could take down a later
        // notice.
        QCOMPARE(hub.time.pendingCount(), 0);
    }

    void volumeFollowsPressesAndGoesAfterTheLast()
    {
        Hub hub;
        for (int press = 1; press <= 10; ++press) {
            hub.activity.volumeChanged(press / 10.0);
            QCOMPARE(*hub.activity.volume(), press / 10.0);
            hub.time.advance(0.3);
        }
        // The last press was 0.3 s ago.
        hub.time.advance(1.2);
        // Now 1.5 s after the last press; the level goes by 1.6 s. Had presses not restarted the
        // timer, the level would have vanished during the loop, which lasts 3 s.
        QVERIFY(hub.activity.volume());
        hub.time.advance(0.1);
        QVERIFY(!hub.activity.volume());
    }

    void volumeSwitchedOffLetsTheShownLevelRunOut()
    {
        Hub hub;
        hub.activity.volumeChanged(0.5);
        hub.config.setLiveVolume(false);
        hub.time.advance(1);
        // With the setting off, this press neither changes the level nor extends it: 0.5 still
        // goes 1.6 s after the first press.
        hub.activity.volumeChanged(0.8);
        QCOMPARE(*hub.activity.volume(), 0.5);
        hub.time.advance(0.6);
        QVERIFY(!hub.activity.volume());
        hub.activity.volumeChanged(0.8);
        QVERIFY(!hub.activity.volume());
    }

    void songBurstAnnouncesTheLastAfterTheFirstDebounce()
    {
        Hub hub;
        hub.activity.songChanged("One", "A");
        hub.time.advance(0.1);
        hub.activity.songChanged("Two", "B");
        hub.time.advance(0.1);
        hub.activity.songChanged("Three", "C");
        // The clock stands at 0.34 s. The debounce of 0.35 s runs from the first song and later
        // ones don't restart it; they just replace what will be announced.
        hub.time.advance(0.14);
        QVERIFY(!hub.activity.song());
        hub.time.advance(0.01);
        QCOMPARE(hub.songTitle(), QString("Three"));
        QCOMPARE(hub.activity.song()->artist, QString("C"));
        // 6 characters: the 3.5 s floor, counted from the announcement.
        hub.time.advance(3.49);
        QVERIFY(hub.activity.song());
        hub.time.advance(0.01);
        QVERIFY(!hub.activity.song());
    }

    void songShownForItsLength_data()
    {
        // The rows fit 0.28 s a character of title and artist together, kept between 3.5 and 11 s:
        // 20 characters give 5.6 s, 8 would give 2.24 s and are raised, 50 would give 14 s and are
        // cut.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<double>("seconds");
        QTest::newRow("8 characters: floor") << "Song" << "Band" << 3.5;
        QTest::newRow("20 characters") << "Twelve chars" << "Eight ch" << 5.6;
        QTest::newRow("50 characters: ceiling") << QString(30, 'x') << QString(20, 'y') << 11.0;
        // The combining accent makes the title 14 code units but 13 visible characters, trailing
        // space included. With the artist's 7 that is 20, hence 5.6 s; counting code units would
        // give 21.
        QTest::newRow("accents count once") << QString::fromUtf8("Cafe\u0301 del Mar ") << QString(7, 'z') << 5.6;
    }
    void songShownForItsLength()
    {
        QFETCH(QString, title);
        QFETCH(QString, artist);
        QFETCH(double, seconds);
        QVERIFY(qAbs(Activity::songSeconds(title, artist) - seconds) < 1e-9);
        Hub hub;
        hub.activity.songChanged(title, artist);
        // The display time starts at the announcement, so the debounce of 0.35 s comes on top.
        hub.time.advance(0.35 + seconds - 0.01);
        QVERIFY(hub.activity.song());
        hub.time.advance(0.01);
        QVERIFY(!hub.activity.song());
    }

    void lateArtistChangesTheShowingSongInPlace()
    {
        Hub hub;
        hub.activity.songChanged("Title", "");
        hub.time.advance(0.35);
        const QUuid id = hub.activity.song()->id;
        hub.time.advance(2);
        // The same title is updated at once, without a debounce. The timer is not restarted
        // either: 2 s before and 1.5 s after make the 3.5 s from the announcement.
        hub.activity.songChanged("Title", "Artist");
        QCOMPARE(hub.activity.song()->id, id);
        QCOMPARE(hub.activity.song()->artist, QString("Artist"));
        hub.time.advance(1.5);
        QVERIFY(!hub.activity.song());
    }

    void skippingAwayAndBackKeepsTheShowingSong()
    {
        Hub hub;
        hub.activity.songChanged("A", "x");
        hub.time.advance(0.35);
        const QUuid id = hub.activity.song()->id;
        hub.activity.songChanged("B", "y");
        hub.time.advance(0.1);
        hub.activity.songChanged("A", "x");
        // Long enough for B's debounce to have run out, so A still showing means that coming back
        // dropped the waiting song.
        hub.time.advance(1);
        QCOMPARE(hub.songTitle(), QString("A"));
        QCOMPARE(hub.activity.song()->id, id);
        hub.time.advance(10);
        QVERIFY(!hub.activity.song());
    }

    void songNeedsATitleAndBothSwitches_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("liveMusic");
        QTest::addColumn<bool>("songChange");
        QTest::addColumn<bool>("announced");
        QTest::newRow("both on") << "Title" << true << true << true;
        QTest::newRow("empty title") << "" << true << true << false;
        QTest::newRow("liveMusic off") << "Title" << false << true << false;
        QTest::newRow("songChange off") << "Title" << true << false << false;
    }
    void songNeedsATitleAndBothSwitches()
    {
        QFETCH(QString, title);
        QFETCH(bool, liveMusic);
        QFETCH(bool, songChange);
        QFETCH(bool, announced);
        Hub hub;
        hub.config.setLiveMusic(liveMusic);
        hub.config.setSongChange(songChange);
        hub.activity.songChanged(title, "Artist");
        hub.time.advance(0.35);
        QCOMPARE(hub.activity.song().has_value(), announced);
    }

    void appearancesAnimateAndShowingValuesSnap()
    {
        Hub hub;
        hub.activity.volumeChanged(0.2);
        hub.activity.volumeChanged(0.3);
        hub.time.advance(1.6);
        QCOMPARE(hub.motions, QStringList({"live", "snap", "live"}));

        hub.motions.clear();
        hub.activity.showLoading("Downloading", "a");
        hub.activity.showLoading("Downloading", "b");
        hub.activity.endLoading();
        QCOMPARE(hub.motions, QStringList({"live", "snap", "live"}));

        hub.motions.clear();
        hub.activity.songChanged("Title", "");
        hub.time.advance(0.35);
        hub.activity.songChanged("Title", "Artist");
        hub.activity.pluggedIn();
        hub.time.advance(3);
        // The song's announcement, its artist, the charger appearing and the charger going after 3
        // s. The song itself is then 3 s old and has half a second left, so its removal is not in
        // the list.
        QCOMPARE(hub.motions, QStringList({"live", "snap", "live", "live"}));
    }

    void chargingFlashesThreeSecondsFromTheLastConnection()
    {
        Hub hub;
        QSignalSpy spy(&hub.activity, &Activity::changed);
        hub.activity.pluggedIn();
        QVERIFY(hub.activity.charging());
        hub.time.advance(2);
        hub.activity.pluggedIn();
        // At 4.9 s the first connection's deadline of 3 s is past; the second one moved it to 5 s.
        hub.time.advance(2.9);
        QVERIFY(hub.activity.charging());
        hub.time.advance(0.1);
        QVERIFY(!hub.activity.charging());
        QCOMPARE(spy.count(), 3);

        hub.config.setLiveCharging(false);
        hub.activity.pluggedIn();
        QVERIFY(!hub.activity.charging());
    }
};

// The class is declared in a source file, so the moc output has to be included below it for the
// test to link.
QTEST_MAIN(TestActivity)
#include "tst_activity.moc"
