#pragma once

#include "Kit/KeptPicture.h"

#include <QColor>
#include <QImage>
#include <QSizeF>

#include <array>

class QPainter;

// The stage's still layers, kept as pictures at the pixel ratio they are shown at: the desktop
// (the wallpaper at one drift, the menu bar over it) and the rounded edge that goes over the
// demonstration. A frame copies them. The desktop is put together again only when the drift has
// changed, from pictures of its parts made once: the base, each light (moved to whole pixels) and
// the shade; the edge is drawn again only when the size or the ground colour changes.
class StageBackdrop {
public:
    explicit StageBackdrop(const QColor& color) : color_(color) {}

    double drift() const { return drift_; }
    void setDrift(double drift);

    // Both draw the stage `size` points large at the painter's origin.
    void paintDesktop(QPainter& painter, QSizeF size);
    void paintEdge(QPainter& painter, QSizeF size, const QColor& ground);
    // Lets every picture go, while the stage is hidden.
    void release();

    static constexpr double radius = 18;

private:
    void drawDesktop(QPainter& painter, QSizeF size);

    QColor color_;
    double drift_ = 0;
    KeptPicture base_{QImage::Format_RGB32};
    std::array<KeptPicture, 3> lights_;
    KeptPicture shade_;
    KeptPicture menuBar_;
    KeptPicture desktop_{QImage::Format_RGB32};
    KeptPicture edge_;
    QColor edgeGround_;
};
