/*
 * Checks that cutting a drawing into horizontal bands changes nothing in the result. One pair of
 * functions tests the cutting alone, on plain rectangles. The other paints the same two shapes
 * once whole and once through Bands::paint, then compares the images pixel by pixel and counts how
 * often the drawing was called.
 */
#include "Kit/Bands.h"

#include <QPainter>
#include <QPainterPath>
#include <QtTest>

#include <functional>

Q_DECLARE_METATYPE(QTransform)

class TestBands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Bands cover the rows once, top to bottom, none taller than asked.
    void bandsCoverTheRows_data()
    {
        QTest::addColumn<QRect>("pixels");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("count");
        // 100 rows in bands of 16 make six whole bands and a last one of 4 rows, so 7.
        QTest::newRow("last band short") << QRect(3, -7, 50, 100) << 16 << 7;
        QTest::newRow("whole bands") << QRect(0, 0, 10, 64) << 16 << 4;
        QTest::newRow("taller than the area") << QRect(0, 5, 10, 12) << 31 << 1;
        // A height of 0 is raised to 1, so 3 rows give 3 bands.
        QTest::newRow("no rows asked: one a band") << QRect(0, 0, 10, 3) << 0 << 3;
        QTest::newRow("empty") << QRect(0, 0, 10, 0) << 16 << 0;
    }
    void bandsCoverTheRows()
    {
        QFETCH(QRect, pixels);
        QFETCH(int, rows);
        QFETCH(int, count);
        const QList<QRect> bands = Bands::rows(pixels, rows);
        QCOMPARE(bands.size(), count);
        QRegion covered;
        // The row where the following band has to start; a gap or an overlap between bands breaks
        // the comparison with it.
        int next = pixels.top();
        for (const QRect& band : bands) {
            QCOMPARE(band.top(), next);
            QVERIFY(band.height() <= std::max(rows, 1));
            QCOMPARE(band.left(), pixels.left());
            QCOMPARE(band.width(), pixels.width());
            // QRect::bottom() is the last row inside the rectangle, so the next band starts one
            // below it.
            next = band.bottom() + 1;
            covered += band;
        }
        QCOMPARE(covered, count ? QRegion(pixels) : QRegion());
    }

    // Drawn in bands, a round fill and a line of one point leave the pixels of one drawing over
    // a translucent, uneven ground, whatever the ratio and the painter's transform; where the
    // painter's pixels are not the device's the drawing is made once.
    void bandsDrawAsOne_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QTransform>("transform");
        QTest::addColumn<int>("draws");
        // The counts agree with bands of 16 device rows: at ratio 1 the pill reaches from 6.25 to
        // 70.25, touching 65 rows, which takes 5 bands; at ratio 2 it touches 129 rows, which
        // takes 9.
        QTest::newRow("ratio 1") << 1.0 << QTransform() << 5;
        QTest::newRow("ratio 2, shifted") << 2.0 << QTransform::fromTranslate(3, -2) << 9;
        // Half a point at ratio 2 is one whole device pixel, so banding still applies; the shift
        // of 0.3 below is 0.6 of a pixel and does not.
        QTest::newRow("ratio 2, half-point shift") << 2.0 << QTransform::fromTranslate(0.5, 0.5) << 9;
        QTest::newRow("ratio 1.5") << 1.5 << QTransform() << 7;
        QTest::newRow("ratio 1, scaled about the middle")
            << 1.0 << QTransform::fromTranslate(40, 38).scale(0.84, 0.84).translate(-40, -38) << 1;
        QTest::newRow("ratio 2, fractional shift") << 2.0 << QTransform::fromTranslate(0.3, 0.7) << 1;
        QTest::newRow("ratio 2, turned") << 2.0 << QTransform().rotate(8) << 1;
    }
    void bandsDrawAsOne()
    {
        QFETCH(double, ratio);
        QFETCH(QTransform, transform);
        QFETCH(int, draws);
        const QRectF pill(4.3, 6.25, 72, 64);
        // Paints ground, fill and line the same way for both images; only the callback decides
        // whether a shape is drawn directly or through the bands.
        const auto paint = [&](const std::function<void(QPainter&, const std::function<void()>&)>& drawn) {
            QImage image((QSizeF(90, 80) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            QPainter painter(&image);
            QLinearGradient ground(0, 0, 90, 80);
            ground.setColorAt(0, QColor(200, 40, 90, 160));
            ground.setColorAt(1, QColor(10, 120, 60, 40));
            // A new QImage holds uninitialised memory, so the ground has to replace the pixels
            // rather than blend with them.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(QRect(0, 0, 90, 80), ground);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.setRenderHint(QPainter::Antialiasing);
            // Set after the ground is laid, so the transform moves the shapes only.
            painter.setTransform(transform);
            painter.setPen(Qt::NoPen);
            // Being translucent, the fill would come out brighter in a row that two bands both
            // painted.
            painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.2f));
            drawn(painter, [&] { painter.drawRoundedRect(pill, 32, 32); });
            painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.07f), 1));
            painter.setBrush(Qt::NoBrush);
            // The inset of half the pen's width keeps the line's outer edge on the pill's edge,
            // inside the area handed to Bands::paint.
            drawn(painter, [&] { painter.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), 31.5, 31.5); });
            return image;
        };
        const QImage whole = paint([](QPainter&, const std::function<void()>& draw) { draw(); });
        int calls = 0;
        const QImage banded = paint([&](QPainter& painter, const std::function<void()>& draw) {
            // Runs once for the fill and once for the line; the reset leaves the line's count
            // alone for the check below.
            calls = 0;
            Bands::paint(painter, pill, Bands::roundRows, [&] {
                ++calls;
                draw();
            });
        });
        QCOMPARE(calls, draws);
        QCOMPARE(banded, whole);
    }
};

QTEST_MAIN(TestBands)
#include "tst_bands.moc"
