/*
 * Checks that cutting an area into slices of rows loses and repeats nothing, and that drawing
 * slice by slice leaves the same pixels as drawing once. The tests go from a cut of whole pixels
 * to areas in points at a device ratio, then under a painter's transform, then to real shapes on
 * an image. Each method ending in _data fills the rows for the method of the same name without it,
 * which runs once a row.
 */
#include "Motion/Slices.h"

#include <QPainter>
#include <QPainterPath>
#include <QtTest>

#include <functional>

Q_DECLARE_METATYPE(QTransform)

class TestSlices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Slices cover the rows once, top to bottom, none taller than asked.
    void cutCoversTheRows_data()
    {
        QTest::addColumn<QRect>("pixels");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("count");
        // 100 rows in slices of 16 are six whole slices, 96 rows, and one of 4. The negative top
        // checks that the cut starts at the rectangle's own top and not at 0.
        QTest::newRow("last slice short") << QRect(3, -7, 50, 100) << 16 << 7;
        QTest::newRow("whole slices") << QRect(0, 0, 10, 64) << 16 << 4;
        QTest::newRow("taller than the area") << QRect(0, 5, 10, 12) << 31 << 1;
        // A limit of 0 counts as 1, so three rows give three slices.
        QTest::newRow("no rows asked: a row each") << QRect(0, 0, 10, 3) << 0 << 3;
        QTest::newRow("empty") << QRect(0, 0, 10, 0) << 16 << 0;
    }
    void cutCoversTheRows()
    {
        QFETCH(QRect, pixels);
        QFETCH(int, rows);
        QFETCH(int, count);
        const QList<QRect> slices = Slices::cut(pixels, rows);
        QCOMPARE(slices.size(), count);
        QRegion covered;
        // The top that the next slice must have. QRect::bottom() is the last row inside a
        // rectangle, so the following slice starts one below it; a gap or an overlap fails at the
        // slice where it happens.
        int next = pixels.top();
        for (const QRect& slice : slices) {
            QCOMPARE(slice.top(), next);
            QVERIFY(slice.height() <= std::max(rows, 1));
            QCOMPARE(slice.left(), pixels.left());
            QCOMPARE(slice.width(), pixels.width());
            next = slice.bottom() + 1;
            covered += slice;
        }
        QCOMPARE(covered, count ? QRegion(pixels) : QRegion());
    }

    // Slices cover the area once, each under 96 device rows; a fractional ratio keeps it whole.
    void slicesCoverTheArea_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("count");
        QTest::newRow("ratio 1, two slices") << QRect(10, 5, 300, 150) << 1.0 << 2;
        // Under 96 device rows at ratio 2 means at most 47 points a slice; three of them reach
        // only 141 of the 150 points, so there must be a fourth.
        QTest::newRow("ratio 2, last slice short") << QRect(10, 5, 300, 150) << 2.0 << 4;
        QTest::newRow("ratio 2, one row") << QRect(0, 0, 40, 1) << 2.0 << 1;
        QTest::newRow("ratio 3") << QRect(0, -20, 40, 100) << 3.0 << 4;
        QTest::newRow("ratio 1.5") << QRect(0, 0, 40, 300) << 1.5 << 1;
        QTest::newRow("empty") << QRect(0, 0, 40, 0) << 1.0 << 0;
    }
    void slicesCoverTheArea()
    {
        QFETCH(QRect, area);
        QFETCH(double, ratio);
        QFETCH(int, count);
        const QList<QRect> slices = Slices::rows(area, ratio);
        QCOMPARE(slices.size(), count);
        QRegion covered;
        int rows = 0;
        for (const QRect& slice : slices) {
            QVERIFY(ratio != std::floor(ratio) || slice.height() * ratio < 96);
            covered += slice;
            rows += slice.height();
        }
        // The region alone would hide an overlap, since it holds a shared row once. With the
        // heights adding up to the area's as well, no row is covered twice.
        QCOMPARE(rows, std::max(area.height(), 0));
        QCOMPARE(covered, count ? QRegion(area) : QRegion());
    }

    // A painter's slices follow its transform: a widget rendered into a picture of ratio 2 paints
    // on a device of ratio 1 with its points scaled by 2.
    void slicesFollowThePainter_data()
    {
        QTest::addColumn<QTransform>("transform");
        QTest::addColumn<int>("count");
        QTest::newRow("scaled by 2") << QTransform::fromScale(2, 2) << 4;
        // The move applies before the scale, so 7 points down are 14 device rows and points still
        // begin on whole rows.
        QTest::newRow("scaled by 2, moved whole rows") << QTransform::fromScale(2, 2).translate(3, 7) << 4;
        QTest::newRow("moved half a row") << QTransform::fromTranslate(0, 0.5) << 1;
        QTest::newRow("turned") << QTransform().rotate(10) << 1;
    }
    void slicesFollowThePainter()
    {
        QFETCH(QTransform, transform);
        QFETCH(int, count);
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.setTransform(transform);
        QCOMPARE(Slices::rows(QRect(10, 5, 300, 150), painter).size(), count);
    }

    // Drawn in slices, a round fill and a line of one point leave the pixels of one drawing over
    // a translucent, uneven ground, whatever the ratio and the painter's transform; where the
    // painter's pixels are not the device's the drawing is made once.
    void paintedAsOne_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QTransform>("transform");
        QTest::addColumn<int>("draws");
        // The pill spans 6.25 to 70.25, which touches 65 device rows at ratio 1 and 129 at ratio
        // 2.
        QTest::newRow("ratio 1") << 1.0 << QTransform() << 5;
        QTest::newRow("ratio 2, shifted") << 2.0 << QTransform::fromTranslate(3, -2) << 9;
        QTest::newRow("ratio 2, half-point shift") << 2.0 << QTransform::fromTranslate(0.5, 0.5) << 9;
        QTest::newRow("ratio 1.5") << 1.5 << QTransform() << 7;
        QTest::newRow("ratio 1, scaled about the middle")
            << 1.0 << QTransform::fromTranslate(40, 38).scale(0.84, 0.84).translate(-40, -38) << 1;
        // 0.3 and 0.7 points are 0.6 and 1.4 device pixels here, so one drawing is expected; the
        // half-point shift above is one whole pixel.
        QTest::newRow("ratio 2, fractional shift") << 2.0 << QTransform::fromTranslate(0.3, 0.7) << 1;
        QTest::newRow("ratio 2, turned") << 2.0 << QTransform().rotate(8) << 1;
    }
    void paintedAsOne()
    {
        QFETCH(double, ratio);
        QFETCH(QTransform, transform);
        QFETCH(int, draws);
        const QRectF pill(4.3, 6.25, 72, 64);
        const auto paint = [&](const std::function<void(QPainter&, const std::function<void()>&)>& drawn) {
            QImage image((QSizeF(90, 80) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            QPainter painter(&image);
            QLinearGradient ground(0, 0, 90, 80);
            ground.setColorAt(0, QColor(200, 40, 90, 160));
            ground.setColorAt(1, QColor(10, 120, 60, 40));
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            // Source mode replaces the new image's uninitialised pixels instead of blending with
            // them. It runs before the transform is set, so the ground fills the whole image in
            // each case.
            painter.fillRect(QRect(0, 0, 90, 80), ground);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setTransform(transform);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.2f));
            drawn(painter, [&] { painter.drawRoundedRect(pill, 32, 32); });
            painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.07f), 1));
            painter.setBrush(Qt::NoBrush);
            drawn(painter, [&] { painter.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), 31.5, 31.5); });
            return image;
        };
        const QImage whole = paint([](QPainter&, const std::function<void()>& draw) { draw(); });
        int calls = 0;
        const QImage sliced = paint([&](QPainter& painter, const std::function<void()>& draw) {
            // Starts again for each of the two shapes, so the count compared below is that of the
            // second, the line.
            calls = 0;
            Slices::paint(painter, pill, Slices::roundRows, [&] {
                ++calls;
                draw();
            });
        });
        QCOMPARE(calls, draws);
        QCOMPARE(sliced, whole);
    }
};

QTEST_MAIN(TestSlices)
#include "tst_slices.moc"
