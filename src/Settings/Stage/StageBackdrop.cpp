/*
 * Builds the stage's desktop in two levels of kept pictures and lays the rounded edge over it.
 * paintDesktop shows one composed picture; when that is stale, drawDesktop stacks the base, the
 * lights, the shade and the menu bar, each from a picture of its own. setDrift makes only the
 * composed picture stale, so a new drift moves the lights without redrawing them. The edge does
 * not depend on the drift.
 */
#include "Settings/Stage/StageBackdrop.h"

#include "Kit/SmoothCorners.h"
#include "Settings/Stage/StageMiniatures.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

void StageBackdrop::setDrift(double drift)
{
    if (drift == drift_)
        return;
    drift_ = drift;
    desktop_.renew();
}

void StageBackdrop::drawDesktop(QPainter& painter, QSizeF size)
{
    const QRectF box(QPointF(), size);
    base_.paint(painter, QPointF(), size, [&](QPainter& into) { StageWallpaper::paintBase(into, box, color_); });
    const double ratio = KeptPicture::ratioOf(painter);
    for (int i = 0; i < int(lights_.size()); ++i) {
        const StageWallpaper::Light& light = StageWallpaper::lights()[size_t(i)];
        const QPointF half(light.size / 2, light.size / 2);
        // On whole pixels, where its picture is a plain blend rather than a smoothed drawing.
        const QPointF corner = (StageWallpaper::centre(i, box, drift_) - half) * ratio;
        // Rounding is done in device pixels and then undone: at ratio 1.5 a corner at 10.3 points
        // is pixel 15.45, rounds to 15 and is painted at 10 points.
        const QPointF at = QPointF(std::round(corner.x()), std::round(corner.y())) / ratio;
        lights_[size_t(i)].paint(painter, at, QSizeF(light.size, light.size),
            [&](QPainter& into) { StageWallpaper::paintLight(into, half, light); });
    }
    shade_.paint(painter, QPointF(), size, [&](QPainter& into) { StageWallpaper::paintShade(into, box); });
    const QSizeF bar(size.width(), 16);
    menuBar_.paint(painter, QPointF(), bar, [&](QPainter& into) { StageMenuBar::paint(into, bar.width()); });
}

void StageBackdrop::paintDesktop(QPainter& painter, QSizeF size)
{
    desktop_.paint(painter, QPointF(), size, [&](QPainter& into) { drawDesktop(into, size); });
}

void StageBackdrop::paintEdge(QPainter& painter, QSizeF size, const QColor& ground)
{
    // The colour is baked into the picture, so a new ground has to make it stale before it is
    // asked for below.
    if (ground != edgeGround_) {
        edgeGround_ = ground;
        edge_.renew();
    }
    // Outside the rounded corners, the column's ground; a faint edge inside them.
    const QImage& edge = edge_.of(painter, size, [&](QPainter& into) {
        const QRectF box(QPointF(), size);
        QPainterPath outside;
        outside.addRect(box);
        into.setRenderHint(QPainter::Antialiasing);
        into.fillPath(outside.subtracted(SmoothCorners::path(box, radius)), ground);
        into.setPen(QPen(QColor(255, 255, 255, 36), 1));
        // Half a point inward keeps the 1-point pen wholly inside the stage, and the radius
        // shrinks by as much to follow the same corner.
        into.drawPath(SmoothCorners::path(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5));
    });
    // Only the bands along the sides hold anything: a continuous corner reaches less than 1.5
    // radius along each side, and the edge between the corners lies in the outer 2 points.
    const double ratio = edge.devicePixelRatio();
    const int width = edge.width();
    const int height = edge.height();
    // For 640 by 216 points at ratio 2 the picture is 1280 by 432 pixels: band is 54, side is 4
    // and the side pieces are 324 high. The halves as limits keep opposite bands from overlapping
    // on a tiny stage, where the translucent edge would be blended twice.
    const int band = std::min(int(std::ceil(radius * 1.5 * ratio)), height / 2);
    const int side = std::min(int(std::ceil(2 * ratio)), width / 2);
    for (const QRect& piece : {QRect(0, 0, width, band), QRect(0, height - band, width, band),
             QRect(0, band, side, height - 2 * band), QRect(width - side, band, side, height - 2 * band)})
        KeptPicture::copy(painter, QRectF(QPointF(piece.topLeft()) / ratio, QSizeF(piece.size()) / ratio), edge, piece);
}

void StageBackdrop::release()
{
    for (KeptPicture* picture : {&base_, &shade_, &menuBar_, &desktop_, &edge_})
        picture->drop();
    for (KeptPicture& light : lights_)
        light.drop();
}
