#include "Kit/FileThumb.h"

#include "Kit/Sign.h"
#include "Kit/Thumbnails.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QIcon typeIcon(const QUrl& url)
{
    // By name only: the main thread never opens the file (it may be a pipe or on a slow disk).
    const QMimeType type = QMimeDatabase().mimeTypeForFile(url.isLocalFile() ? url.toLocalFile() : url.path(),
        QMimeDatabase::MatchExtension);
    // One theme search per type: each looks through the theme's folders on the disk, which for
    // a thousand files took the main thread a tenth of a second. Kept to the end, past the
    // application the icons need.
    static auto* icons = new QHash<QString, QIcon>;
    const auto known = icons->constFind(type.name());
    if (known != icons->cend())
        return *known;
    return icons->insert(type.name(), QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()))).value();
}

} // namespace

FileThumb::FileThumb(const QUrl& url, double size, QWidget* parent) : QWidget(parent), size_(size)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(int(std::ceil(size)), int(std::ceil(size)));
    setUrl(url);
}

QSize FileThumb::sizeHint() const
{
    return QSize(int(std::ceil(size_)), int(std::ceil(size_)));
}

void FileThumb::setUrl(const QUrl& url)
{
    if (url == url_ && (!image_.isNull() || !icon_.isNull()))
        return;
    url_ = url;
    load();
}

void FileThumb::load()
{
    const QImage cached = Thumbnails::shared().cached(url_);
    if (!cached.isNull()) {
        image_ = cached;
        icon_ = QIcon();
        update();
        return;
    }
    const QUrl asked = url_;
    Thumbnails::shared().request(asked, this, [this, asked](const QImage& image) {
        if (asked != url_)
            return;
        image_ = image;
        // The icon shown while waiting is already this file's; looking it up again costs the
        // main thread a theme search for every file without a thumbnail.
        if (!image.isNull())
            icon_ = QIcon();
        else if (icon_.isNull())
            icon_ = typeIcon(asked);
        update();
    });
    if (image_.isNull())
        icon_ = typeIcon(url_);
    update();
}

void FileThumb::paint(QPainter& painter, const QRectF& box, const QImage& image, const QIcon& icon)
{
    const double side = std::min(box.width(), box.height());
    QPainterPath corners;
    corners.addRoundedRect(box, radius(side), radius(side));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(corners);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap pixmap = !image.isNull() ? QPixmap() : icon.pixmap(box.size().toSize(), ratio);
    const QSizeF natural = !image.isNull() ? QSizeF(image.size()) : QSizeF(pixmap.size());
    if (natural.isEmpty()) {
        painter.fillPath(corners, QColor::fromRgbF(1, 1, 1, 0.13f));
        Sign::paint(painter, Glyph::file, side * 18 / 32, box, Qt::white);
    } else {
        const QSizeF fit = natural.scaled(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.center() - QPointF(fit.width(), fit.height()) / 2, fit);
        if (!image.isNull())
            painter.drawImage(target, image);
        else
            painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
    }
    painter.restore();
}

void FileThumb::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double side = std::min<double>(size_, std::min(width(), height()));
    paint(painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side), image_, icon_);
}
