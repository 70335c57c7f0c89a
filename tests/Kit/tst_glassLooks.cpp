#include "Island/NotchShape.h"
#include "Kit/ColorFilter.h"
#include "Kit/Frosted.h"
#include "Kit/GlassEdge.h"
#include "Kit/GlassSurface.h"
#include "Kit/SmoothCorners.h"
#include "Motion/BoxBlur.h"
#include "Motion/Swing.h"

#include "fakes/BusyPool.h"
#include "fakes/Render.h"

#include <QPainter>
#include <QtTest>

namespace {

double alphaAt(const QImage& image, QPointF point)
{
    const double ratio = image.devicePixelRatio();
    return qAlpha(image.pixel(int(point.x() * ratio), int(point.y() * ratio))) / 255.0;
}

QImage sheet(double ratio = 2)
{
    QImage image(QSize(700, 320) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// The rim and glow made the plain way: the glow's stroke of the whole outline blurred as one.
QImage plainEdge(const QPainterPath& shape)
{
    QImage image = sheet();
    const double ratio = image.devicePixelRatio();
    const QRectF bounds = shape.boundingRect();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient rim(bounds.topLeft(), bounds.bottomLeft());
    for (const auto& [at, alpha] : {std::pair{0.0, 0.0}, {0.25, 0.10}, {0.7, 0.30}, {1.0, 0.62}})
        rim.setColorAt(at, QColor::fromRgbF(1, 1, 1, float(alpha)));
    painter.strokePath(shape, QPen(QBrush(rim), GlassEdge::rimWidth));
    QImage stroke = sheet();
    QPainter glow(&stroke);
    glow.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fade(bounds.topLeft(), bounds.bottomLeft());
    fade.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0));
    fade.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.16f));
    glow.strokePath(shape, QPen(QBrush(fade), GlassEdge::glowWidth));
    glow.end();
    QImage blurred = BoxBlur::blurred(stroke, GlassEdge::glowBlur * ratio);
    QImage inside = sheet();
    QPainter cut(&inside);
    cut.setRenderHint(QPainter::Antialiasing);
    cut.setClipPath(shape);
    cut.drawImage(QPointF(), blurred);
    cut.end();
    painter.drawImage(QPointF(), inside);
    return image;
}

QImage drawnEdge(GlassEdge& edge, const QPainterPath& shape, bool moving = false)
{
    QImage image = sheet();
    QPainter painter(&image);
    edge.setShape(shape, moving);
    edge.paint(painter, moving);
    return image;
}

}

class TestGlassLooks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shade_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<QList<double>>("expected");
        QTest::newRow("clear glass, darkest shade") << 0.0 << QList<double>{1, 0.66, 0.46, 0.34, 0.05};
        QTest::newRow("most transparent") << 1.0 << QList<double>{0.4, 0.26, 0.16, 0.12, 0.14};
        QTest::newRow("default") << 0.65 << QList<double>{0.61, 0.40, 0.265, 0.197, 0.1085};
        QTest::newRow("stored below range") << -0.4 << QList<double>{1, 0.66, 0.46, 0.34, 0.05};
        QTest::newRow("stored above range") << 3.0 << QList<double>{0.4, 0.26, 0.16, 0.12, 0.14};
    }
    void shade()
    {
        QFETCH(double, level);
        QFETCH(QList<double>, expected);
        const GlassSurface::Shade s = GlassSurface::shade(level);
        const QList<double> got{s.backing, s.top, s.middle, s.bottom, s.sheen};
        for (int i = 0; i < got.size(); ++i)
            QVERIFY2(std::abs(got[i] - expected[i]) < 1e-9, qPrintable(QString("%1: %2").arg(i).arg(got[i])));
    }

    // The top of the surface is the backing at its opacity under the darkest stop of the shade.
    void surfaceStacksBackingUnderShade_data()
    {
        QTest::addColumn<double>("level");
        QTest::newRow("0") << 0.0;
        QTest::newRow("0.65") << 0.65;
        QTest::newRow("1") << 1.0;
        QTest::newRow("out of range") << 7.0;
    }
    void surfaceStacksBackingUnderShade()
    {
        QFETCH(double, level);
        GlassSurface surface(level);
        surface.resize(200, 80);
        const QImage image = Render::toImage(surface);
        const GlassSurface::Shade s = GlassSurface::shade(level);
        const double backing = Frosted::tone().alphaF() * s.backing;
        const double expected = backing + s.top * (1 - backing);
        QVERIFY(std::abs(alphaAt(image, {100, 0.25}) - expected) < 0.02);
        // The sheen lightens the bottom: white over the dark layers.
        const QColor bottom = image.pixelColor(200, 159);
        QVERIFY(bottom.red() > image.pixelColor(200, 100).red());
    }

    // The rim lights the whole outline, brightest at the bottom; the soft glow stays inside the
    // outline and in its lower half.
    void edgeLightsTheLowerRim()
    {
        const QRectF body(0, 0, 300, 120);
        GlassEdge edge(NotchShape{12, 30}.path(body));
        edge.resize(body.size().toSize());
        const QImage image = Render::toImage(edge);
        const double sideHigh = alphaAt(image, {12.2, 30});
        const double sideLow = alphaAt(image, {12.2, 80});
        QVERIFY2(sideLow > sideHigh, qPrintable(QString("%1 %2").arg(sideLow).arg(sideHigh)));
        QVERIFY(alphaAt(image, {150, 118}) > 0.02);
        QCOMPARE(alphaAt(image, {150, 60}), 0.0);
        QVERIFY(alphaAt(image, {150, 115}) > 0.005);
        // Past the outline only the rim's outer half shows, never the glow.
        GlassEdge inset(NotchShape{12, 30}.path(body.translated(10, 10)));
        inset.resize(body.size().toSize() + QSize(20, 20));
        const QImage around = Render::toImage(inset);
        for (const QPointF& outside : {QPointF(160, 131.5), QPointF(160, 133), QPointF(160, 135)})
            QCOMPARE(alphaAt(around, outside), 0.0);
        GlassEdge empty;
        empty.resize(40, 40);
        QCOMPARE(Render::toImage(empty).pixel(20, 20), 0u);
    }

    // A repaint of a part (something moving over the island) draws there what a whole repaint
    // draws, along the rim, in the glow, and deep inside where it draws nothing.
    void edgePartsMatchTheWhole_data()
    {
        QTest::addColumn<QRect>("part");
        QTest::newRow("on the side") << QRect(0, 40, 20, 20);
        QTest::newRow("in the lower glow") << QRect(130, 96, 40, 24);
        QTest::newRow("round a bottom corner") << QRect(262, 88, 38, 32);
        QTest::newRow("deep inside") << QRect(120, 40, 60, 30);
    }
    void edgePartsMatchTheWhole()
    {
        QFETCH(QRect, part);
        GlassEdge edge(NotchShape{12, 30}.path(QRectF(0, 0, 300, 120)));
        edge.resize(300, 120);
        const auto render = [&](const QRegion& region) {
            QImage image(600, 240, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            image.fill(Qt::transparent);
            edge.render(&image, QPoint(), region);
            return image;
        };
        const QImage whole = render(QRegion(edge.rect()));
        // Rendered from the part's top left.
        const QImage piece = render(QRegion(part));
        QCOMPARE(piece.copy(QRect(QPoint(), part.size() * 2)), whole.copy(QRect(part.topLeft() * 2, part.size() * 2)));
    }

    // At rest the rim and its glow are copies of kept pictures, blended on the painting thread
    // however tall the island: the light behind the open island repaints them many times a second.
    void edgeAtRestIsDrawnOnThisThread()
    {
        GlassEdge edge(NotchShape{12, 30}.path(QRectF(40, 0, 600, 300)));
        QImage image = sheet(2);
        QPainter painter(&image);
        // A repaint's region is seldom one rectangle.
        painter.setClipRegion(QRegion(0, 0, 700, 320) - QRegion(300, 100, 100, 50));
        edge.paint(painter);
        const BusyPool pool;
        edge.paint(painter);
        QVERIFY(!pool.waitedFor());
    }

    void edgeGlowInPiecesLooksLikeOneBlur_data()
    {
        QTest::addColumn<QPainterPath>("shape");
        QTest::newRow("open island, stretched across") << NotchShape{12, 30}.path(QRectF(40, 0, 600, 260));
        QTest::newRow("closed island") << NotchShape{8, 12}.path(QRectF(100, 0, 300, 32));
        QTest::newRow("small island, not stretched") << NotchShape{5, 10}.path(QRectF(100, 0, 60, 32));
        QTest::newRow("half a point off the grid") << NotchShape{12, 30}.path(QRectF(40.5, 0, 401.25, 180.5));
    }

    void edgeGlowInPiecesLooksLikeOneBlur()
    {
        QFETCH(QPainterPath, shape);
        GlassEdge edge;
        // Only a rounding of the blur's edge may differ; a seam, a missing or doubled strip or a
        // piece out of place differs by far more.
        const auto [largest, mean] = Render::alphaGap(drawnEdge(edge, shape), plainEdge(shape));
        QVERIFY2(largest <= 8 && mean < 0.5, qPrintable(QString("largest %1, mean %2").arg(largest).arg(mean)));
    }

    // What the glow leaves undrawn is clear: the rows above its first drawn one, and round the
    // middle column the clear rectangle down to where that column shows.
    void edgeGlowClearParts()
    {
        QImage glow(40, 30, QImage::Format_ARGB32_Premultiplied);
        glow.fill(Qt::transparent);
        const auto paint = [&](const QRect& area) {
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    glow.setPixel(x, y, qRgba(10, 10, 10, 10));
        };
        paint(QRect(0, 12, 4, 18));
        paint(QRect(37, 10, 3, 20));
        paint(QRect(6, 20, 2, 10));
        paint(QRect(0, 26, 40, 4));
        const GlassEdge::Clear clear = GlassEdge::clearParts(glow, 20);
        QCOMPARE(clear.top, QRect(0, 0, 40, 10));
        QCOMPARE(clear.middle, QRect(8, 0, 29, 26));
        QCOMPARE(GlassEdge::clearParts(glow, -1).middle, QRect());
        glow.fill(Qt::transparent);
        QCOMPARE(GlassEdge::clearParts(glow, 20).top, glow.rect());
    }

    void edgeBlursOnlyWhenTheCornersChange()
    {
        GlassEdge edge;
        // The island widening about a centre at a fraction of a point: one blur.
        for (const double width : {300.3, 420.8, 600.0}) {
            drawnEdge(edge, NotchShape{12, 30}.path(QRectF(350.3 - width / 2, 0, width, 200)));
            QCOMPARE(edge.blurs(), 1);
        }
        // While the outline moves the last glow is reused, whatever the outline.
        drawnEdge(edge, NotchShape{10, 24}.path(QRectF(40, 0, 500, 150)), true);
        QCOMPARE(edge.blurs(), 1);
        // At rest, other corners or another height blur again; a kept glow comes back.
        drawnEdge(edge, NotchShape{10, 24}.path(QRectF(40, 0, 500, 150)));
        QCOMPARE(edge.blurs(), 2);
        drawnEdge(edge, NotchShape{12, 30}.path(QRectF(40, 0, 500, 220)));
        QCOMPARE(edge.blurs(), 3);
        drawnEdge(edge, NotchShape{12, 30}.path(QRectF(40, 0, 640, 200)));
        QCOMPARE(edge.blurs(), 3);
    }

    // The glow kept from the closed island, stretched over an island opening to many times its
    // height, fades in towards the outline's lower edge: no band of it across the island.
    void edgeGlowStretchedFromASmallOutlineStaysAtTheEdge()
    {
        GlassEdge edge;
        drawnEdge(edge, NotchShape{8, 12}.path(QRectF(200, 0, 300, 32)));
        const QImage moving = drawnEdge(edge, NotchShape{12, 30}.path(QRectF(40, 0, 600, 300)), true);
        QCOMPARE(edge.blurs(), 1);
        for (const double y : {100.0, 150.0, 200.0, 220.0})
            QCOMPARE(alphaAt(moving, {340, y}), 0.0);
        QVERIFY(alphaAt(moving, {340, 297}) > 0.02);
    }

    // At rest the rim is copied from a picture of its stroke: the pixels are those the stroke
    // lays down, over the whole outline or any part of it.
    void edgeRimAtRestCopiesTheStroke_data()
    {
        QTest::addColumn<QPainterPath>("shape");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QRect>("part");
        const QPainterPath open = NotchShape{12, 30}.path(QRectF(40, 0, 600, 260));
        const QPainterPath offGrid = NotchShape{12, 30}.path(QRectF(40.3, 0, 401.7, 180.55));
        QTest::newRow("open island") << open << 2.0 << 1.0 << QRect();
        QTest::newRow("off the grid, at 1") << offGrid << 1.0 << 1.0 << QRect();
        QTest::newRow("off the grid, at 2") << NotchShape{10, 24}.path(QRectF(40.3, 0.2, 401.7, 180.55)) << 2.0 << 1.0
                                            << QRect();
        QTest::newRow("rendered at twice its ratio") << offGrid << 1.0 << 2.0 << QRect();
        QTest::newRow("closed island") << NotchShape{8, 12}.path(QRectF(100, 0, 300, 32)) << 2.0 << 1.0 << QRect();
        QTest::newRow("across a bottom corner") << offGrid << 2.0 << 1.0 << QRect(30, 150, 60, 40);
        QTest::newRow("in the clear middle") << open << 2.0 << 1.0 << QRect(150, 50, 100, 50);
    }

    void edgeRimAtRestCopiesTheStroke()
    {
        QFETCH(QPainterPath, shape);
        QFETCH(double, ratio);
        QFETCH(double, zoom);
        QFETCH(QRect, part);
        GlassEdge edge(shape);
        const auto drawn = [&](bool moving) {
            QImage image = sheet(ratio * zoom);
            image.setDevicePixelRatio(ratio);
            image.fill(QColor(30, 60, 90, 200));
            QPainter painter(&image);
            painter.scale(zoom, zoom);
            if (!part.isEmpty())
                painter.setClipRect(part);
            edge.setShape(shape, moving);
            edge.paint(painter, moving);
            return image;
        };
        const QImage stroked = drawn(true);
        QCOMPARE(edge.rimPictures(), 0);
        for (int again = 0; again < 2; ++again) {
            QVERIFY(drawn(false) == stroked);
            QCOMPARE(edge.rimPictures(), 1);
        }
        // Another outline at rest has a picture of its own; a moving one is stroked.
        drawn(true);
        QCOMPARE(edge.rimPictures(), 1);
        edge.setShape(shape.translated(0.5, 0));
        QImage image = sheet(ratio);
        QPainter painter(&image);
        edge.paint(painter);
        QCOMPARE(edge.rimPictures(), 2);
    }

    void swing_data()
    {
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<double>("expected");
        QTest::newRow("not begun") << -1.0 << 0.0;
        QTest::newRow("start") << 0.0 << 0.0;
        QTest::newRow("half way out") << 1.7 << 0.5;
        QTest::newRow("out") << 3.4 << 1.0;
        QTest::newRow("half way back") << 5.1 << 0.5;
        QTest::newRow("back") << 6.8 << 0.0;
        QTest::newRow("many swings later") << 10 * 6.8 + 1.7 << 0.5;
    }
    void swing()
    {
        QFETCH(double, elapsed);
        QFETCH(double, expected);
        QVERIFY(std::abs(Swing::at(elapsed, 3.4) - expected) < 1e-6);
        QCOMPARE(Swing::at(elapsed, 0), 0.0);
    }

    void colorFilter_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("saturation");
        QTest::addColumn<double>("brightness");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("grey keeps") << QColor(128, 128, 128) << 1.7 << 0.0 << QColor(128, 128, 128);
        QTest::newRow("none leaves luminance") << QColor(255, 0, 0) << 0.0 << 0.0 << QColor(54, 54, 54);
        QTest::newRow("more clips") << QColor(200, 100, 50) << 1.8 << 0.0 << QColor(255, 86, 0);
        QTest::newRow("brighter clips") << QColor(250, 10, 100) << 1.0 << 0.22 << QColor(255, 66, 156);
        QTest::newRow("alpha kept") << QColor(0, 0, 255, 100) << 1.0 << 0.1 << QColor(26, 26, 255, 100);
    }
    void colorFilter()
    {
        QFETCH(QColor, color);
        QFETCH(double, saturation);
        QFETCH(double, brightness);
        QFETCH(QColor, expected);
        const QColor got = ColorFilter::brightened(ColorFilter::saturated(color, saturation), brightness);
        QVERIFY2(std::abs(got.red() - expected.red()) <= 2 && std::abs(got.green() - expected.green()) <= 2
                && std::abs(got.blue() - expected.blue()) <= 2 && got.alpha() == expected.alpha(),
            qPrintable(got.name(QColor::HexArgb)));
        QImage pixel(1, 1, QImage::Format_ARGB32);
        pixel.setPixelColor(0, 0, color);
        const QColor image = ColorFilter::saturated(pixel, saturation).pixelColor(0, 0);
        const QColor single = ColorFilter::saturated(color, saturation);
        QVERIFY(std::abs(image.red() - single.red()) <= 3 && std::abs(image.blue() - single.blue()) <= 3);
    }

    void smoothCorners()
    {
        const QRectF box(10, 10, 60, 40);
        const QPainterPath path = SmoothCorners::path(box, 10);
        QCOMPARE(path.boundingRect(), box);
        QVERIFY(!path.contains(QPointF(10.5, 10.5)));
        QVERIFY(path.contains(box.center()));
        // The corner's middle lies on the circular arc's middle.
        const double arc = 10 - 10 / std::sqrt(2.0);
        QVERIFY(path.contains(QPointF(10 + arc + 0.3, 10 + arc + 0.3)));
        QVERIFY(!path.contains(QPointF(10 + arc - 0.3, 10 + arc - 0.3)));
        // A radius too large for the box meets in the middle of the shorter side.
        QCOMPARE(SmoothCorners::path(box, 500).boundingRect(), box);
        QCOMPARE(SmoothCorners::path(box, 0).boundingRect(), box);
        QVERIFY(SmoothCorners::path(QRectF(), 4).isEmpty());
    }
};

QTEST_MAIN(TestGlassLooks)
#include "tst_glassLooks.moc"
