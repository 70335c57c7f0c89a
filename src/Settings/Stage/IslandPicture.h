#pragma once

#include "Kit/Shadow.h"
#include "Kit/KeptPicture.h"

#include <QPointF>

class QPainter;

// A MiniIsland with its shadow, shown from a picture while its outline stays as it was the frame
// before: an island that holds still while a pointer, a caption or a key cap moves costs a copy
// a frame. While it springs, each new outline is drawn as it is.
class IslandPicture {
public:
    void paint(QPainter& painter, QPointF top, double width, double height, double radius, bool glass, double level);

private:
    struct Look {
        QPointF top;
        double width = 0;
        double height = 0;
        double radius = 0;
        bool glass = false;
        double level = 0;
        bool operator==(const Look&) const = default;
    };

    Look last_;
    Shadow shadow_;
    KeptPicture picture_;
};
