/*
 * Tests the state behind one island: which section it shows, and how large it is when closed, open
 * or being edited. The sizes are worked out from the settings, the notch, the screen width and the
 * current activity at the time they are asked for, so a test sets these inputs in turn and then
 * compares the numbers. Each test has its own settings and store, but the activity hub is shared
 * by the whole process and has to be put back after use. The later tests cover the home row, the
 * stored sound panel and the change signal.
 */
#include "Island/NotchState.h"
#include "Services/Activity.h"
#include "fakes/TempConfig.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>
#include <limits>

// The data tables pass these enums from addColumn() to QFETCH.
Q_DECLARE_METATYPE(Live)
Q_DECLARE_METATYPE(MenuStyle)
Q_DECLARE_METATYPE(Pane)

namespace {

// A state on settings of its own, stored in a temporary folder.
struct Island : TempConfig {
    // Refers to the base's settings and store, which are built before it and destroyed after it.
    NotchState state{config, store};

    void notched(double width, double height)
    {
        // The flag and the size are separate: a size set without the flag still counts, as the
        // height of the menu bar.
        state.setHasNotch(true);
        state.setNotch(QSizeF(width, height));
    }
};

} // namespace

class TestNotchState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void freshStateWithoutNotch()
    {
        Island island;
        const NotchState& state = island.state;
        QCOMPARE(state.closedSize(Live::none), QSizeF(150, 12));
        QCOMPARE(state.topInset(), 42.0);
        QCOMPARE(state.radius(Live::none), 6.0);
        QCOMPARE(state.maxContent(), 1144.0);
        QCOMPARE(state.activePane(), Pane::home);
        island.config.setShowMarker(false);
        // Without its marker the closed island has no height but keeps its width of 150.
        QCOMPARE(state.closedSize(Live::none), QSizeF(150, 0));
    }

    void closedShape_data()
    {
        QTest::addColumn<bool>("notch");
        QTest::addColumn<Live>("live");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("outerWidth");

        // The notch is 200 × 32; without one the menu bar is 24 high and the marker 150 × 12.
        QTest::newRow("notch none") << true << Live::none << QSizeF(200, 32) << 9.0 << 210.0;
        QTest::newRow("notch music") << true << Live::music << QSizeF(304, 32) << 12.0 << 320.0;
        QTest::newRow("notch charging") << true << Live::charging << QSizeF(304, 32) << 12.0 << 320.0;
        QTest::newRow("notch timer") << true << Live::timer << QSizeF(304, 32) << 12.0 << 320.0;
        QTest::newRow("notch event") << true << Live::event << QSizeF(304, 32) << 12.0 << 320.0;
        QTest::newRow("notch volume") << true << Live::volume << QSizeF(376, 32) << 12.0 << 392.0;
        QTest::newRow("notch siri") << true << Live::siri << QSizeF(376, 32) << 12.0 << 392.0;
        // Song, notice and alarm add a fixed height below the notch or menu bar: 27, 50 and 62.
        // Here 32 + 27 = 59; without a notch 24 + 27 = 51.
        QTest::newRow("notch song") << true << Live::song << QSizeF(388, 59) << 17.0 << 404.0;
        QTest::newRow("notch notice") << true << Live::notice << QSizeF(340, 82) << 22.0 << 356.0;
        QTest::newRow("notch alarm") << true << Live::alarm << QSizeF(372, 94) << 26.0 << 388.0;
        QTest::newRow("bare none") << false << Live::none << QSizeF(150, 12) << 6.0 << 160.0;
        // Beside a missing notch the activity is 86 narrower: 304 becomes 218, and likewise 376
        // becomes 290 for the volume. Notice and alarm have the same width either way.
        QTest::newRow("bare music") << false << Live::music << QSizeF(218, 24) << 12.0 << 234.0;
        QTest::newRow("bare volume") << false << Live::volume << QSizeF(290, 24) << 12.0 << 306.0;
        QTest::newRow("bare song") << false << Live::song << QSizeF(302, 51) << 17.0 << 318.0;
        QTest::newRow("bare notice") << false << Live::notice << QSizeF(340, 74) << 22.0 << 356.0;
        QTest::newRow("bare alarm") << false << Live::alarm << QSizeF(372, 86) << 26.0 << 388.0;
    }
    void closedShape()
    {
        QFETCH(bool, notch);
        QFETCH(Live, live);
        QFETCH(QSizeF, size);
        QFETCH(double, radius);
        QFETCH(double, outerWidth);
        Island island;
        if (notch)
            island.notched(200, 32);
        else
            island.state.setNotch(QSizeF(0, 24));
        QCOMPARE(island.state.closedSize(live), size);
        QCOMPARE(island.state.radius(live), radius);
        // The ears add to the width; the height is that of the closed size.
        QCOMPARE(island.state.outerSize(live), QSizeF(outerWidth, size.height()));
        island.state.setOpen(true);
        // Once open, the island has one radius, whatever the activity.
        QCOMPARE(island.state.radius(live), 32.0);
    }

    void menuStyleAndBar_data()
    {
        QTest::addColumn<double>("notchWidth"); // 0: no notch
        QTest::addColumn<MenuStyle>("style");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<double>("barWidth");
        QTest::addColumn<double>("paneWidth");
        QTest::addColumn<bool>("showsBar");
        QTest::addColumn<bool>("showsMenu");

        // Seven sections: the tabs take 32 × 7 = 224.
        QTest::newRow("bare, bar inside") << 0.0 << MenuStyle::notch << false << 322.0 << 736.0 << true << false;
        // The bar grows with the notch, unit for unit: 696 for a notch of 200, 796 for one of 300.
        QTest::newRow("notch 200, bar inside") << 200.0 << MenuStyle::notch << false << 696.0 << 736.0 << true << false;
        // Panes are at least 736 wide. The bar's 796 less the margin of 44 is 752, so here the bar
        // decides; with a notch of 200 it gives 652 and the minimum holds.
        QTest::newRow("notch 300 widens panes") << 300.0 << MenuStyle::notch << false << 796.0 << 752.0 << true << false;
        QTest::newRow("compact") << 200.0 << MenuStyle::compact << false << 300.0 << 736.0 << false << true;
        // With the menu outside the island, the same wide notch does not widen the panes.
        QTest::newRow("icons") << 300.0 << MenuStyle::icons << false << 300.0 << 736.0 << false << true;
        QTest::newRow("dots") << 0.0 << MenuStyle::dots << false << 300.0 << 736.0 << false << true;
        // Editing hides the bar, whose width drops to 300, but the pane keeps the 752 it had with
        // the bar.
        QTest::newRow("editing keeps pane width") << 300.0 << MenuStyle::notch << true << 300.0 << 752.0 << false << false;
        QTest::newRow("editing hides menu") << 0.0 << MenuStyle::compact << true << 300.0 << 736.0 << false << false;
    }
    void menuStyleAndBar()
    {
        QFETCH(double, notchWidth);
        QFETCH(MenuStyle, style);
        QFETCH(bool, editing);
        QFETCH(double, barWidth);
        QFETCH(double, paneWidth);
        QFETCH(bool, showsBar);
        QFETCH(bool, showsMenu);
        Island island;
        if (notchWidth > 0)
            island.notched(notchWidth, 32);
        island.config.setMenuStyle(style);
        island.state.setEditing(editing);
        // While the island is closed neither is shown, whatever the style and the editing flag
        // say.
        QCOMPARE(island.state.showsBar(), false);
        QCOMPARE(island.state.showsMenu(), false);
        island.state.setOpen(true);
        QCOMPARE(island.state.barWidth(), barWidth);
        QCOMPARE(island.state.paneWidth(), paneWidth);
        QCOMPARE(island.state.showsBar(), showsBar);
        QCOMPARE(island.state.showsMenu(), showsMenu);
        const QSizeF open = island.state.openSize();
        // The area that reacts to the pointer is 24 wider than the island and 42 higher when the
        // menu shows. While editing it is one large fixed area instead, independent of the open
        // size.
        QCOMPARE(island.state.hitSize(),
                 editing ? QSizeF(2480, 4000) : QSizeF(open.width() + 24, open.height() + (showsMenu ? 42 : 0)));
    }

    void menuNeedsTwoSections()
    {
        Island island;
        island.config.setMenuStyle(MenuStyle::compact);
        // Of the seven sections, home and terminal are left. The loop holds pointers to member
        // functions, and the brackets around .* are needed because a call binds tighter than it
        // does.
        for (auto off : {&Config::setShowMusic, &Config::setShowCalendar, &Config::setShowTray,
                         &Config::setShowClipboard, &Config::setShowAgents})
            (island.config.*off)(false);
        island.state.setOpen(true);
        QVERIFY(island.state.showsMenu());
        // With home alone there is nothing to choose from. The change shows at once, while the
        // island stays open.
        island.config.setShowTerminal(false);
        QVERIFY(!island.state.showsMenu());
    }

    void content_data()
    {
        QTest::addColumn<Pane>("pane");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QSizeF>("content");
        QTest::addColumn<QSizeF>("open");

        // No notch, bar inside the island (322 wide), margin 44, top inset 42.
        QTest::newRow("home row") << Pane::home << "" << QSizeF(746, 112) << QSizeF(790, 174);
        QTest::newRow("home solo player") << Pane::home << "solo" << QSizeF(440, 138) << QSizeF(484, 200);
        QTest::newRow("home player, big player off") << Pane::home << "solo small" << QSizeF(300, 112) << QSizeF(344, 174);
        // A screen 800 wide leaves 704 for the content. The row asks for 746 and is cut to that,
        // which gives an island of 704 + 44 = 748.
        QTest::newRow("home row on a narrow screen") << Pane::home << "narrow" << QSizeF(704, 112) << QSizeF(748, 174);
        QTest::newRow("music") << Pane::music << "" << QSizeF(440, 138) << QSizeF(484, 200);
        QTest::newRow("music, short player, sound panel") << Pane::music << "short sound" << QSizeF(440, 286)
                                                          << QSizeF(484, 348);
        // The word "no" alone sets this case; "music" in the setup text is not looked at.
        QTest::newRow("music switched off shows home") << Pane::music << "no music" << QSizeF(746, 112)
                                                       << QSizeF(790, 174);
        QTest::newRow("calendar") << Pane::calendar << "" << QSizeF(736, 118) << QSizeF(780, 180);
        QTest::newRow("tray") << Pane::tray << "" << QSizeF(736, 118) << QSizeF(780, 180);
        QTest::newRow("tray converting") << Pane::tray << "converting" << QSizeF(736, 122) << QSizeF(780, 184);
        QTest::newRow("clipboard") << Pane::clipboard << "" << QSizeF(736, 118) << QSizeF(780, 180);
        QTest::newRow("clipboard compact") << Pane::clipboard << "compact" << QSizeF(736, 252) << QSizeF(780, 314);
        QTest::newRow("agents") << Pane::agents << "" << QSizeF(736, 144) << QSizeF(780, 206);
        QTest::newRow("terminal") << Pane::terminal << "" << QSizeF(736, 236) << QSizeF(780, 298);
        // A drag brings up the tray whatever section was chosen, so this row and the next have the
        // size of the tray row.
        QTest::newRow("dropping on home") << Pane::home << "dropping" << QSizeF(736, 118) << QSizeF(780, 180);
        QTest::newRow("dropping on music") << Pane::music << "dropping" << QSizeF(736, 118) << QSizeF(780, 180);
        // The extra width counts on both sides and the extra height once: 780 + 2 × 10 = 800 and
        // 180 + 10 = 190. The content itself keeps its size.
        QTest::newRow("extra room") << Pane::calendar << "extra" << QSizeF(736, 118) << QSizeF(800, 190);
        // Widgets are edited in the home row, so home replaces the chosen section.
        QTest::newRow("editing shows home") << Pane::terminal << "editing" << QSizeF(746, 112) << QSizeF(790, 174);
    }
    void content()
    {
        QFETCH(Pane, pane);
        QFETCH(QString, setup);
        QFETCH(QSizeF, content);
        QFETCH(QSizeF, open);
        Island island;
        island.state.setPane(pane);
        // The setup text is a list of words, and each word below switches on one condition.
        // SkipEmptyParts turns an empty text into an empty list.
        const QStringList flags = setup.split(' ', Qt::SkipEmptyParts);
        if (flags.contains("solo"))
            island.config.setWidgets({Widget::player});
        if (flags.contains("small"))
            island.config.setHomeBigPlayer(false);
        if (flags.contains("narrow"))
            island.state.setScreenWidth(800);
        if (flags.contains("short"))
            island.config.setPlayerExtended(false);
        if (flags.contains("sound"))
            island.state.setSoundPanel(true);
        if (flags.contains("no"))
            island.config.setShowMusic(false);
        if (flags.contains("converting"))
            island.state.setConverting(QUrl::fromLocalFile("/tmp/a.mov"));
        if (flags.contains("compact"))
            island.config.setClipCompact(true);
        if (flags.contains("dropping"))
            island.state.setDropping(true);
        if (flags.contains("extra")) {
            island.config.setExtraWidth(10);
            island.config.setExtraHeight(10);
        }
        if (flags.contains("editing"))
            island.state.setEditing(true);
        // Read after all conditions are set, so the order of the branches above does not matter.
        QCOMPARE(island.state.contentSize(), content);
        QCOMPARE(island.state.openSize(), open);
    }

    void topInsetFollowsTheNotch_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("inset");
        // The inset is the notch's height plus 10, but at least 42: 24 + 10 = 34 is raised to 42,
        // 32 + 10 just meets it, and 38 + 10 = 48 exceeds it.
        QTest::newRow("short notch") << 24.0 << 42.0;
        QTest::newRow("32") << 32.0 << 42.0;
        QTest::newRow("tall notch") << 38.0 << 48.0;
    }
    void topInsetFollowsTheNotch()
    {
        QFETCH(double, height);
        QFETCH(double, inset);
        Island island;
        island.notched(200, height);
        QCOMPARE(island.state.topInset(), inset);
    }

    void maxContentHasAFloor()
    {
        Island island;
        island.state.setScreenWidth(300);
        // The content may take 300 even when the screen is no wider than that, and the pane's
        // usual minimum of 736 gives way to this limit.
        QCOMPARE(island.state.maxContent(), 300.0);
        QCOMPARE(island.state.paneWidth(), 300.0);
        island.state.setScreenWidth(400);
        // The extra width takes twice its value from the room, here 80, and the result is still
        // held at 300.
        island.config.setExtraWidth(40);
        QCOMPARE(island.state.maxContent(), 300.0);
    }

    // A hand-edited file may hold any size; the island uses it within 0...40 wide and 0...30
    // high, and ignores one that is no finite number.
    void extremeExtraSizes_data()
    {
        QTest::addColumn<double>("extra");
        QTest::addColumn<QSizeF>("open");
        constexpr double inf = std::numeric_limits<double>::infinity();
        // The calendar at rest is 736 × 118 in a 780 × 180 island.
        QTest::newRow("1e308") << 1e308 << QSizeF(860, 210);
        QTest::newRow("-1e308") << -1e308 << QSizeF(780, 180);
        // Infinity counts as no extra at all, not as the largest one allowed.
        QTest::newRow("infinity") << inf << QSizeF(780, 180);
        QTest::newRow("minus infinity") << -inf << QSizeF(780, 180);
        QTest::newRow("not a number") << std::nan("") << QSizeF(780, 180);
    }
    void extremeExtraSizes()
    {
        QFETCH(double, extra);
        QFETCH(QSizeF, open);
        Island island;
        island.state.setPane(Pane::calendar);
        island.config.setExtraWidth(extra);
        island.config.setExtraHeight(extra);
        QCOMPARE(island.state.contentSize(), QSizeF(736, 118));
        QCOMPARE(island.state.openSize(), open);
        // True for the row with 1e308 alone, where 2 × 40 is taken off: 1144 − 80 = 1064. Negative
        // and non-finite values leave the limit unchanged.
        QCOMPARE(island.state.maxContent(), std::isfinite(extra) && extra > 0 ? 1064.0 : 1144.0);
    }

    void pendingWidgetInsertion_data()
    {
        QTest::addColumn<int>("widget");
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<Widget>>("row");
        // The row at rest is player, pulse, week. An index outside it is brought to the nearest
        // end, so −5 acts as 0 and 99 as 3.
        QTest::newRow("negative inserts first") << int(Widget::notes) << -5
                                                << QList<Widget>{Widget::notes, Widget::player, Widget::pulse, Widget::week};
        QTest::newRow("past the end appends") << int(Widget::notes) << 99
                                              << QList<Widget>{Widget::player, Widget::pulse, Widget::week, Widget::notes};
        QTest::newRow("in between") << int(Widget::notes) << 1
                                    << QList<Widget>{Widget::player, Widget::notes, Widget::pulse, Widget::week};
        // A widget that is already in the row is neither doubled nor moved to the pending index.
        QTest::newRow("already in the row") << int(Widget::pulse) << 0
                                            << QList<Widget>{Widget::player, Widget::pulse, Widget::week};
    }
    void pendingWidgetInsertion()
    {
        QFETCH(int, widget);
        QFETCH(int, index);
        QFETCH(QList<Widget>, row);
        Island island;
        // The index has an effect only together with a pending widget; homeWidgets() merges both
        // into the row it returns.
        island.state.setPending(Widget(widget));
        island.state.setPendingIndex(index);
        QCOMPARE(island.state.homeWidgets(), row);
    }

    void soloNeedsThePlayerAlone()
    {
        Island island;
        island.config.setWidgets({Widget::player});
        QVERIFY(island.state.homeSolo());
        // A widget held over the row counts as a second one, so the player is no longer alone.
        island.state.setPending(Widget::timer);
        QVERIFY(!island.state.homeSolo());
        // Cleared first, so that the next check depends on editing alone.
        island.state.setPending(std::nullopt);
        island.state.setEditing(true);
        QVERIFY(!island.state.homeSolo());
    }

    void soundPanelIsStoredOnEveryAssignment()
    {
        Island island;
        QVERIFY(!island.state.soundPanel());
        QSignalSpy writes(&island.store, &Defaults::changed);
        island.state.setSoundPanel(true);
        island.state.setSoundPanel(true);
        // The second assignment changes nothing but is written all the same, so two writes are
        // counted.
        QCOMPARE(writes.count(), 2);
        QVERIFY(island.store.boolValue("soundPanel"));

        // A state reads the stored value when it is created.
        NotchState later(island.config, island.store);
        QVERIFY(later.soundPanel());
        later.setSoundPanel(false);
        // States do not follow each other: the first one keeps its own value after another has
        // stored false. A state created now reads the new one.
        QVERIFY(island.state.soundPanel());
        QVERIFY(!NotchState(island.config, island.store).soundPanel());
    }

    void publishedFieldsSignalTheirChanges()
    {
        Island island;
        QSignalSpy spy(&island.state, &NotchState::changed);
        island.state.setPane(Pane::tray);
        island.state.setDropZone(DropZone::convert);
        // The pane is already the tray, so there is no third signal; unlike the sound panel, an
        // equal value is ignored here.
        island.state.setPane(Pane::tray);
        QCOMPARE(spy.count(), 2);
    }

    void liveReadsTheHub()
    {
        Island island;
        island.notched(200, 32);
        // The hub is one object for the whole process, so setSiri(false) below is needed to keep
        // this activity out of other tests.
        Activity::shared().setSiri(true);
        QCOMPARE(island.state.live(), Live::siri);
        // Without an argument the size is that of the current activity. The closed island reacts
        // over its outer width, 376 + 2 × 8 = 392, without the 24 added when it is open.
        QCOMPARE(island.state.closedSize(), QSizeF(376, 32));
        QCOMPARE(island.state.hitSize(), QSizeF(392, 32));
        Activity::shared().setSiri(false);
        QCOMPARE(island.state.live(), Live::none);
    }
};

QTEST_MAIN(TestNotchState)
#include "tst_notchState.moc"
