/*
 * Tests the outline of the island: a body with round bottom corners and two ears that curve out to
 * the top corners of its rectangle. The ear and radius asked for are first fitted to the size, and
 * the path is drawn from the fitted values. The tests check these numbers, then the path's corner
 * points and the points it contains, then the outline in motion on virtual frames, and last the
 * pixels of a filled picture.
 */
#include "Island/NotchShape.h"
#include "Motion/Animated.h"
#include "fakes/Render.h"
#include "fakes/VirtualFrames.h"

#include <QPainter>
#include <QtTest>

namespace {

// The end points of the outline's segments, in drawing order (control points left out).
QList<QPointF> corners(const QPainterPath& path)
{
    // QPainterPath stores a cubic curve as three elements: one CurveTo and two CurveToData. The
    // first two are control points and the third is the end point, so a data element counts as an
    // end when no other data element follows it.
    QList<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const bool control = e.type == QPainterPath::CurveToElement
            || (e.type == QPainterPath::CurveToDataElement && i + 1 < path.elementCount()
                && path.elementAt(i + 1).type == QPainterPath::CurveToDataElement);
        if (!control)
            points << QPointF(e.x, e.y);
    }
    return points;
}

} // namespace

class TestNotchShape : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fitting_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("ear");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("fittedEar");
        QTest::addColumn<double>("fittedRadius");
        QTest::newRow("200x40 ear 10 radius 14") << QSizeF(200, 40) << 10.0 << 14.0 << 10.0 << 14.0;
        // 0.62 × 30 = 18.6, which is less than the 20 asked for.
        QTest::newRow("60x30 radius capped at 62% of height") << QSizeF(60, 30) << 10.0 << 20.0 << 10.0 << 18.6;
        // The ear is cut to 40 / 4 = 10. That leaves a body of 40 − 2 × 10 = 20, so the radius is
        // at most 10. The ear has to be fitted first, because the body's width depends on it.
        QTest::newRow("40x100 ear a quarter of width, radius half the body")
            << QSizeF(40, 100) << 30.0 << 50.0 << 10.0 << 10.0;
        QTest::newRow("100x4 ear clamped to height") << QSizeF(100, 4) << 12.0 << 0.0 << 4.0 << 0.0;
        QTest::newRow("negatives act as 0") << QSizeF(100, 40) << -5.0 << -3.0 << 0.0 << 0.0;
        QTest::newRow("zero size") << QSizeF(0, 0) << 12.0 << 20.0 << 0.0 << 0.0;
    }
    void fitting()
    {
        QFETCH(QSizeF, size);
        QFETCH(double, ear);
        QFETCH(double, radius);
        QFETCH(double, fittedEar);
        QFETCH(double, fittedRadius);
        const NotchShape::Fitted fitted = NotchShape{ear, radius}.fitted(size);
        // The tolerance is absolute, because a relative comparison would demand an exact 0 in the
        // rows that expect 0.
        QVERIFY(std::abs(fitted.ear - fittedEar) < 1e-9);
        QVERIFY(std::abs(fitted.radius - fittedRadius) < 1e-9);
    }

    void outlineRunsDownAlongAndUp()
    {
        const QPainterPath path = NotchShape{10, 14}.path(QRectF(0, 0, 200, 40));
        // With ear 10 and radius 14 the body runs from x 10 to 190. The sides end at 40 − 14 = 26,
        // and the bottom line goes from 10 + 14 = 24 to 190 − 14 = 176.
        const QList<QPointF> expected = {{0, 0}, {10, 10}, {10, 26}, {24, 40}, {176, 40}, {190, 26}, {190, 10},
            {200, 0}, {0, 0}};
        QCOMPARE(corners(path), expected);
        // The ears curve in: just under the top edge, a little way in from the side, is outside.
        QVERIFY(path.contains(QPointF(100, 1)));
        // A straight edge from (0, 0) to (10, 10) would have this point inside, so it proves the
        // bend. The next point shows that the ear still reaches out almost to the corner as a thin
        // tip.
        QVERIFY(!path.contains(QPointF(9, 8)));
        QVERIFY(path.contains(QPointF(2, 0.05)));
    }

    void placedRectangleMovesTheOutline()
    {
        const QPainterPath path = NotchShape{10, 14}.path(QRectF(50, 20, 200, 40));
        // The fourth corner, (24, 40) at the origin, moves by (50, 20).
        QCOMPARE(corners(path).at(3), QPointF(74, 60));
        QCOMPARE(path.boundingRect(), QRectF(50, 20, 200, 40));
    }

    void degenerateCorners()
    {
        // Without ears the body fills the whole width and its top corners are square, while the
        // bottom ones stay round.
        const QPainterPath noEars = NotchShape{0, 14}.path(QRectF(0, 0, 200, 40));
        QVERIFY(noEars.contains(QPointF(0.5, 0.5)));
        QVERIFY(noEars.contains(QPointF(199.5, 0.5)));
        QVERIFY(!noEars.contains(QPointF(1, 39)));

        const QPainterPath square = NotchShape{10, 0}.path(QRectF(0, 0, 200, 40));
        QVERIFY(square.contains(QPointF(10.5, 39.5)));
        QVERIFY(square.contains(QPointF(189.5, 39.5)));

        // Fitted to 40 × 100, both the ear and the radius become 10, so the corners meet at x 20.
        // QPainterPath adds no element for a line to the current point, which is why the next
        // entry is already the end of the second corner.
        const QPainterPath halfCircle = NotchShape{30, 50}.path(QRectF(0, 0, 40, 100));
        // The bottom line has no length: one corner ends where the other begins.
        QCOMPARE(corners(halfCircle).at(3), QPointF(20, 100));
        QCOMPARE(corners(halfCircle).at(4), QPointF(30, 90));

        // An empty rectangle gives an outline whose points all lie on its origin.
        for (const QPointF& point : corners(NotchShape{12, 20}.path(QRectF(5, 5, 0, 0))))
            QCOMPARE(point, QPointF(5, 5));
    }

    void outlineMorphsThroughInterpolatedPairs()
    {
        // Declared before the animation, so the virtual frames outlive it.
        VirtualFrames frames;
        QWidget window;
        Animated<NotchShape> shape(&window, NotchShape{5, 10});
        shape.set(NotchShape{12, 24}, Motion::soft);
        frames.advance(0.08);
        // The ear has 7 to go and the radius 14. Halfway, for example, they would be 8.5 and 17.
        const NotchShape between = shape.value();
        QVERIFY(between.ear > 5 && between.ear < 12);
        QVERIFY(between.radius > 10 && between.radius < 24);
        // Both values cover the same share of their way.
        QVERIFY(std::abs((between.ear - 5) / 7 - (between.radius - 10) / 14) < 1e-9);
        frames.advance(2);
        QCOMPARE(shape.value().ear, 12.0);
        QCOMPARE(shape.value().radius, 24.0);
    }

    // The outline filled black over a backdrop: the ears reach the rectangle's top corners and
    // curve in to the body, whose bottom corners are round.
    void picture()
    {
        const QColor backdrop(90, 110, 140);
        // The image has two pixels per unit, so painting uses units while at() doubles the
        // coordinates to find the pixel.
        QImage image(QSize(320, 90) * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(backdrop);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(NotchShape{12, 24}.path(QRectF(20, 0, 280, 80)), Qt::black);
        // Painting has to end before the image is saved and read.
        painter.end();
        QVERIFY(!Render::savePng(image, "notch-shape").isEmpty());
        const auto at = [&](double x, double y) { return image.pixelColor(QPointF(x * 2, y * 2).toPoint()); };
        // The body spans x 32...288 (20 + 12 and 300 − 12). The points keep clear of the
        // antialiased edge, where the colour would be a mix and match neither black nor the
        // backdrop.
        for (const QPointF inside : {QPointF(160, 40), QPointF(28, 0.5), QPointF(292, 0.5), QPointF(33, 40),
                                     QPointF(287, 40), QPointF(160, 79)})
            QVERIFY2(at(inside.x(), inside.y()) == QColor(Qt::black), qPrintable(QString("%1,%2").arg(inside.x()).arg(inside.y())));
        for (const QPointF outside : {QPointF(19, 1), QPointF(21, 3), QPointF(299, 3), QPointF(23, 40), QPointF(297, 40), QPointF(34, 78),
                                      QPointF(286, 78), QPointF(160, 81)})
            QVERIFY2(at(outside.x(), outside.y()) == backdrop, qPrintable(QString("%1,%2").arg(outside.x()).arg(outside.y())));
    }
};

// Provides main() with the application object that the QWidget above needs.
QTEST_MAIN(TestNotchShape)
#include "tst_notchShape.moc"
