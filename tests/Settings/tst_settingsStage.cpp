/*
 * Checks the animated stage at the top of a settings page, from the rules of each demonstration up
 * to real paints on a screen. Many demonstrations work out what to show from a beat number and the
 * settings through static functions, and tables compare these beat by beat. The widget tests run
 * on hand-driven clocks: VirtualTime fires timers, VirtualFrames steps animations, and
 * processEvents then delivers the paints that both asked for. Tests that need real motion switch
 * animations on, and cleanup switches them off again. The miniature tests follow the life of the
 * widgets behind the pictures: when they sample, redraw and go away.
 */
#include "App/SectionMaker.h"
#include "Island/NotchState.h"
#include "Island/OpenView.h"
#include "Island/SectionViews.h"
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Motion/Motion.h"
#include "Motion/Ticker.h"
#include "Sections/Home/BodyPicture.h"
#include "Sections/Home/WidgetBody.h"
#include "Services/Clipboard.h"
#include "Services/Pulse.h"
#include "Settings/Stage/AppearanceDemo.h"
#include "Settings/Stage/BehaviorDemo.h"
#include "Settings/Stage/HotkeysDemo.h"
#include "Settings/Stage/LiveDemo.h"
#include "Settings/Stage/MiniHome.h"
#include "Settings/Stage/NoticeDemo.h"
#include "Settings/Stage/RealPane.h"
#include "Settings/Stage/SettingsStage.h"
#include "Settings/Stage/StageMiniatures.h"
#include "Settings/Stage/TerminalDemo.h"
#include "fakes/FakePasteboard.h"
#include "fakes/PaintCount.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualFrames.h"
#include "fakes/VirtualTime.h"

#include <QPaintEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

Q_DECLARE_METATYPE(SettingsPage)

namespace {

// The stage's paints, how many and how many of them covered it whole.
struct StagePaints : QObject {
    int paints = 0;
    int whole = 0;
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            const auto* widget = static_cast<QWidget*>(object);
            // Takes the painted region away from the widget's rectangle: nothing left means the
            // paint covered it all. The casts hold because the filter is installed on widgets
            // only.
            whole += (QRegion(widget->rect()) - static_cast<QPaintEvent*>(event)->region()).isEmpty() ? 1 : 0;
        }
        // Lets the event go on to the widget, which would otherwise not paint at all.
        return false;
    }
};

// A window that shows the stage of `page` alone, 640 wide.
struct StageWindow : QWidget {
    SettingsStage* stage;
    // The window is the stage's parent and deletes it with itself.
    explicit StageWindow(SettingsPage page) : stage(new SettingsStage(page, this))
    {
        setWindowFlag(Qt::FramelessWindowHint);
        stage->setGeometry(0, 0, 640, SettingsStage::height);
        resize(640, SettingsStage::height);
        show();
    }
    // What the window shows.
    QImage shown() const
    {
        // Reads back what is already on the screen, without asking the stage to paint. That is how
        // leftovers of an earlier frame can be found. RGB32 puts both sides of a comparison in one
        // format.
        return screen()->grabWindow(winId(), 0, 0, 640, SettingsStage::height).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// Two pixels differ by more than rounding: a paint into part of the stage draws an edge or a
// picture a level away from a paint of the whole.
bool apart(QRgb a, QRgb b)
{
    // Compares each channel on its own: 100 and 102 count as equal, 100 and 103 as apart.
    return std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 || std::abs(qBlue(a) - qBlue(b)) > 2;
}

// Names the sender shown at a beat, or "none" when the demonstration has nothing to show.
QString sample(int tick, bool on, const QSet<QString>& muted)
{
    const auto chosen = NoticeDemo::sample(tick, on, muted);
    return chosen ? chosen->title : QStringLiteral("none");
}

} // namespace

class TestSettingsStage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Settings of this test's own: the shared test folder is written by tests running alongside.
        static QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        Motion::setAnimationsOff(true);
    }
    void init() { setAppLanguage(QStringLiteral("en")); }
    // QTest runs this after a failed test too, so animations that a test switched on do not stay
    // on for the next.
    void cleanup() { Motion::setAnimationsOff(true); }

    void demoPerPage_data()
    {
        QTest::addColumn<SettingsPage>("page");
        QTest::addColumn<QString>("demo");
        QTest::newRow("general") << SettingsPage::general << "BehaviorDemo";
        QTest::newRow("appearance") << SettingsPage::appearance << "AppearanceDemo";
        QTest::newRow("home") << SettingsPage::home << "RealPane";
        QTest::newRow("agents") << SettingsPage::agents << "RealPane";
        QTest::newRow("terminal") << SettingsPage::terminal << "TerminalDemo";
        QTest::newRow("live") << SettingsPage::live << "LiveDemo";
        QTest::newRow("notifications") << SettingsPage::notifications << "NoticeDemo";
        QTest::newRow("hotkeys") << SettingsPage::hotkeys << "HotkeysDemo";
        QTest::newRow("permissions") << SettingsPage::permissions << "";
        QTest::newRow("about") << SettingsPage::about << "";
    }

    void demoPerPage()
    {
        QFETCH(SettingsPage, page);
        QFETCH(QString, demo);
        QWidget canvas;
        // Declared after its parent canvas, so it is destroyed first and takes itself out of the
        // canvas's children; the canvas then has nothing left to delete.
        std::unique_ptr<StageDemo> made(SettingsStage::makeDemo(page, &canvas));
        // A page without a demonstration gives null here, which compares equal to the empty name
        // in the table.
        QCOMPARE(made ? QString::fromLatin1(made->metaObject()->className()) : QString(), demo);
        // hasStage and makeDemo must agree on every page listed, as callers ask the first to learn
        // whether there is a stage.
        QCOMPARE(SettingsPages::hasStage(page), !demo.isEmpty());
    }

    void beatsOnlyWhileShown()
    {
        VirtualTime time;
        auto stage = std::make_unique<SettingsStage>(SettingsPage::live);
        QVERIFY(!stage->beating());
        stage->resize(640, SettingsStage::height);
        stage->show();
        QCOMPARE(stage->tick(), 0);
        // A beat lasts 1.05 s: at 1.04 s the tick is still 0, at 1.05 s it is 1, and three beats
        // later it is 4.
        time.advance(1.04);
        QCOMPARE(stage->tick(), 0);
        time.advance(0.01);
        QCOMPARE(stage->tick(), 1);
        time.advance(1.05 * 3);
        QCOMPARE(stage->tick(), 4);
        QCOMPARE(static_cast<LiveDemo*>(stage->demo())->tick(), 4);

        stage->hide();
        QVERIFY(!stage->beating());
        // The window's frame timer runs out at its next frame.
        time.advance(0.05);
        // With the stage hidden, nothing at all is left waiting on the clock, so ten more seconds
        // cannot move the tick.
        QCOMPARE(time.pendingCount(), 0);
        time.advance(10);
        QCOMPARE(stage->tick(), 4);

        // Another page builds another stage, which starts again from 0.
        stage = std::make_unique<SettingsStage>(SettingsPage::live);
        stage->show();
        QCOMPARE(stage->tick(), 0);
        time.advance(1.05);
        QCOMPARE(stage->tick(), 1);
    }

    void repaintsOnlyWhatMoves_data()
    {
        QTest::addColumn<SettingsPage>("page");
        QTest::addColumn<bool>("moves");
        // Appearance replays only when its speed changes; the sample notice needs live messages.
        QTest::newRow("general") << SettingsPage::general << true;
        // For a page marked false the test does not ask for paints of a part: the wallpaper alone
        // may account for all of them.
        QTest::newRow("appearance") << SettingsPage::appearance << false;
        QTest::newRow("terminal") << SettingsPage::terminal << true;
        QTest::newRow("live") << SettingsPage::live << true;
        QTest::newRow("notifications") << SettingsPage::notifications << false;
        QTest::newRow("hotkeys") << SettingsPage::hotkeys << true;
    }

    void repaintsOnlyWhatMoves()
    {
        QFETCH(SettingsPage, page);
        QFETCH(bool, moves);
        Motion::setAnimationsOff(false);
        VirtualTime time;
        VirtualFrames frames;
        StageWindow window(page);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SettingsStage* stage = window.stage;
        StagePaints count;
        // Put on the viewport, the widget that gets the paints of the stage's content.
        stage->viewport()->installEventFilter(&count);
        int checked = 0;
        // 63 frames of 1/60 s make one beat of 1.05 s, so this runs through four beats, 252
        // frames.
        for (int frame = 0; frame < 4 * 63; ++frame) {
            const int before = count.paints;
            time.advance(1.0 / 60);
            frames.advance(1.0 / 60);
            QCoreApplication::processEvents();
            // A frame without a paint has nothing new to compare, and of the others only those
            // with a number divisible by 3 are taken, as comparing every pixel is slow.
            if (count.paints == before || frame % 3 != 0)
                continue;
            // What the screen shows after a paint is the stage as it is now, drawn whole.
            const QImage shown = window.shown();
            const QImage drawn = stage->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(shown.size(), drawn.size());
            // Gathers the differing pixels one by one, so that a failure can tell where on the
            // stage the old picture was left.
            QRegion stale;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (apart(shown.pixel(x, y), drawn.pixel(x, y)))
                        stale += QRect(x, y, 1, 1);
            const QRect box = stale.boundingRect();
            QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("stale at frame %1 in %2,%3 %4×%5")
                                                     .arg(frame)
                                                     .arg(box.x())
                                                     .arg(box.y())
                                                     .arg(box.width())
                                                     .arg(box.height())));
            ++checked;
        }
        // Makes sure that the comparison above really ran on a fair number of frames.
        QVERIFY(checked > 10);
        // In four beats: the wallpaper's paints of the whole stage, some 10 a second with a beat's
        // and a demonstration's changes among them, and those of the demonstration's motion at up
        // to 30 a second.
        QVERIFY2(count.whole <= 4 * 16, qPrintable(QString::number(count.whole)));
        // The limits over the four beats come to 64 paints of the whole and 144 in all. One paint
        // per frame would make 252 and fail.
        QVERIFY2(count.paints <= 4 * 36, qPrintable(QString::number(count.paints)));
        // Equal counts would mean that every paint covered the whole stage. That is allowed only
        // where the page is marked as not moving.
        QVERIFY2(count.whole < count.paints || !moves, "the demonstration's motion repaints only where it draws");

        // Once hidden, the stage must neither paint nor keep an animation running: another second
        // on both clocks leaves the count as it was.
        stage->hide();
        const int shown = count.paints;
        frames.advance(1);
        time.advance(1);
        QCoreApplication::processEvents();
        QCOMPARE(count.paints, shown);
        QCOMPARE(frames.runningCount(), 0);
    }

    void motionThatMovesNoPixelIsNotRepainted()
    {
        Motion::setAnimationsOff(false);
        VirtualTime time;
        VirtualFrames frames;
        StageWindow window(SettingsPage::general);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SettingsStage* stage = window.stage;
        StagePaints count;
        stage->viewport()->installEventFilter(&count);
        // One device pixel in the stage's own units: 1 at a ratio of 1, 0.5 at a ratio of 2.
        const double pixel = 1 / stage->devicePixelRatioF();
        const StageDemo* demo = stage->demo();
        const auto advance = [&] {
            time.advance(1.0 / 60);
            frames.advance(1.0 / 60);
            QCoreApplication::processEvents();
        };
        // The first beat's motion: the pointer's glide onto the island as it opens, and the long
        // creep of the springs' tails.
        while (!demo->moving())
            advance();
        // The moment of the picture now on the screen. Each later moment is measured against it,
        // so it moves on only when a paint has come.
        double shown = FrameClock::now();
        int repaints = 0;
        int leftOut = 0;
        while (demo->moving()) {
            const int paints = count.paints;
            const int whole = count.whole;
            advance();
            const double now = FrameClock::now();
            // Skips a frame that painted nothing, and the last one, where the motion has just
            // ended and there is nothing left to measure.
            if (count.paints == paints || !demo->moving())
                continue;
            // A frame of the wallpaper shows the demonstration wherever it is.
            if (count.whole == whole) {
                // A paint of a part has to be worth it: since the last picture something moved by
                // a pixel or more.
                QVERIFY2(demo->moved(shown, now) >= pixel, qPrintable(QString::number(demo->moved(shown, now))));
                ++repaints;
            }
            // The frames between moved it less than a pixel.
            for (double skipped = now - SettingsStage::motionInterval; skipped > shown + 1e-6;
                 skipped -= SettingsStage::motionInterval) {
                // Walks back from this paint to the last one in steps of the motion interval. With
                // three intervals between them, two moments are checked; the third would be the
                // last paint itself, and the 1e-6 keeps rounding from letting it in.
                QVERIFY(demo->moved(shown, skipped) < pixel);
                ++leftOut;
            }
            shown = now;
        }
        // Both kinds of frame must have come up, painted and left out, or the checks in the loop
        // prove little.
        QVERIFY2(repaints >= 5, qPrintable(QString::number(repaints)));
        QVERIFY2(leftOut >= 3, qPrintable(QString::number(leftOut)));
    }

    // Each digit stands for one of the four phases, 1 for open or for a click. The phases go
    // round, so what phase 3 leaves open is closed in phase 0.
    void behaviorPhases_data()
    {
        QTest::addColumn<bool>("hover");
        QTest::addColumn<bool>("stay");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<QString>("caption");
        QTest::newRow("defaults") << true << false << "0110" << "0000"
                                  << "Opens under the pointer, closes when the pointer leaves";
        // Without hover the pointer in phase 1 changes nothing; the click in phase 2 opens the
        // island, and it closes by phase 3 with no click.
        QTest::newRow("both off") << false << false << "0010" << "0010"
                                  << "Opens with a click, closes when the pointer leaves";
        // Opens in phase 1 without a click and stays open through phase 3. The only click is in
        // phase 0, and it closes the island.
        QTest::newRow("stays open") << true << true << "0111" << "1000"
                                    << "Opens under the pointer, closes with a click outside";
        QTest::newRow("click in, click out") << false << true << "0011" << "1010"
                                             << "Opens with a click, closes with a click outside";
    }

    void behaviorPhases()
    {
        QFETCH(bool, hover);
        QFETCH(bool, stay);
        QString open;
        QString clicks;
        for (int phase = 0; phase < 4; ++phase) {
            open += BehaviorDemo::isOpen(phase, hover, stay) ? '1' : '0';
            clicks += BehaviorDemo::clicks(phase, hover, stay) ? '1' : '0';
        }
        QTEST(open, "open");
        QTEST(clicks, "clicks");
        QTEST(BehaviorDemo::caption(hover, stay), "caption");
    }

    void behaviorFollowsTheBeatAndTheSettings()
    {
        TempConfig settings;
        QWidget canvas;
        BehaviorDemo demo(settings.config, &canvas);
        QVERIFY(!demo.open());
        // Beat 5 is phase 1 of the second round, 5 − 4. In that phase the island is open only if
        // it opens on hover, so the switch below closes it with the beat unchanged.
        demo.setTick(5);
        QVERIFY(demo.open());
        settings.config.setOpenOnHover(false);
        QVERIFY2(!demo.open(), "a switch on the page changes the demo between beats");
        setAppLanguage(QStringLiteral("ru"));
        QCOMPARE(BehaviorDemo::caption(true, false),
            QStringLiteral("Открывается при наведении, закрывается, когда курсор уходит"));
        // Only the first three widgets count, and never narrower than 130 + 28.
        QCOMPARE(BehaviorDemo::openSize({Widget::player, Widget::pulse, Widget::week, Widget::timer}).width(),
            304.88 + 28);
        // A single narrow widget gets the least width: 130 + 28 = 158. The three widgets above
        // give 304.88 + 28 = 332.88.
        QCOMPARE(BehaviorDemo::openSize({Widget::mirror}), QSizeF(158, 78));
    }

    // Width grows by 0.84 of the extra width and height by 0.42 of the extra height: 332.88 + 40 ×
    // 0.84 = 366.48, and 78 + 30 × 0.42 = 90.6.
    void appearanceGeometry_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<double>("extraWidth");
        QTest::addColumn<double>("extraHeight");
        // Carried as a plain int and cast back to NotchStyle in the test.
        QTest::addColumn<int>("style");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("glass");
        QTest::newRow("open, glass") << true << 0.0 << 0.0 << int(NotchStyle::glass) << QSizeF(332.88, 78) << true;
        QTest::newRow("extra width 40 is 33.6 wider")
            << true << 40.0 << 0.0 << int(NotchStyle::glass) << QSizeF(366.48, 78) << true;
        QTest::newRow("extra height 30 is 12.6 taller")
            << true << 0.0 << 30.0 << int(NotchStyle::classic) << QSizeF(332.88, 90.6) << false;
        // Closed, the island keeps its fixed 112 × 16: neither the extra sizes nor the glass style
        // has an effect on it.
        QTest::newRow("closed has no glass") << false << 40.0 << 30.0 << int(NotchStyle::glass) << QSizeF(112, 16)
                                             << false;
    }

    void appearanceGeometry()
    {
        QFETCH(bool, open);
        QFETCH(double, extraWidth);
        QFETCH(double, extraHeight);
        QFETCH(int, style);
        const auto look = AppearanceDemo::look(open, Config::defaultWidgets(), extraWidth, extraHeight,
            NotchStyle(style));
        QFETCH(QSizeF, size);
        QCOMPARE(look.size.width(), size.width());
        QCOMPARE(look.size.height(), size.height());
        QTEST(look.glass, "glass");
        // The corner radius depends on open or closed alone, not on style or extra size.
        QCOMPARE(look.radius, open ? 17.0 : 7.0);
    }

    void appearanceReplaysOnSpeedOnly()
    {
        VirtualTime time;
        TempConfig settings;
        QWidget canvas;
        AppearanceDemo demo(settings.config, &canvas);
        QVERIFY2(demo.open(), "showing the page does not replay");
        // A change of another setting must leave the island open: only the speed starts a replay.
        settings.config.setMenuStyle(MenuStyle::dots);
        QVERIFY(demo.open());

        settings.config.setSpeed(MotionSpeed::slowest);
        QVERIFY(!demo.open());
        time.advance(0.3);
        settings.config.setSpeed(MotionSpeed::slower);
        QVERIFY(!demo.open());
        // 0.3 + 0.25 = 0.55 s after the first change, but only 0.25 s after the second, which must
        // not start the wait again.
        time.advance(0.25);
        QVERIFY2(demo.open(), "the reopening keeps the time of the first change");
        // No second reopening is left waiting from the second change.
        QCOMPARE(time.pendingCount(), 0);
        QCOMPARE(AppearanceDemo::closeResponse(MotionSpeed::slowest), 0.57);
        // Opening takes 1.2 times as long as closing at the same speed: 0.57 × 1.2 = 0.684.
        QCOMPARE(AppearanceDemo::openResponse(MotionSpeed::slowest), 0.684);
        QCOMPARE(AppearanceDemo::closeResponse(MotionSpeed::normal), 0.3);
        QCOMPARE(AppearanceDemo::openResponse(MotionSpeed::slower), 0.486);
    }

    void liveActs_data()
    {
        QTest::addColumn<QList<bool>>("on"); // music, songChange, charging, timer, volume, calendar
        QTest::addColumn<QString>("cycle");  // acts on beats 0, 2, 4 ... 12
        // With all six on, an act lasts two beats and a round twelve, so beat 12 is back at music.
        const QList<bool> all{true, true, true, true, true, true};
        QTest::newRow("everything") << all << "music song charging timer volume event music";
        // The song change is switched on here but does not appear without music, which leaves
        // charging as the only act.
        QTest::newRow("no music, no song") << QList<bool>{false, true, true, false, false, false}
                                           << "charging charging charging charging charging charging charging";
        QTest::newRow("music without song") << QList<bool>{true, false, false, false, false, true}
                                            << "music event music event music event music";
        QTest::newRow("all off") << QList<bool>{false, false, false, false, false, false}
                                 << "none none none none none none none";
    }

    void liveActs()
    {
        QFETCH(QList<bool>, on);
        const LiveDemo::Switches switches{on[0], on[1], on[2], on[3], on[4], on[5]};
        const QList<LiveDemo::Act> acts = LiveDemo::acts(switches);
        static const QStringList names{"music", "song", "charging", "timer", "volume", "event"};
        QStringList cycle;
        // Looks at the first beat of each act; the comparison inside makes sure that the second
        // beat shows the same one.
        for (int tick = 0; tick <= 12; tick += 2) {
            const auto act = LiveDemo::act(tick, acts);
            QCOMPARE(LiveDemo::act(tick + 1, acts), act);
            // The act's number picks its name, so the list of names has to keep the order of
            // LiveDemo::Act.
            cycle.append(act ? names[int(*act)] : QStringLiteral("none"));
        }
        QTEST(cycle.join(' '), "cycle");
    }

    void liveLooks()
    {
        QCOMPARE(LiveDemo::look(LiveDemo::Act::song).size, QSizeF(198, 36));
        QCOMPARE(LiveDemo::look(LiveDemo::Act::volume).size, QSizeF(236, 16));
        // With no act the island has the size of a closed one, the same 112 × 16 as in the
        // appearance demonstration.
        QCOMPARE(LiveDemo::look(std::nullopt).size, QSizeF(112, 16));
        QCOMPARE(LiveDemo::caption(std::nullopt), QStringLiteral("Everything is turned off"));
        QCOMPARE(LiveDemo::trailingText(LiveDemo::Act::event), QStringLiteral("12 min"));
        setAppLanguage(QStringLiteral("ru"));
        QCOMPARE(LiveDemo::caption(std::nullopt), QStringLiteral("Все активности выключены"));
        // A text with a unit follows the language, while the percentage below reads the same in
        // both.
        QCOMPARE(LiveDemo::trailingText(LiveDemo::Act::event), QStringLiteral("12 мин"));
        QCOMPARE(LiveDemo::trailingText(LiveDemo::Act::charging), QStringLiteral("84%"));
    }

    // A sender stays for three beats, so the six of them fill 18, and beat 18 shows the first
    // again. "others" is not one of the six, and muting it removes none.
    void noticeSamples_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QStringList>("muted");
        QTest::addColumn<QString>("senders"); // beats 0, 3, 6 ... 18
        QTest::newRow("default mutes only the others")
            << true << QStringList{"others"} << "Friend Family Neighbour Colleague Discord Mail Friend";
        // A muted sender leaves no gap: the other five close up, and their round ends after 15
        // beats. Beat 15 therefore shows Family and beat 18 Neighbour.
        QTest::newRow("telegram muted: whatsapp first")
            << true << QStringList{"telegram"} << "Family Neighbour Colleague Discord Mail Family Neighbour";
        QTest::newRow("all six muted") << true
                                       << QStringList{"telegram", "whatsapp", "messages", "calls", "discord", "mail"}
                                       << "none none none none none none none";
        QTest::newRow("messages off") << false << QStringList{} << "none none none none none none none";
    }

    void noticeSamples()
    {
        QFETCH(bool, on);
        QFETCH(QStringList, muted);
        const QSet<QString> set(muted.begin(), muted.end());
        QStringList senders;
        for (int tick = 0; tick <= 18; tick += 3) {
            // The last beat of a sender's three must still name the one from the first.
            QCOMPARE(sample(tick + 2, on, set), sample(tick, on, set));
            senders.append(sample(tick, on, set));
        }
        QTEST(senders.join(' '), "senders");
        // The card is up for the first two beats of a sender and gone in the third.
        QVERIFY(NoticeDemo::cardShown(0) && NoticeDemo::cardShown(1) && !NoticeDemo::cardShown(2));
        QVERIFY(NoticeDemo::sampleOf("calls").app.isEmpty());
        QVERIFY(NoticeDemo::sampleOf("messages").app.isEmpty());
    }

    void noticeCardFollowsTheSender()
    {
        TempConfig settings;
        // Without live messages the demonstration has no sender, and so no card to look at.
        settings.config.setLiveMessages(true);
        QWidget canvas;
        NoticeDemo demo(settings.config, &canvas);
        QVERIFY(demo.card());
        QCOMPARE(demo.card()->notice().title, QStringLiteral("Friend"));
        QCOMPARE(demo.card()->notice().app, QStringLiteral("ru.keepcoder.Telegram"));
        QPointer<NoticeRow> first = demo.card();
        demo.setTick(1);
        // The same object, not an equal one: within one sender's beats the card must not be built
        // again.
        QCOMPARE(demo.card(), first.data());
        demo.setTick(3);
        // The QPointer is null with no event loop turning in between, so the old card has to be
        // deleted at once.
        QVERIFY2(!first, "a new sender replaces the card");
        QCOMPARE(demo.card()->notice().title, QStringLiteral("Family"));
    }

    // A round lasts six beats and shows 1, 2, 3, 4, 4, 4 lines: beat 4 would give 5 but is held at
    // 4, and beat 6 starts again with 1.
    void terminalLines_data()
    {
        QTest::addColumn<int>("tick");
        QTest::addColumn<int>("lines");
        for (int tick : {0, 1, 2, 3, 4, 5, 6, 12, 15})
            QTest::addRow("beat %d", tick) << tick << std::min(tick % 6 + 1, 4);
    }

    void terminalLines()
    {
        QFETCH(int, tick);
        QTEST(TerminalDemo::shownLines(tick, int(TerminalDemo::lines().size())), "lines");
    }

    // A pane holds for two beats, and its key is pressed in the second. Seven panes need 14 beats,
    // so the eight looked at here reach only the fourth.
    void hotkeyCaps_data()
    {
        QTest::addColumn<QList<Pane>>("panes");
        QTest::addColumn<bool>("hot");
        QTest::addColumn<QString>("numbers"); // beats 0 ... 7
        QTest::addColumn<QString>("pressed");
        const QList<Pane> all{Pane::home, Pane::music, Pane::calendar, Pane::tray, Pane::clipboard, Pane::agents,
            Pane::terminal};
        QTest::newRow("all on") << all << true << "11223344" << "01010101";
        // Calendar keeps 3 and tray 4 although music is gone: the number belongs to the pane, not
        // to its place in the list. Three panes make a round of six beats, so beat 6 is at home
        // again.
        QTest::newRow("music off keeps the shortcut's number")
            << QList<Pane>{Pane::home, Pane::calendar, Pane::tray} << true << "11334411" << "01010101";
        QTest::newRow("only home") << QList<Pane>{Pane::home} << true << "11111111" << "01010101";
        // With the hot keys off the panes still take their turns, but no key is pressed and the
        // caps fade to 0.4.
        QTest::newRow("hot keys off") << all << false << "11223344" << "00000000";
    }

    void hotkeyCaps()
    {
        QFETCH(QList<Pane>, panes);
        QFETCH(bool, hot);
        QString numbers;
        QString pressed;
        for (int tick = 0; tick < 8; ++tick) {
            numbers += QString::number(HotkeysDemo::number(HotkeysDemo::pane(tick, panes)));
            pressed += HotkeysDemo::pressed(tick, hot) ? '1' : '0';
        }
        QTEST(numbers, "numbers");
        QTEST(pressed, "pressed");
        QCOMPARE(HotkeysDemo::capsOpacity(hot), hot ? 1.0 : 0.4);
    }

    void miniatures()
    {
        QCOMPARE(MiniHome::width({}), 0.0);
        QCOMPARE(MiniHome::width({Widget::player, Widget::pulse, Widget::week}), 304.88);
        const QList<Pane> all{Pane::home, Pane::music, Pane::calendar, Pane::tray, Pane::clipboard, Pane::agents,
            Pane::terminal};
        // Seven panes are cut to six, while a shorter list is shown whole.
        QCOMPARE(MiniMenu::shown(all).size(), 6);
        QCOMPARE(MiniMenu::shown(all.mid(0, 4)).size(), 4);
        // In the compact style the title depends on the second argument; the icons style has none
        // even where compact would show it.
        QVERIFY(MiniMenu::titled(MenuStyle::compact, true));
        QVERIFY(!MiniMenu::titled(MenuStyle::compact, false));
        QVERIFY(!MiniMenu::titled(MenuStyle::icons, true));
        QCOMPARE(MiniIsland::bodyOpacity(false, 1), 1.0);
        QCOMPARE(MiniIsland::bodyOpacity(true, 1), 0.25);
        // The drift goes out and back in 14: from 0 to 1 at 7, and to 0 again at 14.
        QCOMPARE(StageWallpaper::drift(0), 0.0);
        QCOMPARE(StageWallpaper::drift(7), 1.0);
        QCOMPARE(StageWallpaper::drift(14), 0.0);
    }

    // The processor miniature samples as the widget in the island does: while it shows.
    void miniProcessorWidgetSamplesWhileShown()
    {
        VirtualTime time;
        TempConfig settings;
        NotchState state(settings.config, settings.store);
        Pulse& pulse = Pulse::shared();
        QWidget canvas;
        canvas.resize(600, 100);
        // The canvas has to show before the first paint, because a widget on a hidden canvas does
        // not watch the processor.
        canvas.show();
        {
            // The block ends the row's life before the last checks, which look at what it leaves
            // behind in the shared Pulse.
            MiniHome row(state, settings.config, &canvas);
            QImage image(1200, 200, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&image);
            row.paint(painter, QRectF(0, 0, 600, 100), {Widget::pulse, Widget::week});
            // Painting the row is what creates its widgets, so the first watcher appears here and
            // not with the MiniHome.
            QCOMPARE(pulse.watchers(), 1);
            QVERIFY(pulse.sampling());
            canvas.hide();
            QCOMPARE(pulse.watchers(), 0);
            canvas.show();
            QCOMPARE(pulse.watchers(), 1);
            row.paint(painter, QRectF(0, 0, 600, 100), {Widget::week});
            // A widget dropped from the row is deleted later, by a posted event. No event loop
            // runs in this test, so the event is delivered by hand.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCOMPARE(pulse.watchers(), 0);
            row.paint(painter, QRectF(0, 0, 600, 100), {Widget::pulse});
            QCOMPARE(pulse.watchers(), 1);
        }
        // Destroying the row has to end the watching too, or Pulse would go on sampling for a
        // widget that is no more.
        QCOMPARE(pulse.watchers(), 0);
        QVERIFY(!pulse.sampling());
    }

    void miniHomeDrawsTheRealWidgetsAndKeepsTheirPictures()
    {
        VirtualTime time;
        TempConfig settings;
        NotchState state(settings.config, settings.store);
        QWidget canvas;
        canvas.resize(600, 100);
        canvas.show();
        MiniHome row(state, settings.config, &canvas);
        const QList<Widget> widgets{Widget::player, Widget::notes, Widget::week};
        QImage image(1200, 200, QImage::Format_ARGB32_Premultiplied);
        // 1200 × 200 pixels at a ratio of 2 are 600 × 100 in the painter's units, the size of the
        // canvas.
        image.setDevicePixelRatio(2);
        image.fill(Qt::black);
        // Centres the row on x = 300, the middle of the canvas, at the width its widgets need.
        const QRectF box(300 - MiniHome::width(widgets) / 2, 26, MiniHome::width(widgets), 48);
        auto draw = [&] {
            QPainter painter(&image);
            row.paint(painter, box, widgets);
        };
        draw();
        // A picture that has just gone live is looked at once more, in case its widget was
        // still settling; after that only changes take new ones.
        time.advance(1);
        // Grabs of each view, counted by the paints its own view gets.
        PaintCount count;
        for (Widget widget : widgets) {
            QVERIFY(row.body(widget));
            QVERIFY2(row.body(widget)->view(), "the widget's own view, not a stand-in");
            // The bodies stay hidden as widgets: what appears on the canvas are pictures of them.
            QVERIFY(!row.body(widget)->isVisible());
            // Installed only now, after the first pictures are taken, so the count starts with a
            // settled row.
            row.body(widget)->view()->installEventFilter(&count);
        }
        // The widgets show in their boxes.
        QVERIFY(image.pixelColor(int(box.center().x() * 2), int(box.center().y() * 2)) != QColor(Qt::black));

        // Frames of a row that does not change draw the kept pictures.
        for (int frame = 0; frame < 10; ++frame)
            draw();
        time.advance(1);
        // Ten frames and a second of waiting must not make a view paint itself again.
        QCOMPARE(count.paints, 0);
        // A change takes one new picture of that widget, a moment later.
        settings.config.setNotes(QStringLiteral("Buy milk"));
        // The new picture is not taken at the moment of the change but after this delay, so time
        // has to pass before the row is drawn.
        time.advance(BodyPicture::refreshSeconds);
        draw();
        QVERIFY(count.paints >= 1);
        const int afterChange = count.paints;
        // While the canvas is hidden a change takes none until it is drawn again.
        canvas.hide();
        settings.config.setNotes(QStringLiteral("Buy bread"));
        time.advance(1);
        // Even a second later, long enough for a picture on a visible canvas, nothing has painted.
        QCOMPARE(count.paints, afterChange);

        // A widget taken out of the row takes its view with it.
        QPointer<WidgetBody> notes = row.body(Widget::notes);
        {
            // The painter gets its own block so that it has finished with the image before the
            // test goes on.
            QPainter painter(&image);
            row.paint(painter, box, {Widget::player, Widget::week});
        }
        // Delivers the delayed deletion of the notes body; until then the QPointer would still
        // hold it. The player, still in the row, keeps its body.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!notes);
        QVERIFY(!row.body(Widget::notes));
        QVERIFY(row.body(Widget::player));
    }

    // The clipboard miniature follows the history as things are copied while it shows: every
    // card shows whole, and nothing of what it showed before stays.
    void clipboardMiniatureRedrawsWhole()
    {
        Motion::setAnimationsOff(false);
        VirtualTime time;
        VirtualFrames frames;
        FakePasteboard board;
        // The stage of this page shows a real section, which is built by the installed maker. The
        // last line of the test takes the maker out again.
        SectionViews::install(SectionMaker::make);
        Clipboard& clipboard = Clipboard::shared();
        // Empties the history left in the shared clipboard at once, without cards still on their
        // way out when the stage is built.
        withoutAnimation([&] { clipboard.clear(); });
        clipboard.start();
        StageWindow window(SettingsPage::clipboard);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto settle = [&] {
            // 90 frames of 1/60 s are 1.5 s, for the cards to come to rest before pictures are
            // compared.
            for (int frame = 0; frame < 90; ++frame) {
                time.advance(1.0 / 60);
                frames.advance(1.0 / 60);
                QCoreApplication::processEvents();
            }
        };
        settle();
        // Three copies lengthen the history and one removal shortens it, so cards are moved both
        // ways.
        const std::function<void()> changes[] = {
            [&] { board.putText("First copied text"); },
            [&] { board.putText("https://example.org/page"); },
            [&] { board.putText("Wonderful third"); },
            [&] { clipboard.remove(clipboard.items().at(1)); },
        };
        for (const auto& change : changes) {
            const qsizetype before = clipboard.items().size();
            change();
            // The poll takes a copy, and a worker reads it.
            time.advance(Clipboard::pollSeconds);
            // Compares for a difference, not for growth, because the last change removes an item.
            // The wait runs in real time, as the worker does not follow the virtual clock.
            QTRY_VERIFY(clipboard.items().size() != before);
            settle();
            // The island as a stage made now draws it (the wallpaper behind differs by its age).
            StageWindow fresh(SettingsPage::clipboard);
            QVERIFY(QTest::qWaitForWindowExposed(&fresh));
            settle();
            // Takes 16 off the left, right and bottom of the island, where its outline lets the
            // wallpaper show; the top stays as it is.
            const QRect island = fresh.stage->demo()->shape().boundingRect().toRect().adjusted(16, 0, -16, -16);
            const QImage made = fresh.stage->grab(island).toImage().convertToFormat(QImage::Format_RGB32);
            const QImage shown = window.shown().copy(island);
            // Grows to take in every differing pixel, and stays empty if the two pictures match.
            QRect box;
            for (int y = 0; y < made.height(); ++y)
                for (int x = 0; x < made.width(); ++x)
                    if (apart(shown.pixel(x, y), made.pixel(x, y)))
                        box |= QRect(island.x() + x, island.y() + y, 1, 1);
            QVERIFY2(box.isEmpty(), qPrintable(QStringLiteral("%1 items, stale in %2,%3 %4×%5")
                                                   .arg(clipboard.items().size())
                                                   .arg(box.x())
                                                   .arg(box.y())
                                                   .arg(box.width())
                                                   .arg(box.height())));
        }
        SectionViews::install({});
    }

    // The scale is the smallest of 0.66, 640 / width and 198 / height. For 900 × 300 that is 0.66,
    // for 1200 × 200 it is 640 / 1200, and for 500 × 396 it is 198 / 396 = 0.5.
    void realPaneScale_data()
    {
        QTest::addColumn<QSizeF>("open");
        QTest::addColumn<double>("scale");
        QTest::newRow("height bound under the cap") << QSizeF(900, 300) << 0.66;
        QTest::newRow("width bound") << QSizeF(1200, 200) << 640.0 / 1200;
        QTest::newRow("height bound") << QSizeF(500, 396) << 0.5;
        QTest::newRow("small") << QSizeF(300, 100) << 0.66;
        // An empty size gives the cap, without dividing by zero.
        QTest::newRow("no size") << QSizeF(0, 0) << 0.66;
    }

    void realPaneScale()
    {
        QFETCH(QSizeF, open);
        QTEST(RealPane::scaleFor(open), "scale");
    }

    void realPaneViewMovesAtTheStagesPace()
    {
        VirtualFrames frames;
        TempConfig settings;
        QWidget canvas;
        RealPane pane(Pane::home, settings.config, &canvas);
        // A client of the view's frames, as its widgets' animations are.
        struct Steps : Ticker::Client {
            int steps = 0;
            // The count is above 0 after the increment, so this always answers true and the client
            // asks for further frames.
            bool step(double) override { return ++steps > 0; }
            void finish() override {}
        } steps;
        Ticker& ticker = Ticker::of(pane.view());
        ticker.add(&steps);
        frames.advance(1);
        // The ticker was given a pointer to a local object, so the client is taken out before that
        // object goes.
        ticker.remove(&steps);
        // At most six steps for a second on the frame clock: the view's animations run far slower
        // on the stage than on a display at 60 frames.
        QVERIFY2(steps.steps <= 6, qPrintable(QString::number(steps.steps)));
    }

    void realPaneOwnsItsState()
    {
        TempConfig settings;
        QWidget canvas;
        RealPane pane(Pane::calendar, settings.config, &canvas);
        // The pane comes with a state that is already open on its own section, without one being
        // passed in.
        QVERIFY(pane.state().isOpen());
        QCOMPARE(pane.state().pane(), Pane::calendar);
        // A fixed width, so the size of the miniature does not depend on the screen the test runs
        // on.
        QCOMPARE(pane.state().screenWidth(), 1500.0);
        QCOMPARE(pane.shownSize(), pane.state().openSize());
        QVERIFY(pane.view());
        settings.config.setShowCalendar(false);
        // Switching the calendar off may change the open size, and the size shown has to stay
        // equal to it.
        QCOMPARE(pane.shownSize(), pane.state().openSize());
    }
};

QTEST_MAIN(TestSettingsStage)
#include "tst_settingsStage.moc"
