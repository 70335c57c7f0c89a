/*
 * Checks a box-based approximation of a Gaussian blur by its measurable effects, not against
 * stored pictures. The full blur must keep total alpha, widen a spot by the requested sigma, and
 * leave valid premultiplied pixels. The shrinking step is compared with a plain average over
 * boxes, and the cheaper reduced blur is scaled back up and compared with the full one.
 */
#include "Motion/BoxBlur.h"

#include <QPainter>
#include <QtTest>

#include <array>

namespace {

// An image of one colour in the premultiplied format that the blur cases use.
QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// In premultiplied pixels no colour channel may exceed alpha. Rounding the channels separately
// while blurring could break that rule, so it is checked on each pixel.
bool premultipliedValid(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        // The image must be in a 32-bit format, since its rows are read directly as QRgb.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(line[x]);
            if (qRed(line[x]) > a || qGreen(line[x]) > a || qBlue(line[x]) > a)
                return false;
        }
    }
    return true;
}

// Total alpha and its spread (standard deviation along x) over the image.
struct Spread {
    double mass = 0;
    double sigmaX = 0;
};
// Treats alpha as weight and takes the spread from the mean of the squares less the square of the
// mean. Two equal pixels at x = 2 and x = 4 have mean 3 and mean square 10, so sigma is 1. The
// image must hold some alpha, as the sums are divided by the mass.
Spread spreadOf(const QImage& image)
{
    double mass = 0, mean = 0, square = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double a = qAlpha(image.pixel(x, y));
            mass += a;
            mean += a * x;
            square += a * x * x;
        }
    mean /= mass;
    return {mass, std::sqrt(square / mass - mean * mean)};
}

} // namespace

class TestBoxBlur : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pointSpreadsLikeAGaussian_data()
    {
        QTest::addColumn<double>("sigma");
        QTest::newRow("1") << 1.0;
        QTest::newRow("3") << 3.0;
        QTest::newRow("8") << 8.0;
    }
    void pointSpreadsLikeAGaussian()
    {
        QFETCH(double, sigma);
        // The block sits around the centre at 60, leaving over seven times the largest sigma on
        // each side, so hardly any alpha is lost past the edges.
        QImage image = filled(QSize(121, 121), Qt::transparent);
        // A small bright block keeps the rounding of each pass from eating the mass.
        QPainter(&image).fillRect(QRect(58, 58, 5, 5), Qt::white);
        const Spread before = spreadOf(image);
        const QImage blurred = BoxBlur::blurred(image, sigma);
        const Spread after = spreadOf(blurred);
        QVERIFY(premultipliedValid(blurred));
        QVERIFY2(std::abs(after.mass - before.mass) < 0.02 * before.mass, qPrintable(QString::number(after.mass)));
        // Variances add when a shape is blurred. The block of five has variance 2, so with sigma 3
        // the result should be sqrt(2 + 9), about 3.32.
        const double expected = std::sqrt(before.sigmaX * before.sigmaX + sigma * sigma);
        // Repeated boxes only approximate a Gaussian and have whole-pixel sizes, so the margin
        // grows with sigma: 0.65 at sigma 3.
        QVERIFY2(std::abs(after.sigmaX - expected) < 0.15 * sigma + 0.2, qPrintable(QString::number(after.sigmaX)));
        // Points 20 pixels to either side of the centre must be equal; a blur that shifts the
        // picture would fail here.
        QCOMPARE(blurred.pixel(60, 40), blurred.pixel(60, 80));
        QCOMPARE(blurred.pixel(40, 60), blurred.pixel(80, 60));
    }

    void flatStaysFlatAndEdgesFadeOut_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::newRow("opaque") << QColor(200, 40, 90);
        QTest::newRow("translucent") << QColor(20, 200, 90, 128);
    }
    void flatStaysFlatAndEdgesFadeOut()
    {
        QFETCH(QColor, colour);
        const QImage image = filled(QSize(100, 60), colour);
        const QImage blurred = BoxBlur::blurred(image, 4);
        QVERIFY(premultipliedValid(blurred));
        // Stays 20 pixels, five sigmas, inside the picture, where the transparent outside has
        // practically no influence.
        for (int y = 20; y < 40; ++y)
            for (int x = 20; x < 80; ++x)
                QVERIFY(std::abs(qAlpha(blurred.pixel(x, y)) - colour.alpha()) <= 1);
        QCOMPARE(blurred.pixelColor(50, 30).red(), image.pixelColor(50, 30).red());
        // Outside counts as transparent, so the corner loses about three quarters of its cover.
        QVERIFY(qAlpha(blurred.pixel(0, 0)) < colour.alpha() / 2);
        QVERIFY(qAlpha(blurred.pixel(0, 0)) > 0);
    }

    void nothingToDoLeavesThePicture()
    {
        const QImage image = filled(QSize(8, 8), QColor(10, 20, 30));
        QCOMPARE(BoxBlur::blurred(image, 0), image);
        // A null picture is accepted and comes back null.
        QVERIFY(BoxBlur::blurred(QImage(), 4).isNull());
        // A sigma this small gives no room for shrinking, so the factor stays 1.
        QCOMPARE(BoxBlur::reduced(image, 0.2).factor, 1);
    }

    // Each pixel of the small copy is the rounded mean of its box, what a box at the right or
    // bottom edge holds past the picture counting as transparent.
    void shrinkAveragesBoxes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("factor");
        QTest::newRow("whole boxes") << QSize(16, 8) << 4;
        QTest::newRow("partial edges") << QSize(19, 11) << 3;
        QTest::newRow("larger than the picture") << QSize(5, 3) << 8;
    }
    void shrinkAveragesBoxes()
    {
        QFETCH(QSize, size);
        QFETCH(int, factor);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                // Alpha varies over its whole range, and the colours are derived from it as shares
                // of at most 1, which keeps the pixels validly premultiplied.
                const int alpha = (x * 37 + y * 91) % 256;
                image.setPixel(x, y, qRgba(alpha * x / size.width(), alpha / 2, alpha * y / size.height(), alpha));
            }
        const QImage small = BoxBlur::shrink(image, factor);
        // Sizes round up so that partial boxes get a pixel: 19 x 11 by 3 gives 7 x 4, and 5 x 3 by
        // 8 gives 1 x 1.
        QCOMPARE(small.size(), QSize((size.width() + factor - 1) / factor, (size.height() + factor - 1) / factor));
        for (int y = 0; y < small.height(); ++y)
            for (int x = 0; x < small.width(); ++x) {
                std::array<int, 4> sums{};
                // The divisor is the full box even at an edge. At 19 wide by 3, a last-column box
                // holds only x = 18, that is 3 of 9 pixels, so opaque ones would average 255 * 3 /
                // 9 = 85.
                const int count = factor * factor;
                // Stops at the picture's edge; the pixels beyond add nothing to the sums, which is
                // the same as counting them transparent.
                for (int v = y * factor; v < std::min((y + 1) * factor, size.height()); ++v)
                    for (int u = x * factor; u < std::min((x + 1) * factor, size.width()); ++u) {
                        const QRgb pixel = image.pixel(u, v);
                        sums[0] += qRed(pixel);
                        sums[1] += qGreen(pixel);
                        sums[2] += qBlue(pixel);
                        sums[3] += qAlpha(pixel);
                    }
                const QRgb mean = small.pixel(x, y);
                const std::array<int, 4> got{qRed(mean), qGreen(mean), qBlue(mean), qAlpha(mean)};
                for (int c = 0; c < 4; ++c)
                    QVERIFY2(std::abs(got[c] - (sums[c] + count / 2) / count) <= 1, qPrintable(QString("%1,%2").arg(x).arg(y)));
            }
    }

    void reducedMatchesTheFullBlur_data()
    {
        QTest::addColumn<double>("sigma");
        QTest::newRow("2 px") << 2.0;
        QTest::newRow("12 px") << 12.0;
        QTest::newRow("32 px") << 32.0;
    }
    // Blurs the same picture at full size and in reduced form, then draws the reduced one over the
    // full area and compares alpha.
    void reducedMatchesTheFullBlur()
    {
        QFETCH(double, sigma);
        QImage image = filled(QSize(240, 160), Qt::transparent);
        {
            QPainter painter(&image);
            painter.fillRect(QRect(40, 30, 100, 60), QColor(255, 180, 0));
            painter.fillRect(QRect(150, 90, 50, 50), QColor(0, 120, 255, 200));
        }
        const QImage full = BoxBlur::blurred(image, sigma);
        const BoxBlur::Reduced reduced = BoxBlur::reduced(image, sigma);
        // Makes sure the picture really was shrunk; at factor 1 the comparison would prove little.
        QVERIFY(reduced.factor >= 2);
        QImage drawn = filled(image.size(), Qt::transparent);
        {
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // Only `covered`, the part of the small image that stands for the picture, is
            // stretched over it. Its edge pixels can reach past the picture, so using the whole
            // image would change the scale.
            painter.drawImage(QRectF(0, 0, 240, 160), reduced.image, reduced.covered);
        }
        double error = 0;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 240; ++x)
                error += std::abs(qAlpha(full.pixel(x, y)) - qAlpha(drawn.pixel(x, y)));
        error /= 240 * 160;
        // The mean difference per pixel, in alpha steps of 255; single pixels may differ by more.
        QVERIFY2(error < 6, qPrintable(QString::number(error)));
    }
};

QTEST_GUILESS_MAIN(TestBoxBlur)
#include "tst_boxBlur.moc"
