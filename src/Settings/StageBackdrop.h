#pragma once

#include "Settings/KeptPicture.h"

#include <QColor>
#include <QImage>
#include <QSizeF>

class QPainter;

// The stage's still layers, kept as pictures at the pixel ratio they are shown at: the desktop
// (the wallpaper at one drift, the menu bar over it) and the rounded edge that goes over the
// demonstration. A frame copies them; the desktop is drawn again only when the drift or the size
// has changed, the edge only when the size or the ground colour has.
class StageBackdrop {
public:
    explicit StageBackdrop(const QColor& color) : color_(color) {}

    double drift() const { return drift_; }
    void setDrift(double drift);

    // Both draw the stage `size` points large at the painter's origin.
    void paintDesktop(QPainter& painter, QSizeF size);
    void paintEdge(QPainter& painter, QSizeF size, const QColor& ground);

    static constexpr double radius = 18;

private:
    void drawDesktop(QPainter& painter, QSizeF size);

    QColor color_;
    double drift_ = 0;
    // The wallpaper is soft light: it is drawn on a small picture and smoothed up to size.
    QImage wallpaper_;
    KeptPicture menuBar_;
    KeptPicture desktop_{QImage::Format_RGB32};
    KeptPicture edge_;
    QColor edgeGround_;
    static constexpr double wallpaperScale = 0.35;
};
