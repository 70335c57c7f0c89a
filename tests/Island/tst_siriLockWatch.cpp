/*
 * Covers two watchers that turn outside state into flags on Activity: SiriWatch polls a list of
 * windows, while LockWatch follows the signals of a ScreenLock. The cases change a setting, call
 * apply() so that the watcher takes it up, then read the flag. The Siri polls run on settings of
 * their own and on virtual time, so no case waits. The lock case uses the shared settings and
 * activity, so it sets the lock setting itself before it starts.
 */
#include "Island/DropCatcher.h"
#include "Island/LockScreen.h"
#include "Island/LockWatch.h"
#include "Island/NotchController.h"
#include "Island/NotchPanel.h"
#include "Island/SiriWatch.h"
#include "Model/Config.h"
#include "Platform/ScreenLock.h"
#include "Services/Activity.h"
#include "fakes/IslandRig.h"

#include <QStandardPaths>
#include <QtTest>

Q_DECLARE_METATYPE(QList<ListedWindow>)

// The Siri window look and the screen lock, on the shared settings and live activities.
class TestSiriLockWatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Must come before any case reaches the shared settings: from here on QStandardPaths answers
    // with test directories instead of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void look_data()
    {
        QTest::addColumn<QList<ListedWindow>>("windows");
        QTest::addColumn<bool>("seen");
        QTest::newRow("nothing") << QList<ListedWindow>() << false;
        // This row and the next bracket the opacity limit: 0.005 counts as unseen and 0.02 as
        // seen.
        QTest::newRow("faint") << QList<ListedWindow>{{"Siri", 0.005}} << false;
        QTest::newRow("visible") << QList<ListedWindow>{{"Siri", 0.02}} << true;
        // A window whose opacity is unknown counts as visible.
        QTest::newRow("no alpha") << QList<ListedWindow>{{"Siri", std::nullopt}} << true;
        QTest::newRow("letter case") << QList<ListedWindow>{{"siri", 1.0}} << false;
        QTest::newRow("longer name") << QList<ListedWindow>{{"Siri Helper", 1.0}} << false;
        QTest::newRow("behind another") << QList<ListedWindow>{{"Finder", 1.0}, {"Siri", 0.5}} << true;
    }
    void look()
    {
        QFETCH(QList<ListedWindow>, windows);
        QFETCH(bool, seen);
        QCOMPARE(SiriWatch::look(windows), seen);
    }

    void siriPollFollowsTheSetting()
    {
        TempConfig settings;
        VirtualTime time;
        Activity activity(settings.config);
        QList<ListedWindow> windows{{"Siri", 1.0}};
        SiriWatch watch(settings.config, activity, [&] { return windows; });
        settings.config.setLiveSiri(true);
        watch.apply();
        // Applying an unchanged setting again must not start a second poll, hence one pending
        // timer below.
        watch.apply();
        QCOMPARE(time.pendingCount(), 1);
        // The first look falls after 1.1 and no later than 1.2, so switching the setting on does
        // not raise the flag at once.
        time.advance(1.1);
        QVERIFY(!activity.siri());
        time.advance(0.1);
        QVERIFY(activity.siri());
        settings.config.setLiveSiri(false);
        // No time passes here: apply() itself has to clear the flag, as a stopped poll would never
        // do it.
        watch.apply();
        QVERIFY(!activity.siri());
        QVERIFY(!watch.running());
    }

    // A system without a window list (Linux) never wakes to look: nothing could be found.
    void noWindowListNoPoll()
    {
        TempConfig settings;
        VirtualTime time;
        Activity activity(settings.config);
        // Raised beforehand, so that the last check proves apply() lowers a stale flag even when
        // it starts no poll.
        activity.setSiri(true);
        SiriWatch watch(settings.config, activity, onScreenWindows());
        settings.config.setLiveSiri(true);
        watch.apply();
        QVERIFY(!watch.running());
        QCOMPARE(time.pendingCount(), 0);
        QVERIFY(!activity.siri());
    }

    void lockFollowsTheSettingAndAdoptsPanelsOnly()
    {
        Config& config = Config::shared();
        config.setLockScreen(false);
        IslandDesk desk;
        NotchController island(1, desk.config, desk.store);
        ScreenLock lock;
        Activity& activity = Activity::shared();
        LockWatch watch(config, activity, lock);
        watch.apply();
        watch.apply();
        Q_EMIT lock.locked();
        QVERIFY(!activity.locked());
        QVERIFY(!LockScreen::adopted().contains(&island.panel()));

        config.setLockScreen(true);
        watch.apply();
        QVERIFY(LockScreen::adopted().contains(&island.panel()));
        QVERIFY(!LockScreen::adopted().contains(static_cast<QWidget*>(&island.catcher())));
        Q_EMIT lock.locked();
        QVERIFY(activity.locked());
        // Switched off while locked and without apply(): the unlock must still clear the flag, or
        // the activity would stay locked.
        config.setLockScreen(false);
        Q_EMIT lock.unlocked();
        QVERIFY(!activity.locked());
    }
};

QTEST_MAIN(TestSiriLockWatch)
#include "tst_siriLockWatch.moc"
