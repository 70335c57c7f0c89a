#pragma once

#include <QRectF>

class QPainter;

// The desktop wallpaper drawn behind the island in the demo's glass pictures: a deep blue
// diagonal with four soft coloured lights.
class ShowcaseDesktop {
public:
    static void paint(QPainter& painter, const QRectF& frame);
};
