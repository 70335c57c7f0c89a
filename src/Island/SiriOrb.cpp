/*
 * Draws the blurred disc once per device pixel ratio, then only turns and scales that picture in
 * each frame. The loop runs from show to hide, and its elapsed time alone decides the pose.
 */
#include "Island/SiriOrb.h"

#include "Motion/BoxBlur.h"

#include <QConicalGradient>
#include <QPainter>

#include <cmath>

namespace {

// Room round the disc for its blur and for the swelling.
constexpr double room = 3;

} // namespace

SiriOrb::SiriOrb(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // 16 + 2 × 3 = 22 a side; at 108 % the disc's radius is 8.64 of the 11 there are, which leaves
    // the rest for the blur.
    setFixedSize(int(side + 2 * room), int(side + 2 * room));
}

SiriOrb::Pose SiriOrb::pose(double elapsed)
{
    // At 3 s the share is 0.6 / 2.4 = 0.25, so the turn is 90° and the scale 0.96. The scale
    // starts again at 0.92 with each turn.
    const double share = elapsed <= 0 ? 0 : std::fmod(elapsed, period) / period;
    return {360 * share, 0.92 + 0.16 * share};
}

const QImage& SiriOrb::disc(double ratio)
{
    if (!disc_.isNull() && disc_.devicePixelRatio() == ratio)
        return disc_;
    const int pixels = int(std::ceil(width() * ratio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    // Starting angle 0 is the trailing side; the platform's angular gradient runs clockwise.
    QConicalGradient ring(centre, 0);
    const QColor blue = QColor::fromRgbF(0.2f, 0.6f, 1.0f);
    ring.setColorAt(0, blue);
    ring.setColorAt(0.25, QColor::fromRgbF(0.3f, 0.9f, 0.9f));
    ring.setColorAt(0.5, QColor::fromRgbF(1.0f, 0.35f, 0.6f));
    ring.setColorAt(0.75, QColor::fromRgbF(0.7f, 0.35f, 1.0f));
    // The same colour as at 0 closes the ring without a seam.
    ring.setColorAt(1, blue);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ring);
    painter.drawEllipse(centre, side / 2, side / 2);
    // Painting has to end before the image is read for the blur.
    painter.end();
    // The radius is in image pixels, so it grows with the ratio: 2.4 at ratio 2.
    disc_ = BoxBlur::blurred(image, 1.2 * ratio);
    // Both the drawn size and the check for a kept picture rely on this ratio.
    disc_.setDevicePixelRatio(ratio);
    return disc_;
}

void SiriOrb::paintEvent(QPaintEvent*)
{
    const Pose now = pose(loop_.elapsed());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moves the origin to the centre and later back, so that the disc turns and swells in place.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(now.angle);
    painter.scale(now.scale, now.scale);
    painter.translate(-width() / 2.0, -height() / 2.0);
    painter.drawImage(QPointF(0, 0), disc(devicePixelRatioF()));
}

void SiriOrb::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    loop_.start();
}

void SiriOrb::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    loop_.stop();
}
