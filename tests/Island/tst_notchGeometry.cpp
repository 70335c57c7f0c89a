/*
 * Checks the island's geometry and scroll conversion against hand-worked numbers, with no real
 * screen or input device. The two helpers build screen descriptions. Qt Test runs each _data slot
 * first to fill a table, then calls the slot of the same name once per row, which fetches the row,
 * makes one NotchGeometry or ScrollEvent call and compares the result. The zone checks have no
 * table and run once. No state passes between slots, so their order doesn't matter.
 */
#include "Island/NotchGeometry.h"
#include "Island/ScrollEvent.h"
#include "Platform/ScreenInfo.h"

#include <QtTest>

// Table cells travel through Qt's meta-type system, which is how these enums can serve as column
// types and come back out through QFETCH.
Q_DECLARE_METATYPE(DropZone)
Q_DECLARE_METATYPE(ScrollPhase)
Q_DECLARE_METATYPE(Qt::ScrollPhase)

namespace {

// Moves only the top edge of the available area down by the panel's height, so the bottom edge
// stays put: a 1080-high frame with a 24 panel leaves 1056 from y 24. The safe inset and side
// areas keep ScreenDisplay's defaults.
ScreenDisplay screen(QRectF frame, double panel)
{
    ScreenDisplay display;
    display.frame = frame;
    display.available = frame.adjusted(0, panel, 0, 0);
    return display;
}

// Uses the inset as the panel height too, so both ways of measuring the top strip agree. Either
// side area may be nullopt.
ScreenDisplay notched(QRectF frame, double safeTop, std::optional<double> left, std::optional<double> right)
{
    ScreenDisplay display = screen(frame, safeTop);
    display.safeTop = safeTop;
    display.leftArea = left;
    display.rightArea = right;
    return display;
}

} // namespace

// Where the island sits and what counts as touching it, in y-down coordinates; and how Qt's
// scroll events become the island's gesture steps.
class TestNotchGeometry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void notch_data()
    {
        QTest::addColumn<ScreenDisplay>("display");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("present");
        QTest::addColumn<double>("anchorX");

        const QRectF laptop(0, 0, 1512, 982);
        // Width is what the side areas leave over: 1512 - 662 - 662 = 188. The anchor is the
        // middle of that gap, 662 + 94 = 756.
        QTest::newRow("camera notch") << notched(laptop, 32, 662, 662) << QSizeF(188, 32) << true << 756.0;
        // Unequal sides tell the gap's middle from the screen's: 600 + 212 / 2 = 706, not 756.
        QTest::newRow("off-centre notch") << notched(laptop, 38, 600, 700) << QSizeF(212, 38) << true << 706.0;
        // The anchor is in global coordinates, so the frame's left edge is added: 1920 + 756 =
        // 2676.
        QTest::newRow("notch on a screen to the right")
            << notched(QRectF(1920, 0, 1512, 982), 32, 662, 662) << QSizeF(188, 32) << true << 2676.0;
        // One side area is not enough to measure a gap: the notch counts as absent with zero width
        // and the anchor falls back to the frame's centre, yet the height still follows the inset.
        QTest::newRow("inset without side areas") << notched(laptop, 32, 662, std::nullopt) << QSizeF(0, 32) << false
                                                  << 756.0;
        QTest::newRow("24-point panel") << screen(QRectF(0, 0, 1920, 1080), 24) << QSizeF(0, 24) << false << 960.0;
        QTest::newRow("tall panel held to 34") << screen(QRectF(0, 0, 1920, 1080), 48) << QSizeF(0, 34) << false
                                               << 960.0;
        QTest::newRow("no panel") << screen(QRectF(0, 0, 1920, 1080), 0) << QSizeF(0, 24) << false << 960.0;
        // The available area starts at y 1110, but the expected height is the distance from the
        // frame's own top, 30. An absolute y would show up here as a wrong height.
        QTest::newRow("screen below the first") << screen(QRectF(0, 1080, 1280, 800), 30) << QSizeF(0, 30) << false
                                                << 640.0;
    }
    void notch()
    {
        // QFETCH finds a column by the variable's name, so the names and types here must match
        // those given to addColumn.
        QFETCH(ScreenDisplay, display);
        QFETCH(QSizeF, size);
        QFETCH(bool, present);
        QFETCH(double, anchorX);
        const NotchGeometry::Notch notch = NotchGeometry::notchOf(display);
        QCOMPARE(notch.size, size);
        QCOMPARE(notch.present, present);
        QCOMPARE(notch.anchorX, anchorX);
    }

    void zonesOfTheScreenTop()
    {
        const QRectF frame(0, 1080, 1920, 1080);
        const NotchGeometry::Notch bare{QSizeF(0, 24), false, 960};
        const NotchGeometry::Notch camera{QSizeF(188, 32), true, 960};
        QCOMPARE(NotchGeometry::hanging(frame, 960, QSizeF(160, 12)), QRectF(880, 1080, 160, 12));
        // Without a notch the zone is at least 150 wide, so 100 is widened and centred on the
        // anchor: 960 - 75 = 885. The next check passes 234, which is kept.
        QCOMPARE(NotchGeometry::wakeZone(frame, bare, 100), QRectF(885, 1080, 150, 24));
        QCOMPARE(NotchGeometry::wakeZone(frame, bare, 234), QRectF(843, 1080, 234, 24));
        // With a notch, a narrower request of 120 still covers the full 188 of the camera housing.
        QCOMPARE(NotchGeometry::wakeZone(frame, camera, 120), QRectF(866, 1080, 188, 32));
        QCOMPARE(NotchGeometry::catcherFrame(frame, bare), QRectF(830, 1080, 260, 24));
        // The notch's 188 gains 40 on each side: 268, starting at 960 - 134 = 826.
        QCOMPARE(NotchGeometry::catcherFrame(frame, camera), QRectF(826, 1080, 268, 32));
        // Margins apply to both sides of each axis, so the width grows by 80 and the height by 28.
        QCOMPARE(NotchGeometry::grown(QRectF(10, 10, 20, 20), 40, 14), QRectF(-30, -4, 100, 48));
    }

    void panelFrame_data()
    {
        QTest::addColumn<QRectF>("screen");
        QTest::addColumn<QRectF>("panel");

        QTest::newRow("1920") << QRectF(0, 0, 1920, 1080) << QRectF(0, 0, 1920, 880);
        QTest::newRow("screen below another") << QRectF(0, 1080, 1920, 1080) << QRectF(0, 1080, 1920, 880);
        QTest::newRow("beside another") << QRectF(1920, 0, 2560, 1440) << QRectF(1920, 0, 2560, 880);
        // The height is capped at 880 but never exceeds the screen, so a 600-high screen is
        // filled.
        QTest::newRow("lower than the frame") << QRectF(0, 0, 1024, 600) << QRectF(0, 0, 1024, 600);
    }

    void panelFrame()
    {
        QFETCH(QRectF, screen);
        QFETCH(QRectF, panel);
        QCOMPARE(NotchGeometry::panelFrame(screen), panel);
    }

    void dropZone_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("screenTop");
        QTest::addColumn<DropZone>("zone");

        // Hit rectangle 814 wide from x 553; section area 736: the column starts at x 1169,
        // AirDrop lies less than 42 + 59 below the screen's top.
        QTest::newRow("left of the column") << QPointF(1168.9, 50) << 0.0 << DropZone::tray;
        // Cells must have exactly the column's type; a plain 0 would be an int and Qt Test would
        // reject it for a double column.
        QTest::newRow("column, top") << QPointF(1169, 50) << 0.0 << DropZone::airDrop;
        QTest::newRow("column, just above the line") << QPointF(1300, 100.9) << 0.0 << DropZone::airDrop;
        QTest::newRow("column, on the line") << QPointF(1300, 101) << 0.0 << DropZone::convert;
        // Left of the column the height plays no part: y 150 is below the line at 101, yet the
        // zone is still tray.
        QTest::newRow("far left, low") << QPointF(600, 150) << 0.0 << DropZone::tray;
        // The line is measured from this screen's top: 1130 - 1080 = 50, less than 101.
        QTest::newRow("screen lower down") << QPointF(1300, 1130) << 1080.0 << DropZone::airDrop;
    }
    void dropZone()
    {
        QFETCH(QPointF, point);
        QFETCH(double, screenTop);
        QFETCH(DropZone, zone);
        const QRectF hit(553, screenTop, 814, 174);
        QCOMPARE(NotchGeometry::zone(point, hit, 736, 42, screenTop), zone);
    }

    void scroll_data()
    {
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<QPoint>("pixels");
        QTest::addColumn<Qt::ScrollPhase>("qtPhase");
        QTest::addColumn<double>("since");
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<ScrollPhase>("phase");
        QTest::addColumn<bool>("wheel");

        // Without pixel deltas the angle is divided by 8: 120 / 8 = 15.
        QTest::newRow("wheel away: content down") << QPoint(0, 120) << QPoint() << Qt::NoScrollPhase << 5.0
                                                  << QPointF(0, 15) << ScrollPhase::began << true;
        QTest::newRow("wheel towards: content up") << QPoint(0, -120) << QPoint() << Qt::NoScrollPhase << 5.0
                                                   << QPointF(0, -15) << ScrollPhase::began << true;
        QTest::newRow("quick wheel notches continue") << QPoint(0, 240) << QPoint() << Qt::NoScrollPhase << 0.01
                                                      << QPointF(0, 30) << ScrollPhase::changed << true;
        // The gap is inclusive: exactly 0.3 since the last event already starts a new gesture.
        QTest::newRow("a wheel notch at the gap begins") << QPoint(0, 120) << QPoint() << Qt::NoScrollPhase << 0.3
                                                         << QPointF(0, 15) << ScrollPhase::began << true;
        QTest::newRow("tilt left: content right") << QPoint(120, 0) << QPoint() << Qt::NoScrollPhase << 5.0
                                                  << QPointF(15, 0) << ScrollPhase::began << true;
        // Pixel deltas win over the angle when present: 7 is expected, not 21 / 8.
        QTest::newRow("touchpad after quiet begins") << QPoint(0, 21) << QPoint(0, 7) << Qt::NoScrollPhase << 1.0
                                                     << QPointF(0, 7) << ScrollPhase::began << false;
        QTest::newRow("touchpad at the gap begins") << QPoint(0, 21) << QPoint(-3, 7) << Qt::NoScrollPhase << 0.3
                                                    << QPointF(-3, 7) << ScrollPhase::began << false;
        QTest::newRow("touchpad continues") << QPoint(0, 21) << QPoint(0, -7) << Qt::NoScrollPhase << 0.05
                                            << QPointF(0, -7) << ScrollPhase::changed << false;
        // An angle of 36 is no whole step of 120, so even without pixels it isn't taken for a
        // wheel.
        QTest::newRow("fine steps without pixels") << QPoint(0, 36) << QPoint() << Qt::NoScrollPhase << 2.0
                                                   << QPointF(0, 4.5) << ScrollPhase::began << false;
        QTest::newRow("system begin") << QPoint(0, 30) << QPoint(0, 10) << Qt::ScrollBegin << 0.0 << QPointF(0, 10)
                                      << ScrollPhase::began << false;
        // A phase reported by the system overrides the timing: after 9.0 this would otherwise
        // begin a new gesture.
        QTest::newRow("system update") << QPoint(0, 30) << QPoint(0, 10) << Qt::ScrollUpdate << 9.0 << QPointF(0, 10)
                                       << ScrollPhase::changed << false;
        QTest::newRow("system momentum") << QPoint(0, 30) << QPoint(0, 10) << Qt::ScrollMomentum << 0.0
                                         << QPointF(0, 10) << ScrollPhase::momentum << false;
    }
    void scroll()
    {
        QFETCH(QPoint, angle);
        QFETCH(QPoint, pixels);
        QFETCH(Qt::ScrollPhase, qtPhase);
        QFETCH(double, since);
        QFETCH(QPointF, delta);
        QFETCH(ScrollPhase, phase);
        QFETCH(bool, wheel);
        const ScrollEvent event = ScrollEvent::from(angle, pixels, qtPhase, since);
        QCOMPARE(event.delta, delta);
        QCOMPARE(event.phase, phase);
        QCOMPARE(event.wheel, wheel);
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestNotchGeometry)
#include "tst_notchGeometry.moc"
