/*
 * Draws widgets into images, stores them as PNG files and compares transparency. toImage() gives
 * the widget on a clear ground; onBlack() lays that over black and hands the result to savePng(),
 * which asks artifactsFolder() where to write. alphaGap() works on two finished images and touches
 * no files.
 */
#include "fakes/Render.h"

#include <QDir>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Render {

QImage toImage(QWidget& widget, double devicePixelRatio)
{
    const QSize size = widget.size();
    // Rounding up keeps a partly covered last pixel: 101 wide at ratio 1.5 is 151.5, so 152.
    QImage image(static_cast<int>(std::ceil(size.width() * devicePixelRatio)),
        static_cast<int>(std::ceil(size.height() * devicePixelRatio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which would otherwise fill the
    // transparent ground.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QString artifactsFolder()
{
    const QString build = qEnvironmentVariable("QUILLMERE_BUILD", QDir::currentPath());
    const QString folder = QDir(build).filePath(QStringLiteral("artifacts"));
    QDir().mkpath(folder);
    return folder;
}

QString savePng(const QImage& image, const QString& name)
{
    const QString path = QDir(artifactsFolder()).filePath(name + QStringLiteral(".png"));
    return image.save(path, "PNG") ? path : QString();
}

QImage onBlack(QWidget& widget, const QString& name)
{
    // The factor 2 must match the default ratio of toImage(), so that pixels are copied one to
    // one.
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.drawImage(0, 0, toImage(widget));
    painter.end();
    savePng(image, name);
    return image;
}

// Walks the size of a, so b must be at least as large. Pixels clear in both are left out of the
// mean: alpha pairs 0/0, 255/250 and 0/10 give largest 10 and mean 15 / 2 = 7.5.
AlphaGap alphaGap(const QImage& a, const QImage& b)
{
    AlphaGap gap;
    qint64 sum = 0;
    qint64 count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const int one = qAlpha(a.pixel(x, y));
            const int other = qAlpha(b.pixel(x, y));
            if (one == 0 && other == 0)
                continue;
            gap.largest = std::max(gap.largest, std::abs(one - other));
            sum += std::abs(one - other);
            ++count;
        }
    }
    gap.mean = count ? double(sum) / count : 0;
    return gap;
}

}
