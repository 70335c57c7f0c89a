#pragma once

#include "Motion/Animated.h"

#include <QPoint>

class QWidget;

// Moves a widget that is placed by hand to each new spot along the curve of the enclosing
// withAnimation, so that the neighbours of an item that comes or goes slide into their new
// places instead of jumping. Outside an animation, on the first placing and while the widget is
// hidden (it has nowhere to come from) it jumps.
class Glide final {
public:
    explicit Glide(QWidget* widget);

    void moveTo(const QPoint& spot);
    // Where the widget is going (where it stands once at rest).
    QPoint target() const { return spot_.target().toPoint(); }

private:
    QWidget* widget_;
    Animated<QPointF> spot_;
    bool placed_ = false;
};
