/*
 * Fills the outline once into an 8-bit coverage mask and keeps, row by row, the stretches below
 * 255. apply() walks those runs and multiplies each pixel by its share. All shares lie in one flat
 * list that the runs index into.
 */
#include "Kit/OutlineCut.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// Each channel of a premultiplied pixel times share / 255, rounded; two channels at a time.
QRgb scaled(QRgb pixel, uint share)
{
    // Each product is at most 255 × 255 = 65025 and stays within its own 16 bits. A channel of 200
    // with share 128 gives 25600; adding 100 and 128 and dropping the low byte leaves 100.
    quint32 redBlue = (pixel & 0x00ff00ffu) * share;
    redBlue = ((redBlue + ((redBlue >> 8) & 0x00ff00ffu) + 0x00800080u) >> 8) & 0x00ff00ffu;
    quint32 alphaGreen = ((pixel >> 8) & 0x00ff00ffu) * share;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0x00ff00ffu) + 0x00800080u) & 0xff00ff00u;
    return alphaGreen | redBlue;
}

}

OutlineCut::OutlineCut(const QPainterPath& outline, const QSize& pixels, double ratio) : pixels_(pixels), ratio_(ratio)
{
    QImage inside(pixels, QImage::Format_Alpha8);
    inside.fill(0);
    {
        QPainter painter(&inside);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.fillPath(outline, Qt::black);
    }
    for (int y = 0; y < inside.height(); ++y) {
        const uchar* row = inside.constScanLine(y);
        for (int x = 0; x < inside.width();) {
            if (row[x] == 255) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < inside.width() && row[x] != 255)
                ++x;
            // Comes before the append: the list's size at this moment is the index of the run's
            // first share.
            runs_.append({y, start, x - start, coverage_.size()});
            coverage_.append(QList<uchar>(row + start, row + x));
        }
    }
}

void OutlineCut::apply(QImage& picture) const
{
    Q_ASSERT(picture.size() == pixels_ && picture.format() == QImage::Format_ARGB32_Premultiplied);
    for (const Run& run : runs_) {
        auto* pixel = reinterpret_cast<QRgb*>(picture.scanLine(run.y)) + run.x;
        const uchar* share = coverage_.constData() + run.from;
        for (int i = 0; i < run.length; ++i)
            pixel[i] = scaled(pixel[i], share[i]);
    }
}
