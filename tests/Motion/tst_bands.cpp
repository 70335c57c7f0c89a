/*
 * Checks that Bands::draw, which cuts a fill into horizontal strips and repeats it for each,
 * leaves the same pixels as drawing it once. Each sample drawing receives a `fill` callback;
 * drawn() runs the drawing on a fresh canvas and lets that callback either call the fill directly
 * or send it through Bands::draw. The two images must match exactly, and the number of strips is
 * counted to prove that the fill was really cut.
 */
#include "Motion/Bands.h"

#include <QPainter>
#include <QPainterPath>
#include <QtTest>

#include <functional>

namespace {

using Drawing = std::function<void(QPainter&, const std::function<void(const QRectF&, int, const std::function<void()>&)>&)>;

// A translucent background with something of its own, so that every blend shows.
QImage canvas(double ratio)
{
    QImage image(QSize(420, 330) * ratio, QImage::Format_ARGB32_Premultiplied);
    // Set before a painter opens the image, so that drawing uses 420 x 330 logical units at any
    // ratio.
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(30, 60, 90, 120));
    QPainter painter(&image);
    painter.fillRect(QRectF(0, 40, 420, 30), QColor(200, 10, 10, 200));
    return image;
}

// `drawing` laid onto a fresh canvas, each of its fills through `fill`.
QImage drawn(double ratio, const Drawing& drawing, bool banded, int* bands = nullptr)
{
    // Both variants share this code, so the banding is the only difference between the images.
    // `bands` counts how often the fill is repeated and stays untouched when not banded.
    QImage image = canvas(ratio);
    QPainter painter(&image);
    // Moves the drawing off the origin, so areas given in painter coordinates differ from
    // positions in the image.
    painter.translate(13, 7);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing(painter, [&](const QRectF& area, int rows, const std::function<void()>& fill) {
        if (!banded) {
            fill();
            return;
        }
        Bands::draw(painter, area, rows, [&] {
            if (bands)
                ++*bands;
            fill();
        });
    });
    return image;
}

// Curved at the top and the bottom with straight sides between, so strip edges cross both curves
// and verticals.
QPainterPath outline()
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.cubicTo(12, 0, 12, 4, 12, 12);
    path.lineTo(12, 260);
    path.quadTo(12, 290, 60, 290);
    path.lineTo(330, 290);
    path.quadTo(378, 290, 378, 260);
    path.lineTo(378, 12);
    path.cubicTo(378, 4, 378, 0, 390, 0);
    path.closeSubpath();
    return path;
}

// A small test picture whose colour and alpha change from pixel to pixel, so a shift in sampling
// shows up. Alpha wraps at 256; the colour terms stay within a byte at this size.
QImage picture()
{
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qPremultiply(qRgba(x * 4, y * 5, 255 - x * 3, (x * 7 + y * 3) % 256)));
    return image;
}

} // namespace

// Lets the std::function travel through addColumn and QFETCH, which pass values as QVariant.
Q_DECLARE_METATYPE(Drawing)

class TestBands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A fill drawn band by band lays down exactly the pixels it lays down at once.
    void samePixels_data()
    {
        QTest::addColumn<Drawing>("drawing");
        // The fewest strips expected at ratio 1. It is scaled by the ratio below, so 12 becomes 24
        // at ratio 2.
        QTest::addColumn<int>("least");
        QTest::newRow("translucent rectangle") << Drawing([](QPainter& painter, auto fill) {
            // The top edge at 30.5 covers half a pixel row at ratio 1, so an antialiased edge is
            // part of the comparison.
            const QRectF box(20, 30.5, 300, 250);
            fill(box, Bands::plain, [&] { painter.fillRect(box, QColor(0, 0, 0, 97)); });
        }) << 3;
        QTest::newRow("outline through a gradient") << Drawing([](QPainter& painter, auto fill) {
            const QPainterPath path = outline();
            QLinearGradient stack(0, 0, 0, 290);
            stack.setColorAt(0, QColor(20, 20, 30, 250));
            stack.setColorAt(0.4, QColor(90, 90, 120, 160));
            stack.setColorAt(1, QColor(255, 255, 255, 60));
            fill(path.boundingRect(), Bands::outlined, [&] { painter.fillPath(path, stack); });
        }) << 12;
        QTest::newRow("rim stroked with a gradient") << Drawing([](QPainter& painter, auto fill) {
            const QPainterPath path = outline();
            QLinearGradient rim(0, 0, 0, 290);
            rim.setColorAt(0, QColor(255, 255, 255, 0));
            rim.setColorAt(1, QColor(255, 255, 255, 158));
            // The 1.2 wide pen paints 0.6 beyond the path, so the area is grown to hold the whole
            // stroke.
            fill(path.boundingRect().adjusted(-2, -2, 2, 2), Bands::outlined,
                [&] { painter.strokePath(path, QPen(QBrush(rim), 1.2)); });
        }) << 12;
        QTest::newRow("picture scaled smoothly and faded") << Drawing([](QPainter& painter, auto fill) {
            const QImage image = picture();
            // Fractional edges and smooth scaling make each pixel a mix of several source pixels.
            // Strips must sample exactly as the whole picture does, or seams would show.
            const QRectF target(17.3, 9.6, 371.4, 281.9);
            painter.setOpacity(0.62);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            fill(target, Bands::plain, [&] { painter.drawImage(target, image, QRectF(image.rect())); });
        }) << 3;
    }
    void samePixels()
    {
        QFETCH(Drawing, drawing);
        QFETCH(int, least);
        for (const double ratio : {1.0, 2.0}) {
            int bands = 0;
            const QImage banded = drawn(ratio, drawing, true, &bands);
            // Without this, an implementation that never cuts would pass the comparison below.
            QVERIFY2(bands >= least * ratio, qPrintable(QString("%1 bands at %2").arg(bands).arg(ratio)));
            QCOMPARE(banded, drawn(ratio, drawing, false));
        }
    }

    // Nothing to cut: a short area, or a painter that turns, draws once without a clip.
    void once()
    {
        QImage image = canvas(1);
        QPainter painter(&image);
        int calls = 0;
        // An area exactly as high as one strip still counts as short.
        Bands::draw(painter, QRectF(0, 0, 100, Bands::plain), Bands::plain, [&] {
            ++calls;
            QVERIFY(!painter.hasClipping());
        });
        painter.rotate(10);
        Bands::draw(painter, QRectF(0, 0, 100, 300), Bands::plain, [&] { ++calls; });
        // One call for each of the two draws: the rotated one isn't cut although its area is 300
        // high.
        QCOMPARE(calls, 2);
    }
};

QTEST_MAIN(TestBands)
#include "tst_bands.moc"
