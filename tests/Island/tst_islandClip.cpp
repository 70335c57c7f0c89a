/*
 * Puts the island into its closed and open states, renders it, and counts the pixels that show
 * light where the outline allows none. Each test builds its own island on a fresh configuration,
 * stages the shared services, and then renders the root or reads its geometry at once. The
 * services outlive the island, so cleanup puts them back after each run. The remaining tests use
 * no pixel count: they check that the glass rim lies on top, that the open view is placed by the
 * open size, and that added or moved widgets get the right mask.
 */
#include "Island/NotchRoot.h"
#include "Island/NotchState.h"
#include "Island/OpenView.h"
#include "Island/PaneMenu.h"
#include "Kit/GlassEdge.h"
#include "Motion/Motion.h"
#include "Services/Activity.h"
#include "Services/Media.h"
#include "fakes/CalendarRig.h"
#include "fakes/FakePowerSources.h"
#include "fakes/FocusTimerRig.h"
#include "fakes/RecordingSounds.h"
#include "fakes/Render.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualTime.h"
#include "fakes/Tracks.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QStandardPaths>
#include <QtTest>

Q_DECLARE_METATYPE(Live)
Q_DECLARE_METATYPE(MenuStyle)
Q_DECLARE_METATYPE(NotchStyle)

namespace {

// Half the 800 units given below to both the screen and the root, so root coordinates and screen
// coordinates agree.
constexpr double centre = 400;

// The order of the members matters: the state is built on the base's config and store, and the
// root on the state. They are destroyed in reverse, so the root goes before the state it refers
// to.
struct Island : TempConfig {
    Island()
    {
        state.setCenterX(centre);
        state.setScreenWidth(800);
        state.setHasNotch(true);
        state.setNotch(QSizeF(200, 32));
        root.resize(800, 360);
        root.show();
    }
    CalendarRig calendar;
    NotchState state{config, store};
    NotchRoot root{state, config};
};

// Sets the services up for `live`, with a bright cover and palette so that any light that
// escapes shows.
void stage(Live live, VirtualTime& time)
{
    QImage cover(64, 64, QImage::Format_ARGB32);
    cover.fill(QColor(255, 200, 0));
    std::optional<Media::Track> track;
    if (live == Live::music || live == Live::song)
        track = playingTrack("Instant Crush", "Daft Punk");
    // The cover and palette go in even when the track is empty, so their colours are on offer in
    // states that play nothing.
    Media::shared().setShowcase(track, cover, {QColor(255, 60, 200), QColor(60, 255, 120)});
    switch (live) {
    case Live::none:
    // The showcase above is all these need. Music and song get the same track here; the test tells
    // them apart by setting the peek before it calls this.
    case Live::music:
    case Live::song:
        break;
    case Live::charging:
        Activity::shared().pluggedIn();
        break;
    case Live::timer:
        FocusTimerRig::counting(time);
        break;
    case Live::notice:
        Activity::shared().show("Invoice.pdf", "Downloads · 248 KB", {}, false, "arrow.down", QString(), 6);
        break;
    case Live::alarm:
        FocusTimerRig::ringing(time);
        break;
    case Live::volume:
        Activity::shared().volumeChanged(0.626);
        break;
    // The event comes from the island's own calendar rig, which this function cannot reach, so the
    // test sets it up beforehand.
    case Live::event:
        break;
    case Live::siri:
        Activity::shared().setSiri(true);
        break;
    }
}

// Device pixels that are not plain black (a shadow) outside the outline, the rim's outer half
// round it, and the section menu's capsule.
int strayPixels(const QImage& image, const NotchRoot& root)
{
    QImage allowed(image.size(), QImage::Format_ARGB32_Premultiplied);
    // The alpha of this image is the mask: zero means nothing may show there.
    allowed.fill(Qt::transparent);
    {
        // The inner block ends the painter before the mask is read.
        QPainter painter(&allowed);
        painter.setRenderHint(QPainter::Antialiasing);
        // The outline is in logical units and the rendered image has two pixels to a unit; without
        // the scale the mask would cover only a quarter of the picture.
        painter.scale(2, 2);
        const QPainterPath outline = root.outline();
        painter.fillPath(outline, Qt::white);
        // The pen is centred on the outline, so 3 units of width reach 1.5 units outside it, which
        // is 3 device pixels.
        painter.strokePath(outline, QPen(Qt::white, 3));
        if (root.menu())
            painter.fillRect(root.menu()->capsule().translated(root.menu()->pos()).adjusted(-1.5, -1.5, 1.5, 1.5), Qt::white);
    }
    int stray = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto* room = reinterpret_cast<const QRgb*>(allowed.constScanLine(y));
        // Pixels the mask only partly covers are allowed too, as their alpha is above zero.
        // Elsewhere a channel may reach 3: (3, 3, 3) still passes as black, while (4, 0, 0) counts
        // as stray.
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(room[x]) == 0 && (qRed(pixels[x]) > 3 || qGreen(pixels[x]) > 3 || qBlue(pixels[x]) > 3))
                ++stray;
    }
    return stray;
}

} // namespace

class TestIslandClip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        PowerSources::install(&power_);
        power_.change(QList<PowerSource>{{true, 85, 100, true, true, 40}});
        // The tests render and compare geometry straight after a change, without waiting for
        // anything to settle.
        Motion::setAnimationsOff(true);
    }
    void cleanup()
    {
        FocusTimerRig::idle();
        Activity::shared().setSiri(false);
        Activity::shared().dismissNotice();
        Media::shared().setShowcase(std::nullopt, {}, {});
        time_.advance(60);
    }

    // Nothing but the shadow lies outside the island's outline, whatever it shows.
    void closedStaysInsideTheOutline_data()
    {
        QTest::addColumn<Live>("live");
        for (Live live : {Live::none, Live::music, Live::song, Live::charging, Live::timer, Live::notice, Live::alarm,
                          Live::volume, Live::event, Live::siri})
            QTest::newRow(qPrintable(QString::number(int(live)))) << live;
    }
    void closedStaysInsideTheOutline()
    {
        QFETCH(Live, live);
        Island island;
        if (live == Live::song)
            island.state.setPeek(Peek::title);
        if (live == Live::event) {
            island.calendar.timed("Standup", 12);
            island.calendar.begin();
        }
        stage(live, time_);
        // Without this check a row could pass by rendering some other state than the one it is
        // meant for.
        QCOMPARE(island.root.live(), live);
        const QImage image = Render::toImage(island.root);
        QCOMPARE(strayPixels(image, island.root), 0);
    }

    void openStaysInsideTheOutline_data()
    {
        QTest::addColumn<MenuStyle>("menu");
        QTest::addColumn<NotchStyle>("look");
        for (MenuStyle menu : allCases<MenuStyle>())
            for (NotchStyle look : allCases<NotchStyle>())
                QTest::newRow(qPrintable(rawValue(menu) + "-" + rawValue(look))) << menu << look;
    }
    void openStaysInsideTheOutline()
    {
        QFETCH(MenuStyle, menu);
        QFETCH(NotchStyle, look);
        Island island;
        island.config.setMenuStyle(menu);
        island.config.setStyle(look);
        stage(Live::music, time_);
        island.state.setPane(Pane::music);
        island.state.setOpen(true);
        // With the glow hidden, a clean count would say nothing about whether its light is held
        // in.
        QVERIFY(island.root.glow() && island.root.glow()->isVisible());
        const QImage image = Render::toImage(island.root);
        // Saved before the comparison, which returns on failure, so the picture is there for a
        // failing row as well.
        Render::savePng(image, "clip-open-" + rawValue(menu) + "-" + rawValue(look));
        QCOMPARE(strayPixels(image, island.root), 0);
    }

    // The glass rim lies over what the sections draw, not under it.
    void rimLiesOverTheContent()
    {
        Island island;
        island.config.setStyle(NotchStyle::glass);
        island.state.setOpen(true);
        // Added last, so it lies above the open view's earlier children, and it needs its own
        // show() because its parent is already visible.
        auto* cover = new QWidget(island.root.openView());
        QPalette red;
        red.setColor(QPalette::Window, Qt::red);
        cover->setPalette(red);
        cover->setAutoFillBackground(true);
        cover->setGeometry(island.root.openView()->rect());
        cover->show();
        QVERIFY(island.root.edgeLook()->isVisible());
        const QImage image = Render::toImage(island.root);
        // The last row of pixels inside the bottom edge, where the rim is brightest.
        const QColor edge = image.pixelColor(int(centre * 2), int(island.state.openSize().height() * 2) - 1);
        // Pure red has no green or blue, so values above 40 can only come from something drawn
        // over the cover.
        QVERIFY2(edge.green() > 40 && edge.blue() > 40, qPrintable(edge.name()));

        island.config.setStyle(NotchStyle::classic);
        QVERIFY(!island.root.edgeLook()->isVisible());
    }

    // The open view takes the open size of the state and the settings as they are after each
    // change, centred under the notch.
    void openViewFollowsTheOpenSize_data()
    {
        QTest::addColumn<QString>("change");
        for (const char* change : {"pane", "extra height", "sound panel", "dropping", "notch"})
            QTest::newRow(change) << QString(change);
    }
    void openViewFollowsTheOpenSize()
    {
        QFETCH(QString, change);
        Island island;
        island.state.setPane(Pane::music);
        island.state.setOpen(true);
        const QRect before = island.root.openView()->geometry();
        if (change == "pane")
            island.state.setPane(Pane::terminal);
        if (change == "extra height")
            island.config.setExtraHeight(20);
        if (change == "sound panel")
            island.state.setSoundPanel(!island.state.soundPanel());
        if (change == "dropping")
            island.state.setDropping(true);
        if (change == "notch")
            island.state.setNotch(QSizeF(200, 44));
        const QSizeF open = island.state.openSize();
        // Rounds outwards to whole units: an open width of 501 would span 149.5 to 650.5 and give
        // a rectangle from 149 to 651, 502 wide.
        const QRect placed = QRectF(centre - open.width() / 2, 0, open.width(), open.height()).toAlignedRect();
        // Makes sure the change really altered the size; otherwise a view that never moved would
        // pass.
        QVERIFY(placed != before);
        QCOMPARE(island.root.openView()->geometry(), placed);
    }

    // A piece is cut where it is: one added later (even where a deleted one was), and one moved
    // while the outline stays.
    void piecesAreCutWhereTheyAre()
    {
        Island island;
        island.state.setOpen(true);
        QWidget* content = island.root.openView()->parentWidget();
        const QRegion clip = NotchRoot::clipRegion(island.root.outline().toFillPolygon().toPolygon());
        // Shifts the clip into the piece's own coordinates, since masks are relative to their
        // widget: for a piece at (100, 200), the clip's point (110, 230) becomes (10, 30).
        const auto cutAt = [&](const QWidget* piece) { return clip.translated(-piece->pos()) & piece->rect(); };
        // Over the outline's bottom left corner.
        const QSizeF open = island.state.openSize();
        // A square of 60 centred on the corner, so that part of it lies inside the outline and
        // part outside.
        const QRect corner(int(centre - open.width() / 2) - 30, int(open.height()) - 30, 60, 60);
        auto* first = new QWidget(content);
        first->setGeometry(corner);
        QCoreApplication::processEvents();
        QCOMPARE(first->mask(), cutAt(first));
        delete first;
        auto* second = new QWidget(content);
        second->setGeometry(corner);
        QCoreApplication::processEvents();
        QCOMPARE(second->mask(), cutAt(second));
        const QRegion before = second->mask();
        // The piece now starts 10 units right of the outline's left edge and 10 above its bottom,
        // so a different part of it must be cut.
        second->move(corner.topLeft() + QPoint(40, 20));
        // One more row of height makes the root lay itself out again while the outline stays the
        // same, which the next line confirms.
        island.root.resize(island.root.size() + QSize(0, 1));
        QCOMPARE(NotchRoot::clipRegion(island.root.outline().toFillPolygon().toPolygon()), clip);
        QVERIFY(second->mask() != before);
        QCOMPARE(second->mask(), cutAt(second));
    }

private:
    // These belong to the test object and so outlast every island, which matters for the power
    // source installed by pointer. The clock is not reset between tests; cleanup only moves it on.
    VirtualTime time_;
    RecordingSounds sounds_;
    FakePowerSources power_;
};

QTEST_MAIN(TestIslandClip)
#include "tst_islandClip.moc"
