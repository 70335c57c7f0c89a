#include "Island/NotchShape.h"
#include "Kit/Shadow.h"
#include "Kit/Stretch.h"
#include "Motion/BoxBlur.h"
#include "fakes/Render.h"

#include <QPainter>
#include <QtTest>

Q_DECLARE_METATYPE(Shadow::Band)

namespace {

QPainterPath island(double width, double height, NotchShape shape = {8, 12})
{
    return shape.path(QRectF(40, 0, width, height));
}

QPainterPath capsule(double width)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(30, 20, width, 30), 15, 15);
    return path;
}

QImage canvas(double ratio = 2)
{
    QImage image(QSize(700, 360) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// The shadow made the plain way: the whole shape filled at full size and blurred as a whole.
QImage blurredWhole(const QPainterPath& shape, double radius, QPointF offset)
{
    QImage mask = canvas();
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape.translated(offset), Qt::black);
    painter.end();
    return BoxBlur::blurred(mask, radius * 0.5 * mask.devicePixelRatio());
}

// A picture of distinct pixels.
QImage distinct(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgba(x * 9 % 256, y * 7 % 256, (x + y) % 256, 255));
    return image;
}

// Where a picture stretched by `by` at `split` takes a pixel `at` from: the split repeated.
int stretchedFrom(int at, int split, int by)
{
    if (split < 0 || at < split)
        return at;
    return at <= split + by ? split : at - by;
}

} // namespace

class TestShadow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void band_data()
    {
        QTest::addColumn<QPainterPath>("shape");
        QTest::addColumn<Qt::Orientation>("axis");
        QTest::addColumn<Shadow::Band>("band");

        QTest::newRow("island across: between the bottom corners")
            << island(300, 40) << Qt::Horizontal << Shadow::Band{60, 320};
        QTest::newRow("island down: between the ears and the bottom corners")
            << island(300, 40) << Qt::Vertical << Shadow::Band{8, 28};
        QTest::newRow("capsule across: between the caps") << capsule(120) << Qt::Horizontal << Shadow::Band{45, 135};
        QTest::newRow("capsule down: caps meet, nothing to stretch")
            << capsule(120) << Qt::Vertical << Shadow::Band{};
        QPainterPath triangle;
        triangle.moveTo(0, 0);
        triangle.lineTo(200, 10);
        triangle.lineTo(0, 20);
        triangle.closeSubpath();
        QTest::newRow("slanted edges: nothing to stretch") << triangle << Qt::Horizontal << Shadow::Band{};
    }

    void band()
    {
        QFETCH(QPainterPath, shape);
        QFETCH(Qt::Orientation, axis);
        QFETCH(Shadow::Band, band);
        const Shadow::Band found = Shadow::band(shape, axis);
        QCOMPARE(found.from, band.from);
        QCOMPARE(found.to, band.to);
    }

    // A spread picture, copied run by run as the pieces say, is the picture made with its split
    // column and row repeated as far as asked, past the tile's length too.
    void spreadPiecesStretchThePicture_data()
    {
        QTest::addColumn<QPoint>("split");
        QTest::addColumn<QPoint>("by");
        QTest::newRow("both ways") << QPoint(5, 3) << QPoint(40, 150);
        QTest::newRow("across only") << QPoint(7, -1) << QPoint(70, 0);
        QTest::newRow("at the first pixel") << QPoint(0, 0) << QPoint(2, 1);
        QTest::newRow("not stretched") << QPoint(-1, -1) << QPoint(0, 0);
        QTest::newRow("split kept, drawn as made") << QPoint(4, 4) << QPoint(0, 0);
    }
    void spreadPiecesStretchThePicture()
    {
        QFETCH(QPoint, split);
        QFETCH(QPoint, by);
        const QImage made = distinct(QSize(12, 9));
        const QImage spread = Stretch::spread(made, split);
        QImage drawn(made.width() + by.x(), made.height() + by.y(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        for (const Stretch::Piece& column : Stretch::pieces(made.width(), split.x(), by.x()))
            for (const Stretch::Piece& row : Stretch::pieces(made.height(), split.y(), by.y()))
                for (int y = 0; y < row.length; ++y)
                    for (int x = 0; x < column.length; ++x)
                        drawn.setPixel(column.to + x, row.to + y, spread.pixel(column.from + x, row.from + y));
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                QCOMPARE(drawn.pixel(x, y), made.pixel(stretchedFrom(x, split.x(), by.x()), stretchedFrom(y, split.y(), by.y())));
    }

    void piecesLookLikeOneBlur_data()
    {
        QTest::addColumn<QPainterPath>("shape");
        QTest::addColumn<double>("radius");
        QTest::addColumn<QPointF>("offset");

        QTest::newRow("open island, stretched both ways") << island(560, 260, {12, 32}) << 14.0 << QPointF(0, 8);
        QTest::newRow("closed island, stretched across") << island(300, 32) << 14.0 << QPointF(0, 8);
        QTest::newRow("small island, not stretched") << island(60, 32) << 14.0 << QPointF(0, 8);
        QTest::newRow("menu capsule") << capsule(260) << 10.0 << QPointF(0, 6);
        QTest::newRow("half pixel off the grid") << island(401.5, 180.5).translated(0.5, 0.25) << 14.0 << QPointF(0, 8);
    }

    void piecesLookLikeOneBlur()
    {
        QFETCH(QPainterPath, shape);
        QFETCH(double, radius);
        QFETCH(QPointF, offset);
        QImage drawn = canvas();
        QPainter painter(&drawn);
        Shadow shadow;
        shadow.paint(painter, shape, Qt::black, radius, offset);
        painter.end();
        // The blur on a quarter-size copy strays a little from one at full size, most at the
        // corners; a seam, a missing or doubled strip, or a piece out of place strays far more.
        const Render::AlphaGap gap = Render::alphaGap(drawn, blurredWhole(shape, radius, offset));
        QVERIFY2(gap.largest <= 48 && gap.mean < 6, qPrintable(QString("largest %1, mean %2").arg(gap.largest).arg(gap.mean)));
    }

    // Drawn within a few rectangles (the bands round a plain middle), the shadow is exactly the
    // whole one cut to them, from a single blur.
    void drawnWithinBands_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::newRow("ratio 1") << 1.0;
        QTest::newRow("ratio 1.5") << 1.5;
        QTest::newRow("ratio 2") << 2.0;
    }
    void drawnWithinBands()
    {
        QFETCH(double, ratio);
        const QPainterPath shape = island(401.5, 180.5, {12, 32});
        const QRegion bands = QRegion(10, 0, 480, 230) - QRegion(90, 40, 320, 110);
        QImage whole = canvas(ratio);
        QPainter all(&whole);
        Shadow(1).paint(all, shape, QColor::fromRgbF(0, 0, 0, 0.38f), 14, {0, 8});
        all.end();
        QImage cut = canvas(ratio);
        QPainter painter(&cut);
        Shadow shadow;
        shadow.paint(painter, shape, QColor::fromRgbF(0, 0, 0, 0.38f), 14, {0, 8}, bands);
        painter.end();
        QCOMPARE(shadow.blurs(), 1);
        int differing = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                const bool inside = bands.contains(QPoint(int(x / ratio), int(y / ratio)));
                differing += cut.pixel(x, y) != (inside ? whole.pixel(x, y) : 0u);
            }
        QCOMPARE(differing, 0);
    }

    void blursOnlyWhenTheCornersChange()
    {
        QImage image = canvas();
        QPainter painter(&image);
        Shadow shadow;
        // The island growing along its spring about a centre at a fraction of a point, its
        // shadow fading in: the same corners.
        for (const auto& [width, height, alpha] : {std::tuple{300.3, 80.7, 0.05}, {340.9, 120.1, 0.2}, {520.45, 240.0, 0.38}}) {
            shadow.paint(painter, island(width, height).translated(400.3 - width / 2, 0), QColor::fromRgbF(0, 0, 0, float(alpha)), 14, {0, 8});
            QCOMPARE(shadow.blurs(), 1);
        }
        shadow.paint(painter, island(520, 240, {12, 32}), Qt::black, 14, {0, 8});
        QCOMPARE(shadow.blurs(), 2);
        shadow.paint(painter, island(520, 240, {12, 32}), Qt::black, 10, {0, 8});
        QCOMPARE(shadow.blurs(), 3);

        // Kept blurs come back without blurring again; the least recently used goes first.
        Shadow keeping(2);
        const QPainterPath closed = island(300, 80);
        const QPainterPath open = island(520, 240, {12, 32});
        const QPainterPath song = island(400, 80, {8, 17});
        for (const QPainterPath& shape : {closed, open, closed, open})
            keeping.paint(painter, shape, Qt::black, 14, {0, 8});
        QCOMPARE(keeping.blurs(), 2);
        for (const QPainterPath& shape : {song, open, closed})
            keeping.paint(painter, shape, Qt::black, 14, {0, 8});
        QCOMPARE(keeping.blurs(), 4);
        painter.end();

        QImage sharper = canvas(1);
        QPainter other(&sharper);
        shadow.paint(other, island(520, 240, {12, 32}), Qt::black, 10, {0, 8});
        QCOMPARE(shadow.blurs(), 4);
    }
};

QTEST_MAIN(TestShadow)
#include "tst_shadow.moc"
