#include "Kit/PlayerGlow.h"

#include "Kit/ColorFilter.h"
#include "Kit/KeptPicture.h"
#include "Motion/BoxBlur.h"
#include "Motion/DevicePixels.h"
#include "Motion/Slices.h"
#include "Motion/Swing.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

double mix(double from, double to, double share) { return from + (to - from) * share; }

QColor withAlpha(const QColor& color, double alpha)
{
    QColor c = color;
    c.setAlphaF(float(alpha));
    return c;
}

constexpr double coverBlur = 14;
constexpr double coverSaturation = 1.6;

// The cover filling the square (overflow cut off evenly), blurred and saturated. Small and
// soft, so it is kept at one pixel per point whatever the screen: the panel stretches it
// many times over anyway.
QImage blurredCover(const QImage& image)
{
    const int side = int(PlayerGlow::coverSide);
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    {
        QPainter painter(&square);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF filled = QSizeF(image.size()).scaled(side, side, Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(QPointF((side - filled.width()) / 2, (side - filled.height()) / 2), filled), image);
    }
    return ColorFilter::saturated(BoxBlur::blurred(square, coverBlur), coverSaturation);
}

QImage spotImage(const QColor& color)
{
    const int side = int(PlayerGlow::spotSide);
    QImage spot(side, side, QImage::Format_ARGB32_Premultiplied);
    spot.fill(Qt::transparent);
    QPainter painter(&spot);
    QRadialGradient fade(side / 2.0, side / 2.0, side / 2.0);
    fade.setColorAt(0, withAlpha(color, 0.9));
    fade.setColorAt(1, withAlpha(color, 0));
    painter.fillRect(spot.rect(), fade);
    return spot;
}

// A frame may come a little before its beat.
constexpr double early = 0.25 / 60;
constexpr double displayFrame = 1.0 / 60;

// The cover's corners, centred in the panel, in pose `p`.
std::array<QPointF, 4> coverCorners(const PlayerGlow::Pose& p)
{
    const double x = p.coverScale.width() * PlayerGlow::coverSide / 2;
    const double y = p.coverScale.height() * PlayerGlow::coverSide / 2;
    QTransform turn;
    turn.rotate(p.coverAngle);
    return {turn.map(QPointF(-x, -y)), turn.map(QPointF(x, -y)), turn.map(QPointF(x, y)), turn.map(QPointF(-x, y))};
}

}

PlayerGlow::PlayerGlow(const QImage& image, const QList<QColor>& colors, bool playing, QWidget* parent)
    : QWidget(parent), image_(image), colors_(colors), motion_(new QWidget(this)), playing_(motion_, playing ? 1.0 : 0.0)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    motion_->hide();
    drawn_.playing = playing_.value();
}

PlayerGlow::~PlayerGlow()
{
    if (ticker_)
        ticker_->remove(this);
}

void PlayerGlow::setImage(const QImage& image)
{
    if (image_.cacheKey() == image.cacheKey())
        return;
    image_ = image;
    stale_ = true;
    update();
}

void PlayerGlow::setColors(const QList<QColor>& colors)
{
    if (colors_ == colors)
        return;
    colors_ = colors;
    stale_ = true;
    update();
}

void PlayerGlow::setPlaying(bool playing)
{
    playing_.set(playing ? 1.0 : 0.0, Curve::easeInOut(playingDuration));
    // Hidden, or with animations off, no step follows: the light takes the new strength now.
    if (!playing_.moving() && drawn_.playing != playing_.value())
        draw(at(FrameClock::now()));
}

PlayerGlow::Pose PlayerGlow::pose(double drift, double playing, const QSizeF& size)
{
    const double w = size.width(), h = size.height();
    auto strength = [&](double paused, double resting, double drifted) {
        return mix(paused, mix(resting, drifted, drift), playing);
    };
    return {
        mix(0.16, 0.34, playing),
        mix(0.12, 0.26, playing),
        QSizeF(w / coverSide * mix(1.55, 1.75, drift), h / coverSide * mix(2.0, 2.3, drift)),
        mix(-7, 7, drift),
        strength(0.22, 0.4, 0.62),
        h * 1.5,
        QPointF(w * mix(-0.30, 0.32, drift), mix(24, -10, drift)),
        strength(0.12, 0.28, 0.5),
        h * 1.2,
        QPointF(w * mix(0.26, -0.34, drift), mix(-6, 26, drift)),
        strength(0.1, 0.48, 0.3),
    };
}

PlayerGlow::Tints PlayerGlow::tints(const QList<QColor>& colors)
{
    const std::optional<QColor> first = colors.isEmpty() ? std::nullopt : std::optional(colors[0]);
    const std::optional<QColor> second = colors.size() > 1 ? std::optional(colors[1]) : first;
    return {first, second, first.value_or(Qt::white), second.value_or(Qt::white)};
}

bool PlayerGlow::differs(const Pose& from, const Pose& to)
{
    const std::array<QPointF, 4> a = coverCorners(from);
    const std::array<QPointF, 4> b = coverCorners(to);
    double moved = 0;
    for (size_t i = 0; i < a.size(); ++i)
        moved = std::max(moved, QLineF(a[i], b[i]).length());
    const auto spotMoved = [](QPointF fromOffset, double fromDiameter, QPointF toOffset, double toDiameter) {
        return QLineF(fromOffset, toOffset).length() + std::abs(toDiameter - fromDiameter) / 2;
    };
    moved = std::max({moved, spotMoved(from.spotOneOffset, from.spotOneDiameter, to.spotOneOffset, to.spotOneDiameter),
        spotMoved(from.spotTwoOffset, from.spotTwoDiameter, to.spotTwoOffset, to.spotTwoDiameter)});
    const double faded = std::max({std::abs(to.firstAlpha - from.firstAlpha), std::abs(to.secondAlpha - from.secondAlpha),
        std::abs(to.coverOpacity - from.coverOpacity), std::abs(to.spotOneOpacity - from.spotOneOpacity),
        std::abs(to.spotTwoOpacity - from.spotTwoOpacity)});
    return moved >= driftStep || faded >= strengthStep;
}

PlayerGlow::Moment PlayerGlow::at(double time) const
{
    Moment moment{0, playing_.valueAt(time)};
    if (driftSince_)
        moment.drift = Motion::animationsOff() ? 1 : Swing::at(time - *driftSince_, driftDuration);
    return moment;
}

double PlayerGlow::drift() const { return at(FrameClock::now()).drift; }

double PlayerGlow::wait(double now) const
{
    const Pose from = poseOf(at(now));
    for (double ahead = displayFrame; ahead < longestWait; ahead += displayFrame)
        if (differs(from, poseOf(at(now + ahead))))
            return ahead;
    return longestWait;
}

void PlayerGlow::draw(const Moment& moment)
{
    drawn_ = moment;
    stale_ = true;
    update();
}

const QImage& PlayerGlow::cover()
{
    if (coverKey_ != image_.cacheKey()) {
        cover_ = blurredCover(image_);
        coverKey_ = image_.cacheKey();
    }
    return cover_;
}

const QImage& PlayerGlow::spot(int which, const QColor& color)
{
    if (spots_[which].isNull() || spotColors_[which] != color.rgba()) {
        spots_[which] = spotImage(color);
        spotColors_[which] = color.rgba();
    }
    return spots_[which];
}

void PlayerGlow::paint(QPainter& painter, const QRectF& rect)
{
    // Every layer is soft at the scale of many points, so the frame is composed on a small
    // canvas and stretched once over the panel: the same picture for a fraction of the pixels.
    const QSize canvas(int(std::ceil(rect.width() * canvasScale)) + 1, int(std::ceil(rect.height() * canvasScale)) + 1);
    if (frame_.size() != canvas)
        frame_ = QImage(canvas, QImage::Format_ARGB32_Premultiplied);
    frame_.fill(Qt::transparent);
    {
        QPainter small(&frame_);
        small.scale(canvasScale, canvasScale);
        compose(small, rect.size());
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // In slices, each blended on this thread (see Slices).
    Slices::paint(painter, rect, Slices::plainRows, [&] {
        painter.drawImage(rect, frame_, QRectF(0, 0, rect.width() * canvasScale, rect.height() * canvasScale));
    });
    painter.restore();
}

void PlayerGlow::compose(QPainter& painter, const QSizeF& size)
{
    const QRectF rect(QPointF(), size);
    const Pose p = pose(drawn_.drift, drawn_.playing, size);
    const Tints t = tints(colors_);
    const QPointF centre = rect.center();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    QLinearGradient wash(rect.topLeft(), rect.bottomRight());
    wash.setColorAt(0, t.first ? withAlpha(*t.first, p.firstAlpha) : QColor(Qt::transparent));
    wash.setColorAt(1, t.second ? withAlpha(*t.second, p.secondAlpha) : QColor(Qt::transparent));
    painter.fillRect(rect, wash);

    auto place = [&](const QImage& image, QPointF offset, QSizeF scale, double angle, double opacity) {
        painter.save();
        painter.setOpacity(opacity);
        painter.translate(centre + offset);
        painter.rotate(angle);
        painter.scale(scale.width(), scale.height());
        painter.drawImage(QPointF(-image.width() / 2.0, -image.height() / 2.0), image);
        painter.restore();
    };
    if (!image_.isNull()) {
        const QImage& blurred = cover();
        const double perPixel = coverSide / blurred.width();
        place(blurred, {}, p.coverScale * perPixel, p.coverAngle, p.coverOpacity);
    }
    const double perSpot = 1 / spotSide;
    const QImage& one = spot(0, t.spotOne);
    place(one, p.spotOneOffset, QSizeF(p.spotOneDiameter, p.spotOneDiameter) * perSpot, 0, p.spotOneOpacity);
    const QImage& two = spot(1, t.spotTwo);
    place(two, p.spotTwoOffset, QSizeF(p.spotTwoDiameter, p.spotTwoDiameter) * perSpot, 0, p.spotTwoOpacity);

    QLinearGradient shade(rect.topLeft(), rect.bottomLeft());
    shade.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.18f));
    shade.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.55f));
    painter.fillRect(rect, shade);
}

void PlayerGlow::setOpacity(double opacity)
{
    if (opacity_ == opacity)
        return;
    opacity_ = opacity;
    update();
}

void PlayerGlow::setClip(const QPainterPath& clip)
{
    if (clip_ == clip)
        return;
    clip_ = clip;
    cut_ = OutlineCut();
    stale_ = true;
    update();
}

void PlayerGlow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const double ratio = KeptPicture::ratioOf(painter);
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (stale_ || picture_.size() != pixels || picture_.devicePixelRatio() != ratio) {
        // Drawn again into the memory it has: a new picture of this size every step would be
        // fresh pages for the system to hand over each time.
        if (picture_.size() != pixels)
            picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        picture_.setDevicePixelRatio(ratio);
        picture_.fill(Qt::transparent);
        stale_ = false;
        {
            QPainter into(&picture_);
            paint(into, rect());
        }
        if (!clip_.isEmpty()) {
            // Cut smoothly to the outline: only its few corners and edges are touched.
            if (!cut_.fits(pixels, ratio))
                cut_ = OutlineCut(clip_, pixels, ratio);
            cut_.apply(picture_);
        }
    }
    painter.setOpacity(std::clamp(opacity_, 0.0, 1.0));
    if (DevicePixels::scale(painter) != ratio || ratio != std::floor(ratio)) {
        painter.drawImage(QPointF(), picture_);
        return;
    }
    // A repaint of something over the light (the level bars, the elapsed time) copies only the
    // rows it exposes, in slices that Qt blends on this thread.
    for (const QRect& part : event->region())
        for (const QRect& slice : Slices::rows(part & rect(), painter))
            painter.drawImage(slice, picture_, QRectF(QPointF(slice.topLeft()) * ratio, QSizeF(slice.size()) * ratio));
}

void PlayerGlow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    driftSince_ = FrameClock::now();
    draw(at(*driftSince_));
    pace_ = wait(*driftSince_);
    due_ = *driftSince_ + pace_ - early;
    ticker_ = &Ticker::of(this);
    ticker_->add(this);
}

void PlayerGlow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    driftSince_.reset();
    // Some megabytes at a large island's pixels: kept only while shown.
    picture_ = QImage();
    cut_ = OutlineCut();
    stale_ = true;
    if (ticker_)
        ticker_->remove(this);
}

bool PlayerGlow::shows(double, double to) const
{
    return to >= due_ || differs(poseOf(drawn_), poseOf(at(to)));
}

bool PlayerGlow::step(double now)
{
    // The light is drawn anew once it has moved enough to show, and the next frame is asked for
    // when it will have moved that much again: far apart where the swing turns, close together
    // in the middle of its way.
    if (shows(0, now)) {
        draw(at(now));
        pace_ = wait(now);
        due_ = now + pace_ - early;
    }
    return driftSince_.has_value() && !Motion::animationsOff();
}

void PlayerGlow::finish() { draw(at(FrameClock::now())); }
