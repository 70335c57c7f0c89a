#include "Kit/Artwork.h"

#include "Kit/SmoothCorners.h"
#include "Kit/Symbols.h"
#include "Motion/Slices.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

Artwork::Artwork(const QImage& image, double size, double radius, QWidget* parent)
    : QWidget(parent), image_(image), size_(size), radius_(radius)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

void Artwork::setImage(const QImage& image)
{
    image_ = image;
    update();
}

void Artwork::setRadius(double radius)
{
    if (radius_ == radius)
        return;
    radius_ = radius;
    update();
}

QSize Artwork::sizeHint() const
{
    // Rounded up so that a fractional side still fits: 40.5 gives a widget of 41.
    const int side = int(std::ceil(size_));
    return {side, side};
}

void Artwork::paint(QPainter& painter, const QImage& image, const QRectF& box, double radius)
{
    const QPainterPath outline = SmoothCorners::path(box, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!image.isNull()) {
        // Filling the outline with the image as a brush keeps the rounded edge smooth.
        const QSizeF filled = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        // A texture brush starts at the painter's origin, not at the shape it fills, so it has to
        // be moved and scaled onto the box. A 200 × 100 image in a 50 × 50 box is scaled by 0.5 to
        // 100 × 50 and starts 25 left of the box, losing 25 on either side.
        QBrush brush(image);
        QTransform place;
        place.translate(box.center().x() - filled.width() / 2, box.center().y() - filled.height() / 2);
        place.scale(filled.width() / image.width(), filled.height() / image.height());
        brush.setTransform(place);
        // Slice by slice, blended on this thread (see Slices).
        Slices::paint(painter, box, Slices::roundRows, [&] { painter.fillPath(outline, brush); });
    } else {
        QLinearGradient fill(box.topLeft(), box.bottomRight());
        fill.setColorAt(0, placeholderStart());
        fill.setColorAt(1, placeholderEnd());
        Slices::paint(painter, box, Slices::roundRows, [&] { painter.fillPath(outline, fill); });
        const double side = Symbols::side(noteSize(box.width()));
        const QRectF note(box.center() - QPointF(side, side) / 2, QSizeF(side, side));
        Symbols::paint(painter, QStringLiteral("music.note"), note, Qt::white, {QFont::DemiBold});
    }
    painter.restore();
}

void Artwork::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The exact square is centred in the rounded-up widget, which leaves 0.25 on each side for a
    // side of 40.5.
    const QPointF centre = QRectF(rect()).center();
    paint(painter, image_, QRectF(centre - QPointF(size_, size_) / 2, QSizeF(size_, size_)), radius_);
}
