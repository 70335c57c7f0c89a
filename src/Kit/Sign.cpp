#include "Kit/Sign.h"

#include "Kit/GlyphShape.h"

#include <QPainter>

#include <cmath>
#include <map>
#include <tuple>

Sign::Sign(Glyph glyph, double size, QWidget* parent) : QWidget(parent), glyph_(glyph), size_(size)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

void Sign::setGlyph(Glyph glyph)
{
    if (glyph_ == glyph)
        return;
    glyph_ = glyph;
    update();
}

void Sign::setColor(const QColor& color)
{
    if (color_ == color)
        return;
    color_ = color;
    update();
}

QSize Sign::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

namespace {

// Room round the glyph's grid for the stroke's round caps.
double pictureSide(double size) { return size + 2 * Sign::strokeWidth(size) + 2; }

void draw(QPainter& painter, Glyph glyph, double size, const QRectF& square, const QColor& color)
{
    const QPainterPath path = GlyphShape{glyph}.path(square);
    painter.setRenderHint(QPainter::Antialiasing);
    if (Glyphs::filled(glyph)) {
        painter.fillPath(path, color);
    } else {
        QPen pen(color, Sign::strokeWidth(size), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        painter.strokePath(path, pen);
    }
}

// Glyphs drawn once per glyph, size, colour, pixel scale and sub-pixel offset: a small picture
// copied 1:1 costs a fraction of filling the outline again, and the island's menus repaint
// theirs on every frame of a motion.
const QImage& picture(Glyph glyph, double size, const QColor& color, double scale, QPointF offset)
{
    using Key = std::tuple<int, double, QRgb, double, double, double>;
    static std::map<Key, QImage> cache;
    const Key key{int(glyph), size, color.rgba(), scale, offset.x(), offset.y()};
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    if (cache.size() > 512)
        cache.clear();
    const double side = pictureSide(size);
    QImage image(int(std::ceil(side * scale)) + 1, int(std::ceil(side * scale)) + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(offset);
    painter.scale(scale, scale);
    const double inset = (side - size) / 2;
    draw(painter, glyph, size, QRectF(inset, inset, size, size), color);
    painter.end();
    image.setDevicePixelRatio(scale);
    return cache.emplace(key, std::move(image)).first->second;
}

} // namespace

void Sign::paint(QPainter& painter, Glyph glyph, double size, const QRectF& frame, const QColor& color)
{
    const QRectF square(frame.center().x() - size / 2, frame.center().y() - size / 2, size, size);
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() != device.m22() || device.m11() <= 0) {
        // Turned or stretched: the outline itself.
        painter.save();
        draw(painter, glyph, size, square, color);
        painter.restore();
        return;
    }
    // Copied to whole device pixels, with the glyph drawn at its own fraction of a pixel inside.
    const double scale = device.m11();
    const double inset = (pictureSide(size) - size) / 2;
    const QPointF origin = device.map(square.topLeft() - QPointF(inset, inset));
    const QPointF whole(std::floor(origin.x()), std::floor(origin.y()));
    const QPointF fraction(std::round((origin.x() - whole.x()) * 8) / 8, std::round((origin.y() - whole.y()) * 8) / 8);
    const QImage& image = picture(glyph, size, color, scale, fraction);
    painter.drawImage(device.inverted().map(whole), image);
}

void Sign::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, glyph_, size_, rect(), color_);
}
