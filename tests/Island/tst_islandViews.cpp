/*
 * Exercises the island's widgets under Qt Test: the closed and open views, the pane menu, notices,
 * the carried card and the gallery. Static functions for sizes, symbols and texts are compared
 * with plain values, often from data tables. The behaviour tests build a NotchState on a temporary
 * configuration, hand it to a view, change the state or configuration and look at the view,
 * stepping virtual frames where an animation runs. The language, the animation switch and the
 * installed section maker are shared by the whole process, so cleanup resets the first two and the
 * tests that install a maker replace it with an empty one at their end.
 */
#include "Island/AlarmRow.h"
#include "Island/CarriedWidget.h"
#include "Island/ClosedView.h"
#include "Island/DotLabel.h"
#include "Island/NotchRoot.h"
#include "Island/NotchState.h"
#include "Island/NoticeRow.h"
#include "Island/OpenView.h"
#include "Island/PaneLabel.h"
#include "Island/PaneTab.h"
#include "Island/SectionViews.h"
#include "Island/PaneMenu.h"
#include "Island/InsideBar.h"
#include "Island/PeekButton.h"
#include "Kit/IslandButton.h"
#include "Motion/TransitionLayer.h"
#include "Island/TrayBadge.h"
#include "Kit/LevelMeter.h"
#include "Kit/LoadingBar.h"
#include "Model/AppLanguage.h"
#include "Motion/Motion.h"
#include "fakes/FakePowerSources.h"
#include "fakes/FakeWorkspace.h"
#include "fakes/Render.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualFrames.h"
#include "fakes/VirtualTime.h"
#include "fakes/Tracks.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStandardPaths>
#include <QtTest>

// Qt Test stores table cells as QVariant, so each type used in addColumn and QFETCH below has to
// be known to the meta-type system.
Q_DECLARE_METATYPE(Live)
Q_DECLARE_METATYPE(Peek)
Q_DECLARE_METATYPE(ClosedView::Mark)
Q_DECLARE_METATYPE(NotchRoot::Row)
Q_DECLARE_METATYPE(NoticeRow::Picture)

Q_DECLARE_METATYPE(MenuStyle)

namespace {

// The one name ties three things together: the desktop entry's file name, the icon's file name and
// the application id put in the notices.
const QString chatApp = QStringLiteral("quill.views.chat");

// A section that tells its paints and its size then, and whether it still exists.
class TellingSection : public QWidget {
public:
    // Holds the caller's list by reference, so the list has to outlive the widget. The sizes stay
    // readable after the section itself is destroyed.
    TellingSection(QWidget* parent, QList<QSize>& paints) : QWidget(parent), paints_(paints) {}

protected:
    // Draws nothing; one entry per paint event lets a test count the paints as well as check the
    // size.
    void paintEvent(QPaintEvent*) override { paints_.append(size()); }

private:
    QList<QSize>& paints_;
};

} // namespace

// Qt Test runs each slot as a test and feeds a slot from the one of the same name ending in _data.
// initTestCase runs once before them, cleanup after each test and each data row, and
// cleanupTestCase at the end.
class TestIslandViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Has to come before the first writableLocation call: test mode redirects the standard
        // paths, so the fake application does not land among the user's real ones.
        QStandardPaths::setTestModeEnabled(true);
        // An installed application whose icon is a red image.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        // The redirected folder may not exist yet, and saving a file does not create its folder.
        QVERIFY(QDir().mkpath(folder));
        QImage red(64, 64, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(folder + "/" + chatApp + ".png"));
        QFile entry(folder + "/" + chatApp + ".desktop");
        QVERIFY(entry.open(QIODevice::WriteOnly));
        // The icon is given as an absolute path, so finding it does not depend on an icon theme.
        // The entry is flushed and closed when the QFile leaves scope, before the first test reads
        // it.
        entry.write("[Desktop Entry]\nType=Application\nName=Chat\nExec=chat\nIcon=" + folder.toUtf8() + "/" + chatApp.toUtf8()
            + ".png\n");
    }
    void cleanupTestCase()
    {
        // Test mode is still on, so this is the same redirected folder that initTestCase wrote to.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        QFile::remove(folder + "/" + chatApp + ".desktop");
        QFile::remove(folder + "/" + chatApp + ".png");
    }
    void cleanup()
    {
        // Runs also after a failed comparison, which leaves its test early, so a test that
        // switched to Russian or turned animations off cannot change the results of the next one.
        setAppLanguage("en");
        Motion::setAnimationsOff(false);
    }

    void keyedAnimation_data()
    {
        // A row lists the keys that change together and the one whose animation has to win.
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<NotchRoot::Row>("row");
        QTest::newRow("live") << QStringList{"live"} << NotchRoot::Row::live;
        QTest::newRow("pane") << QStringList{"pane"} << NotchRoot::Row::pane;
        // The winner stands last in the list here, but the order of the list has no effect: each
        // name sets its own field, and only the finished keys are compared.
        QTest::newRow("editing wins over everything") << QStringList{"dropping", "live", "editing"} << NotchRoot::Row::editing;
        QTest::newRow("live wins over the pane and the drop") << QStringList{"dropping", "pane", "live"} << NotchRoot::Row::live;
        QTest::newRow("a new output") << QStringList{"outputs"} << NotchRoot::Row::outputs;
        QTest::newRow("drop") << QStringList{"dropping"} << NotchRoot::Row::dropping;
        QTest::newRow("style last") << QStringList{"style", "dropping"} << NotchRoot::Row::dropping;
    }
    void keyedAnimation()
    {
        QFETCH(QStringList, changes);
        QFETCH(NotchRoot::Row, row);
        // Both start from the defaults, so they differ only in the fields a row names. A value set
        // below has to differ from its default, or the change would not be seen.
        NotchRoot::Keys before;
        NotchRoot::Keys after;
        for (const QString& change : changes) {
            if (change == "live") after.live = Live::volume;
            if (change == "pane") after.pane = Pane::music;
            if (change == "editing") after.editing = true;
            if (change == "dropping") after.dropping = true;
            if (change == "outputs") after.outputs = 2;
            if (change == "style") after.style = NotchStyle::classic;
        }
        QCOMPARE(NotchRoot::keyedRow(before, after), std::optional<NotchRoot::Row>(row));
        // Equal keys give no row at all, which is distinct from any of the rows.
        QCOMPARE(NotchRoot::keyedRow(before, before), std::nullopt);
    }

    void dropSpringFollowsTheSpeed()
    {
        // The drop resize settles later at each slower speed.
        double settle[3];
        // For each speed, walks along the curve in steps of 0.01 until it counts as at rest within
        // 0.001, and keeps that time.
        for (MotionSpeed speed : {MotionSpeed::normal, MotionSpeed::slower, MotionSpeed::slowest}) {
            const Curve curve = NotchRoot::rowCurve(NotchRoot::Row::dropping, speed);
            double t = 0;
            while (!curve.atRest({1, 0}, t, 1e-3))
                t += 0.01;
            // The speed is the array index, so the three enumerators have to be 0, 1 and 2, from
            // normal to slowest, for the comparison below to mean anything.
            settle[int(speed)] = t;
        }
        QVERIFY(settle[0] < settle[1] && settle[1] < settle[2]);
    }

    void islandGeometry()
    {
        QCOMPARE(NotchRoot::earOf(true, Live::none), 12.0);
        QCOMPARE(NotchRoot::earOf(false, Live::music), 8.0);
        QCOMPARE(NotchRoot::earOf(false, Live::none), 5.0);
        QCOMPARE(NotchRoot::cornerTop(false, 24), 5.0);
        // The heights 38 and 28 fit (height − 24) / 2, giving 7 and 2. The same sum would give −2
        // for 20, but the result there is still 2.
        QCOMPARE(NotchRoot::cornerTop(true, 38), 7.0);
        QCOMPARE(NotchRoot::cornerTop(true, 28), 2.0);
        QCOMPARE(NotchRoot::cornerTop(true, 20), 2.0);
    }

    void closedMarks_data()
    {
        QTest::addColumn<Live>("live");
        QTest::addColumn<Peek>("peek");
        QTest::addColumn<ClosedView::Mark>("leading");
        QTest::addColumn<ClosedView::Mark>("trailing");
        using M = ClosedView::Mark;
        QTest::newRow("music") << Live::music << Peek::none << M::cover << M::bars;
        // A button peek replaces only the trailing bars. The title peek in the next row leaves
        // both marks as they are.
        QTest::newRow("music peeked") << Live::music << Peek::button << M::cover << M::peek;
        QTest::newRow("song") << Live::song << Peek::title << M::cover << M::bars;
        QTest::newRow("charging") << Live::charging << Peek::none << M::bolt << M::battery;
        QTest::newRow("notice has only its card") << Live::notice << Peek::none << M::none << M::none;
        QTest::newRow("siri") << Live::siri << Peek::none << M::orb << M::siri;
    }
    void closedMarks()
    {
        QFETCH(Live, live);
        QFETCH(Peek, peek);
        QFETCH(ClosedView::Mark, leading);
        QFETCH(ClosedView::Mark, trailing);
        // The marks are a function of the live activity and the peek alone, so no view has to be
        // built to check them.
        QCOMPARE(ClosedView::marks(live, peek), std::make_pair(leading, trailing));
    }

    void closedValues()
    {
        // The cover stops growing with the height: 32 and 38 both give 22, while 20 gives 14.
        QCOMPARE(ClosedView::coverSide(32), 22.0);
        QCOMPARE(ClosedView::coverSide(20), 14.0);
        QCOMPARE(ClosedView::coverSide(38), 22.0);
        // A level just above zero already gets the crossed-out speaker: 0.004 is 0.4 percent,
        // which rounds to 0.
        QCOMPARE(ClosedView::speakerSymbol(0.004), QString("speaker.slash.fill"));
        QCOMPARE(ClosedView::speakerSymbol(0.5), QString("speaker.wave.3.fill"));
        // An empty meter still shows a stub 5 wide. Otherwise the fill is the level's share of 44,
        // so 0.626 gives 27.544.
        QCOMPARE(LevelMeter::fillWidth(0), 5.0);
        QCOMPARE(LevelMeter::fillWidth(0.626), 0.626 * 44);
        QCOMPARE(LevelMeter::fillWidth(1), 44.0);
        QCOMPARE(LevelMeter::number(0.626), QString("63"));
        // Half a percent rounds up, so 0.005 reads 1, just as 62.6 percent reads 63 above.
        QCOMPARE(LevelMeter::number(0.005), QString("1"));
        QCOMPARE(LevelMeter::number(0), QString("0"));
        // An empty artist leaves the title alone, without the separator. In the next check the
        // song activity wins over the playing track, whose "Old" and "X" do not appear, and the
        // artist comes before the title. With neither there is no line.
        QCOMPARE(ClosedView::songLine(std::nullopt, playingTrack("Song", "")), QString("Song"));
        QCOMPARE(ClosedView::songLine(Activity::Song{{}, "New", "Band"}, playingTrack("Old", "X")),
            QString("Band - New"));
        QCOMPARE(ClosedView::songLine(std::nullopt, std::nullopt), std::nullopt);
        QCOMPARE(ClosedView::minutesText(12), QString("12 min"));
        // The same call gives Russian from here on, so the texts are looked up when asked for and
        // not kept from an earlier language.
        setAppLanguage("ru");
        QCOMPARE(ClosedView::minutesText(12), QString("12 мин"));
        QCOMPARE(AlarmRow::texts(Pomodoro::Mode::rest).start, QString("Начать фокус"));
    }

    void openHint_data()
    {
        QTest::addColumn<double>("openWidth");
        QTest::addColumn<bool>("notched");
        // The rows wrap their numbers in qsizetype because Qt Test requires each cell to have
        // exactly its column's type; a bare 2 would be an int.
        QTest::addColumn<qsizetype>("widgets");
        QTest::addColumn<bool>("shown");
        // With a 200 wide notch, the room left of it is (W − 200) / 2 − 22 − 8.
        QTest::newRow("room 209.9") << 679.8 << true << qsizetype(2) << false;
        QTest::newRow("room 210") << 680.0 << true << qsizetype(2) << true;
        // The room here is (900 − 200) / 2 − 30 = 320, so width is not what hides the hint: a
        // single widget is.
        QTest::newRow("one widget") << 900.0 << true << qsizetype(1) << false;
        QTest::newRow("no notch: the whole band") << 300.0 << false << qsizetype(2) << true;
    }
    void openHint()
    {
        QFETCH(double, openWidth);
        QFETCH(bool, notched);
        QFETCH(qsizetype, widgets);
        QFETCH(bool, shown);
        const auto hint = OpenView::hint(openWidth, 200, notched, 0, true, widgets);
        QCOMPARE(hint.has_value(), shown);
        if (hint && !notched)
            QCOMPARE(hint->width, openWidth - 44);
        // With the fifth argument false there is no hint in any row, also in those whose width and
        // widget count would allow one.
        QVERIFY(!OpenView::hint(openWidth, 200, notched, 0, false, widgets));
        // Beside a notch the bar takes the height it is given. Without one it is 34 high although
        // 24 is passed, and is inset by 14 on both sides: 800 − 28 = 772.
        QCOMPARE(OpenView::barFrame(800, 32, true).height(), 32.0);
        QCOMPARE(OpenView::barFrame(800, 24, false), QRectF(14, 0, 772, 34));
    }

    void menuPieces()
    {
        // Items run from x 8 with gaps of 5: 8, then 8 + 16 + 5 = 29, then 29 + 6 + 5 = 40. Each
        // is centred in the height of 20 below the top padding of 3, so y is 3 + (20 − 6) / 2 =
        // 10.
        QCOMPARE(PaneMenu::row({{16, 6}, {6, 6}, {6, 6}}, 5, {8, 3}, 20),
            (QList<QRectF>{{8, 10, 16, 6}, {29, 10, 6, 6}, {40, 10, 6, 6}}));
        // With the first argument at 0 the pill is a dot 6 across, which the second argument
        // stretches to 16. The first argument at 1 makes it 20 high.
        QCOMPARE(DotLabel::pill(0, 0, 40), QSizeF(6, 6));
        QCOMPARE(DotLabel::pill(0, 1, 40), QSizeF(16, 6));
        QCOMPARE(DotLabel::pill(1, 0, 40).height(), 20.0);
        QCOMPARE(DotLabel::fill(0, 0), 0.36);
        QCOMPARE(DotLabel::fill(1, 0), 0.2);
        QCOMPARE(DotLabel::fill(0, 1), 0.95);
        const QRectF item(100, 50, 30, 24);
        const QRectF one = TrayBadge::rect(item, 3, QFont::Bold);
        QCOMPARE(one.width(), 13.0);
        // The item's right edge is 130 and its top 50, so the badge sticks out 3 to the right and
        // 4 above.
        QCOMPARE(one.topRight(), QPointF(133, 46));
        // One digit keeps the badge at 13; three digits need more, so it widens.
        QVERIFY(TrayBadge::rect(item, 128, QFont::Bold).width() > 13);
    }

    // A new number of tray files shows on the badge at once, not at the item's next repaint
    // for another reason, on the menu's label and on the bar's tab.
    void trayBadgeShowsANewCountAtOnce()
    {
        // With animations on, a transition still running could repaint the widgets by itself and
        // hide a missing update.
        Motion::setAnimationsOff(true);
        QWidget window;
        auto* label = new PaneLabel(Pane::tray, true, &window);
        auto* tab = new PaneTab(Pane::tray, &window);
        label->setGeometry(0, 0, 80, 40);
        tab->setGeometry(100, 0, 40, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        label->setTrayCount(3);
        tab->setTrayCount(3);
        // Delivers the paints for the count of 3 before the filter is installed, so that only
        // paints after the change to 2 are recorded.
        QCoreApplication::processEvents();

        struct Paints : QObject {
            QSet<QObject*> painted;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    painted.insert(watched);
                // Lets the event through; the filter only watches, and the widgets still paint.
                return false;
            }
        } paints;
        label->installEventFilter(&paints);
        tab->installEventFilter(&paints);
        label->setTrayCount(2);
        tab->setTrayCount(2);
        // A repaint request is served by the event loop, not inside setTrayCount, so the check
        // waits. Both widgets have to be in the set: one repainting does not do for the other.
        QTRY_COMPARE(paints.painted, (QSet<QObject*>{label, tab}));
    }

    // The resting highlight is copied from a picture of its fill: over a translucent, uneven
    // background the copy leaves exactly the pixels the fill leaves, wherever the highlight
    // falls within a device pixel, also in a widget rendered at another ratio than its own.
    void highlightPictureIsTheFill_data()
    {
        QTest::addColumn<QRectF>("lit");
        QTest::addColumn<double>("ratio");
        QTest::newRow("whole points") << QRectF(17, 6, 84, 24) << 2.0;
        QTest::newRow("half points") << QRectF(17.5, 6.5, 32, 24) << 2.0;
        QTest::newRow("fractions") << QRectF(20.37, 5.81, 61.29, 24) << 2.0;
        QTest::newRow("ratio 1.5") << QRectF(20.37, 5.81, 61.29, 24) << 1.5;
        QTest::newRow("ratio 1") << QRectF(17.5, 6.25, 32, 24) << 1.0;
    }
    void highlightPictureIsTheFill()
    {
        QFETCH(QRectF, lit);
        QFETCH(double, ratio);
        // Paints the same ground and highlight in two ways, by plain fill or by copying the kept
        // picture, so that two runs can be compared pixel by pixel.
        struct View : QWidget {
            View(QWidget* parent, QRectF area, bool copy) : QWidget(parent), lit(area), copied(copy) {}
            void paintEvent(QPaintEvent*) override
            {
                QPainter painter(this);
                QLinearGradient ground(0, 0, width(), height());
                // Colour and opacity both change across the widget, so a copy that blends even
                // slightly differently from the fill, or carries some of the ground with it, shows
                // up in the comparison.
                ground.setColorAt(0, QColor(200, 30, 90, 40));
                ground.setColorAt(1, QColor(10, 120, 250, 230));
                painter.fillRect(rect(), ground);
                // Where device pixels fall between the widget's (ratio 1.5 at an odd place) the
                // menu fills instead, as here.
                if (!copied || !PaneMenu::copyHighlight(painter, kept, lit))
                    PaneMenu::fillHighlight(painter, lit);
            }
            QRectF lit;
            bool copied;
            // Lives in the view and not in the paint, so the picture can be reused by a later
            // paint and looked at after rendering.
            PaneMenu::Lit kept;
        };
        // Renders the view twice, inside a host and then alone, and reports whether the second
        // rendering made a picture.
        const auto picture = [&](bool copied) {
            QWidget host;
            host.resize(160, 50);
            // Made after the host and so destroyed before it; the host must not be left to delete
            // a child that lives on the stack.
            View view(&host, lit, copied);
            // The odd position matters at ratio 1.5: 13 and 7 become 19.5 and 10.5 device pixels,
            // so the view starts in the middle of a pixel.
            view.setGeometry(13, 7, 140, 40);
            const QImage placed = Render::toImage(host, ratio);
            // Forgets the picture from the hosted rendering, so the null check below speaks for
            // the rendering alone, where the view starts at the origin.
            view.kept = {};
            const QImage alone = Render::toImage(view, ratio);
            return std::tuple(placed, alone, !view.kept.picture.isNull());
        };
        const auto [filled, filledAlone, filledCopies] = picture(false);
        const auto [copied, copiedAlone, copies] = picture(true);
        // Guards the comparisons that follow: if the copying run had quietly filled instead, equal
        // images would prove nothing.
        QVERIFY(!filledCopies && copies);
        QVERIFY(filled == copied);
        QVERIFY(filledAlone == copiedAlone);
    }

    // The island asks the installed maker for each section's view, and for the drop places
    // (no pane) while files are dragged over it.
    void sectionsComeFromTheInstalledMaker()
    {
        TempConfig settings;
        NotchState state(settings.config, settings.store);
        QList<std::optional<Pane>> asked;
        // Installed before the OpenView is built, because its constructor already asks for the
        // first section. The lambda refers to locals of this test, so it is taken out again at the
        // end.
        SectionViews::install([&](std::optional<Pane> pane, NotchState& from, QWidget* parent) -> QWidget* {
            asked << pane;
            if (&from != &state || pane == Pane::calendar)
                return nullptr;
            auto* view = new QWidget(parent);
            view->setObjectName(pane ? QString::number(int(*pane)) : QString("drop"));
            return view;
        });
        state.setPane(Pane::music);
        OpenView open(state, settings.config);
        QCOMPARE(open.section()->objectName(), QString::number(int(Pane::music)));
        QCOMPARE(open.section()->parentWidget(), &open);
        state.setPane(Pane::calendar);
        // The maker returned null for the calendar, yet there is a section. Its empty name shows
        // that it is not one the maker named.
        QVERIFY(open.section() && open.section()->objectName().isEmpty());
        // Dropping takes the section's place while the pane stays the calendar, and the maker is
        // asked with no pane.
        state.setDropping(true);
        QCOMPARE(open.section()->objectName(), QString("drop"));
        // One question for each change, in order, also for the pane it had no view for.
        QCOMPARE(asked, (QList<std::optional<Pane>>{Pane::music, Pane::calendar, std::nullopt}));
        SectionViews::install({});
    }

    // A rehearsal makes the Home section whatever pane is chosen, draws it once in its content
    // box with the room it asks on a later turn, where nothing shows it, and lets it go; an
    // open island rehearses nothing.
    void rehearsalDrawsHomeOnceAndLetsItGo()
    {
        TempConfig settings;
        NotchState state(settings.config, settings.store);
        QList<std::optional<Pane>> asked;
        QList<QSize> paints;
        // Turns null when the section is destroyed, which is how the test sees it being let go.
        QPointer<QWidget> made;
        SectionViews::install([&](std::optional<Pane> pane, NotchState&, QWidget* parent) -> QWidget* {
            asked << pane;
            made = new TellingSection(parent, paints);
            // Margins of 10 and 6 on both sides add 20 to the width and 12 to the height of the
            // content box, which is the size expected of the paint.
            made->setContentsMargins(10, 6, 10, 6);
            return made;
        });
        state.setPane(Pane::music);
        NotchRoot root(state, settings.config);
        root.rehearse();
        QCOMPARE(asked, QList<std::optional<Pane>>{Pane::home});
        // The section is made inside the call, but its paint waits for the event loop, which has
        // not run yet.
        QVERIFY(paints.isEmpty());
        QTRY_VERIFY(!made);
        // The list has exactly one entry, so the section was painted once and in its final size.
        QCOMPARE(paints, QList<QSize>{state.contentSize().toSize() + QSize(20, 12)});
        QVERIFY(!root.openView());
        state.setOpen(true);
        QVERIFY(root.openView());
        // Counted after opening, since the open view asks for its own section and that must not be
        // taken for a rehearsal.
        const qsizetype before = asked.size();
        root.rehearse();
        QCOMPARE(asked.size(), before);
        SectionViews::install({});
    }

    // A section placed with the room it asks round its content, placed again when that room
    // changes; the in-island bar above it keeps the pointer over that room.
    void sectionRoomStaysUnderTheBar()
    {
        TempConfig settings;
        settings.config.setMenuStyle(MenuStyle::notch);
        NotchState state(settings.config, settings.store);
        state.setHasNotch(true);
        state.setNotch(QSizeF(200, 32));
        state.setOpen(true);
        QPointer<QWidget> made;
        SectionViews::install([&](std::optional<Pane>, NotchState&, QWidget* parent) -> QWidget* {
            made = new QWidget(parent);
            // Uneven margins, so a section grown on the wrong side does not pass. The 36 above the
            // content is what brings the section under the bar.
            made->setContentsMargins(36, 36, 0, 0);
            return made;
        });
        state.setPane(Pane::music);
        OpenView open(state, settings.config);
        // Switches after the view exists, so the section under test is one that replaced another
        // and not the first one made.
        state.setPane(Pane::calendar);
        open.resize(state.openSize().toSize());
        open.show();
        QVERIFY(open.bar() && made);
        // The content box is centred across and starts at the top inset; toAlignedRect widens
        // fractions outward to whole pixels.
        const QRect content = QRectF(QPointF((open.width() - state.contentSize().width()) / 2, state.topInset()),
            state.contentSize()).toAlignedRect();
        QCOMPARE(made->geometry(), content.marginsAdded(QMargins(36, 36, 0, 0)));
        // No event loop runs before the next check, so the section has to be placed again within
        // this call.
        made->setContentsMargins(10, 10, 10, 10);
        QCOMPARE(made->geometry(), content.marginsAdded(QMargins(10, 10, 10, 10)));
        made->setContentsMargins(36, 36, 0, 0);
        // A point that belongs to both widgets: 2 above the bar's last row and 40 in from the
        // content's left edge. The line after confirms that the section covers it.
        const QPoint overTheRoom(content.left() + 40, open.bar()->geometry().bottom() - 2);
        QVERIFY(made->geometry().contains(overTheRoom));
        QWidget* hit = open.childAt(overTheRoom);
        // The hit may be a button inside the bar as well as the bar itself; only the section would
        // be wrong.
        QVERIFY(hit == open.bar() || open.bar()->isAncestorOf(hit));
        SectionViews::install({});
    }

    void paneSwitchHoldsTheIsland()
    {
        TempConfig settings;
        NotchState state(settings.config, settings.store);
        // Holds the clock still, so the 800 ms can be compared exactly and not within a margin.
        VirtualTime time;
        state.setPane(Pane::music);
        // Chooses the pane that is already showing: the island is held even when nothing switches.
        PaneMenu::choose(state, Pane::music);
        QCOMPARE(state.holdUntil, time.current().addMSecs(800));
        PaneMenu::choose(state, Pane::tray);
        QCOMPARE(state.pane(), Pane::tray);
    }

    void carriedCard()
    {
        QCOMPARE(CarriedWidget::cardSize(Widget::player), QSizeF(272, 132));
        QCOMPARE(CarriedWidget::cardSize(Widget::mirror), QSizeF(170, 132));
        // The first argument is the lift and the second the removal. Lifted alone, the card is
        // larger and tilted; with the removal complete, it shrinks to 0.86 and stands straight
        // although the lift is still 1.
        const auto lifted = CarriedWidget::look(1, 0);
        QCOMPARE(lifted.scale, 1.06);
        QCOMPARE(lifted.tilt, -2.5);
        const auto removing = CarriedWidget::look(1, 1);
        QCOMPARE(removing.scale, 0.86);
        QCOMPARE(removing.tilt, 0.0);
        QCOMPARE(removing.opacity, 0.82);
        // The shadow follows the lift alone.
        QCOMPARE(removing.shadowRadius, 22.0);
        QCOMPARE(CarriedWidget::look(0, 0).shadowRadius, 8.0);
    }

    void noticePicture_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<NoticeRow::Picture>("picture");
        using P = NoticeRow::Picture;
        // The rows go down the order of choice: file, the application's icon, symbol, warning,
        // done. Each sets some lower choices too, so that it shows what it wins over.
        QTest::newRow("file wins") << "/tmp/a.pdf" << chatApp << "arrow.down" << true << P::file;
        QTest::newRow("application's icon over the symbol") << "" << chatApp << "arrow.down" << false << P::app;
        // An id without a desktop entry has no icon to show, so the choice falls through to the
        // next one and does not leave an empty picture.
        QTest::newRow("unknown application: symbol") << "" << "no.such.app" << "arrow.down" << true << P::symbol;
        QTest::newRow("symbol over the warning") << "" << "" << "arrow.down" << true << P::symbol;
        QTest::newRow("unknown application: warning") << "" << "no.such.app" << "" << true << P::warning;
        QTest::newRow("done") << "" << "" << "" << false << P::done;
    }
    void noticePicture()
    {
        QFETCH(QString, file);
        QFETCH(QString, app);
        QFETCH(QString, symbol);
        QFETCH(bool, warning);
        QFETCH(NoticeRow::Picture, picture);
        Activity::Notice notice;
        notice.file = file.isEmpty() ? QUrl() : QUrl::fromLocalFile(file);
        notice.app = app;
        notice.symbol = symbol;
        notice.warning = warning;
        QCOMPARE(NoticeRow::picture(notice), picture);
    }

    void noticeShowsTheApplicationsIcon()
    {
        // The values are positional: id, title, detail, file, warning, symbol, application and
        // loading.
        Activity::Notice notice{QUuid::createUuid(), "Anna", "See you at six", {}, false, {}, chatApp, false};
        NoticeRow card(notice);
        card.resize(380, 42);
        // Rendered at two device pixels per point, hence the factor 2 in the positions below.
        const QImage image = Render::toImage(card);
        Render::savePng(image, "notice-app-icon");
        // The icon is solid red over the whole 32 × 32 picture, 14 in from the left.
        QCOMPARE(image.pixelColor(2 * (14 + 16), 2 * 21), QColor(Qt::red));
        // The icon's top is (42 − 32) / 2 = 5, so this is the pixel just inside its top left
        // corner. Solid red there means that the corner is not rounded or blended.
        QCOMPARE(image.pixelColor(2 * 14 + 1, 2 * 5 + 1), QColor(Qt::red));
        QVERIFY(card.openButton());
    }

    // Eliding a 5 MB text took seconds on every paint: the card keeps what it can show.
    void noticeCutsHugeTexts()
    {
        // Both texts are 5,000,000 characters long: one unbroken line for the title, a million
        // short lines for the detail. That covers a cut by length and a cut by lines.
        Activity::Notice notice{QUuid::createUuid(), QString(5'000'000, u't'), QStringLiteral("line\n").repeated(1'000'000),
            {}, false, {}, chatApp, false};
        NoticeRow card(notice);
        // 299 letters and the ellipsis make 300 characters in all. The detail stops after its
        // fourth line, with the ellipsis in place of the rest.
        QCOMPARE(card.notice().title, QString(299, u't') + u'…');
        QCOMPARE(card.notice().detail, QString("line\nline\nline\nline…"));
        Activity::Notice longer = notice;
        longer.title += u'x';
        // A replaced notice goes through the same cut as the constructor's. The added letter lies
        // far beyond it, so the kept title is the same as before.
        card.setNotice(longer);
        QCOMPARE(card.notice().title, QString(299, u't') + u'…');
        card.resize(380, 42);
        Render::savePng(Render::toImage(card), "notice-huge-texts");

        longer.detail = "Short";
        card.setNotice(longer);
        // A text that fits is kept as it is, without an ellipsis and with nothing left of the cut
        // one.
        QCOMPARE(card.notice().detail, QString("Short"));
    }

    // The whole 24 × 22 frame answers the pointer, its corners too.
    void peekButtonHitsItsWholeFrame_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::newRow("top left") << QPoint(0, 0);
        // Pixels count from 0, so 23 and 21 are the last column and row of the 24 × 22 frame.
        QTest::newRow("top right") << QPoint(23, 0);
        QTest::newRow("bottom left") << QPoint(0, 21);
        QTest::newRow("bottom right") << QPoint(23, 21);
        QTest::newRow("middle") << QPoint(12, 11);
    }
    void peekButtonHitsItsWholeFrame()
    {
        QFETCH(QPoint, point);
        int clicks = 0;
        PeekButton button(true, [&] { ++clicks; });
        button.show();
        QCOMPARE(button.QWidget::size(), QSize(24, 22));
        QTest::mouseClick(&button, Qt::LeftButton, {}, point);
        QCOMPARE(clicks, 1);
    }

    // The rim turns red and thick along the removal's spring, and back.
    void carriedRimFollowsTheRemoval()
    {
        // Animation time moves only through advance, so a state halfway along the spring can be
        // checked without racing a real clock.
        VirtualFrames frames;
        CarriedWidget card(Widget::notes, false, false);
        card.show();
        frames.advance(2);
        QCOMPARE(card.rim().width, 1.0);
        card.setRemoving(true);
        frames.advance(0.05);
        const CarriedWidget::Rim moving = card.rim();
        // Strictly between the resting width of 1 and the final 1.6: the rim has neither stayed
        // nor jumped.
        QVERIFY(moving.width > 1 && moving.width < 1.6);
        QVERIFY(moving.color.greenF() < 0.99 && moving.color.greenF() > 0.33);
        frames.advance(2);
        // Exact values: once settled, the spring has to land on its target and not merely near it.
        QCOMPARE(card.rim().width, 1.6);
        QCOMPARE(card.rim().color, QColor::fromRgbF(1, 0.32f, 0.30f, 0.9f));
        Render::savePng(Render::toImage(card), "carried-removing");
        card.setRemoving(false);
        frames.advance(0.05);
        // On the way back the rim again passes through the widths between, so letting go is
        // animated as well.
        QVERIFY(card.rim().width < 1.6 && card.rim().width > 1);
    }

    void alarmCloseIsHeavy()
    {
        AlarmRow row(Pomodoro::Mode::focus, QColor(255, 158, 51));
        QCOMPARE(row.closeButton()->look().weight, QFont::ExtraBold);
    }

    // A change of menu style moves along the soft curve: the capsule changes size gradually,
    // the new items fade in, and the in-island bar fades.
    void menuStyleChangeAnimates_data()
    {
        QTest::addColumn<MenuStyle>("from");
        QTest::addColumn<MenuStyle>("to");
        QTest::newRow("labels to dots") << MenuStyle::compact << MenuStyle::dots;
        QTest::newRow("dots to labels") << MenuStyle::dots << MenuStyle::icons;
        QTest::newRow("title goes") << MenuStyle::compact << MenuStyle::icons;
    }
    void menuStyleChangeAnimates()
    {
        QFETCH(MenuStyle, from);
        QFETCH(MenuStyle, to);
        VirtualFrames frames;
        TempConfig settings;
        settings.config.setMenuStyle(from);
        NotchState state(settings.config, settings.store);
        state.setOpen(true);
        QWidget window;
        window.resize(600, 200);
        // Declared after its parent window, so it is destroyed first and the window never tries to
        // delete an object on the stack.
        PaneMenu menu(state, settings.config, &window);
        window.show();
        frames.advance(2);
        const double before = menu.capsule().width();

        settings.config.setMenuStyle(to);
        frames.advance(0.05);
        const double moving = menu.capsule().width();
        // The style has already switched while the capsule is still on its way: only the looks are
        // animated.
        QCOMPARE(menu.style(), to);
        frames.advance(2);
        const double after = menu.capsule().width();
        // Strict on both sides, so it also fails if the two styles gave the same width and there
        // was nothing to animate. The message prints the three widths.
        QVERIFY2(std::min(before, after) < moving && moving < std::max(before, after),
            qPrintable(QString("%1 %2 %3").arg(before).arg(moving).arg(after)));
        const bool dots = to == MenuStyle::dots;
        // No item of the other style may remain once the change is over: with dots all are
        // DotLabel, otherwise none is.
        for (IslandButton* item : menu.items())
            QCOMPARE(qobject_cast<DotLabel*>(item) != nullptr, dots);
    }

    void insideBarFadesWithTheStyle()
    {
        VirtualFrames frames;
        TempConfig settings;
        // The view has to be built in another style, so that the bar comes in through a change and
        // not with the view.
        settings.config.setMenuStyle(MenuStyle::compact);
        NotchState state(settings.config, settings.store);
        state.setOpen(true);
        OpenView view(state, settings.config);
        view.resize(state.openSize().toSize());
        view.show();
        settings.config.setMenuStyle(MenuStyle::notch);
        QVERIFY(view.bar());
        // Its picture fades in first; the bar itself shows at the end.
        QVERIFY(!view.bar()->isVisible());
        // The bar exists but is hidden, so a transition layer has to be there to show its picture
        // meanwhile.
        QVERIFY(!view.findChildren<TransitionLayer*>().isEmpty());
        frames.advance(2);
        QVERIFY(view.bar()->isVisible());
    }

    void noticeButtons()
    {
        // Records what is revealed and opened, so the clicks below can be checked without starting
        // a real program.
        FakeWorkspace workspace;
        Activity::Notice both{QUuid::createUuid(), "Photo", "Telegram", QUrl::fromLocalFile("/tmp/p.png"), false, {},
            "org.telegram.desktop", false};
        NoticeRow fileCard(both);
        // The notice has both a file and an application, and the file wins: it gets the reveal
        // button and no open button.
        QVERIFY(fileCard.revealButton() && !fileCard.openButton());
        QCOMPARE(fileCard.revealButton()->toolTip(), QString("Show in file manager"));
        fileCard.revealButton()->click();
        QCOMPARE(workspace.revealed, QList<QUrl>{both.file});

        setAppLanguage("ru");
        Activity::Notice app = both;
        // Without the file the same notice falls back to opening its application.
        app.file = QUrl();
        NoticeRow appCard(app);
        QVERIFY(appCard.openButton() && !appCard.revealButton());
        QCOMPARE(appCard.openButton()->toolTip(), QString("Открыть приложение"));
        appCard.openButton()->click();
        QCOMPARE(workspace.opened, QStringList{"org.telegram.desktop"});

        // A notice still loading gets the moving bar and neither button.
        Activity::Notice loading{QUuid::createUuid(), "Downloading", "file.zip", {}, false, "arrow.down", {}, true};
        NoticeRow loadingCard(loading);
        QVERIFY(loadingCard.loadingBar() && !loadingCard.openButton() && !loadingCard.revealButton());
    }

    void islandMovesAlongTheChangesAnimation()
    {
        // The battery monitor keeps the sources it was made with for the life of the process.
        static FakePowerSources power;
        PowerSources::install(&power);
        VirtualFrames frames;
        TempConfig settings;
        settings.config.setMenuStyle(MenuStyle::compact);
        NotchState state(settings.config, settings.store);
        state.setHasNotch(true);
        state.setNotch(QSizeF(200, 32));
        NotchRoot root(state, settings.config);
        root.resize(1240, 400);
        root.show();
        // The size is read from the state, so the checks follow its geometry and repeat no
        // numbers.
        const QSizeF closed = state.closedSize(Live::none);
        QCOMPARE(root.bodySize(), closed);

        // The state change runs inside the block, so the island takes the soft curve given here
        // and not one of its own.
        withAnimation(Motion::soft, [&] { state.setOpen(true); });
        frames.advance(0.05);
        const QSizeF open = state.openSize();
        QVERIFY(root.bodySize().width() > closed.width() && root.bodySize().width() < open.width());
        frames.advance(2);
        QCOMPARE(root.bodySize(), open);
        // When the change has settled, the open parts exist and the closed view is gone.
        QVERIFY(root.menu() && root.corners() && root.openView() && !root.closedView());

        // Outside any animation a pane switch takes the section curve and the highlight slides.
        const QRectF before = root.menu()->highlight();
        state.setPane(Pane::music);
        frames.advance(0.05);
        const QRectF moving = root.menu()->highlight();
        QVERIFY(moving != before);
        frames.advance(2);
        // Still different from the picture at 0.05, so that one was truly on the way and not
        // already at the end.
        QVERIFY(root.menu()->highlight() != moving);
    }

    // The gallery is made when editing first starts, and fades in as one made long before would;
    // the next editing shows the same gallery again.
    void galleryIsMadeWhenEditingStarts()
    {
        static FakePowerSources power;
        PowerSources::install(&power);
        VirtualFrames frames;
        TempConfig settings;
        NotchState state(settings.config, settings.store);
        NotchRoot root(state, settings.config);
        root.resize(1240, 600);
        root.show();
        int made = 0;
        // Hands over a widget without a parent; the root takes it as its direct child, which is
        // where it is looked for below. The counter shows how often it was asked for.
        root.setGallery([&] {
            ++made;
            auto* gallery = new QWidget;
            gallery->resize(300, 120);
            return gallery;
        });
        // A layer that has played its part is hidden and goes with the deferred deletions.
        const auto layerOver = [&](QWidget* target) {
            // Objects given to deleteLater wait for an event loop that this test does not return
            // to, so finished layers would otherwise still be found.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            for (auto* layer : root.findChildren<TransitionLayer*>())
                if (layer->target() == target)
                    return true;
            return false;
        };
        // Opens without animation, so no transition from the opening is mixed with the gallery's.
        // Opening alone must not make the gallery.
        withoutAnimation([&] { state.setOpen(true); });
        frames.advance(1);
        QCOMPARE(made, 0);

        withAnimation(Motion::soft, [&] { state.setEditing(true); });
        QCOMPARE(made, 1);
        QWidget* gallery = nullptr;
        // Told apart by its size. Layers are left out because one that covers the gallery may be
        // just as large.
        for (auto* child : root.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->size() == QSize(300, 120) && !qobject_cast<TransitionLayer*>(child))
                gallery = child;
        QVERIFY(gallery);
        // Its top lies 30 below the open island, rounded to whole pixels. The size is read now,
        // with editing already on.
        QCOMPARE(gallery->pos().y(), int(std::round(state.openSize().height() + 30)));
        // The gallery stays hidden while a layer stands in for it. After the fade the two change
        // places: the gallery shows and its layer is gone.
        QVERIFY(!gallery->isVisible());
        QVERIFY(layerOver(gallery));
        frames.advance(2);
        QVERIFY(gallery->isVisible());
        QVERIFY(!layerOver(gallery));

        state.setEditing(false);
        frames.advance(2);
        QVERIFY(!gallery->isVisible());
        state.setEditing(true);
        frames.advance(2);
        // The second editing brings back the hidden gallery, so the maker has still been asked
        // only once.
        QCOMPARE(made, 1);
        QVERIFY(gallery->isVisible());
    }

    void loadingBarSwings()
    {
        QCOMPARE(LoadingBar::offset(0), 0.0);
        // The bar is 36 along at 0.8 and back at the start at 1.6.
        QCOMPARE(LoadingBar::offset(0.8), 36.0);
        QCOMPARE(LoadingBar::offset(1.6), 0.0);
        // The lean goes from 14 on one side to 14 on the other within 0.16.
        QCOMPARE(AlarmRow::lean(0), -14.0);
        QCOMPARE(AlarmRow::lean(0.16), 14.0);
    }
};

// Supplies main with the application object the widgets need. The .moc is included after it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestIslandViews)
#include "tst_islandViews.moc"
