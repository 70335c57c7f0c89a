/*
 * Paints a rounded cover under a press dip and an adjustable scale, and passes clicks to
 * `PlayerFront`. The setters store the image and scale, and `paintEvent` reads both back each time
 * it draws.
 */
#include "Sections/Music/CoverButton.h"

#include "Kit/Artwork.h"
#include "Sections/Music/PlayerFront.h"

#include <QPainter>

CoverButton::CoverButton(Media& media, double size, double radius, QWidget* parent)
    : QAbstractButton(parent), radius_(radius)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(int(size), int(size));
    // The track is read again at the click: the one shown may have gone meanwhile.
    connect(this, &QAbstractButton::clicked, this, [&media] { PlayerFront::bring(media.track()); });
}

void CoverButton::setImage(const QImage& image)
{
    // The keys tell whether both share the same data; equal pixels in a separately made image
    // still repaint.
    if (image_.cacheKey() == image.cacheKey())
        return;
    image_ = image;
    update();
}

void CoverButton::setShrink(double scale) { shrink_.set(scale); }

void CoverButton::paintEvent(QPaintEvent*)
{
    const QRectF box(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double scale = shrink_.value();
    // Scaling works from the origin, so the centre is moved there and back.
    painter.translate(box.center());
    painter.scale(scale, scale);
    painter.translate(-box.center());
    dip_.apply(painter, box);
    Artwork::paint(painter, image_, box, radius_);
}
