#include "fakes/Render.h"

#include <QDir>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace Render {

QImage toImage(QWidget& widget, double devicePixelRatio)
{
    const QSize size = widget.size();
    QImage image(static_cast<int>(std::ceil(size.width() * devicePixelRatio)),
        static_cast<int>(std::ceil(size.height() * devicePixelRatio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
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
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.drawImage(0, 0, toImage(widget));
    painter.end();
    savePng(image, name);
    return image;
}

}
