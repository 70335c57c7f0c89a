#pragma once

#include "Motion/Animated.h"

#include <QFont>
#include <QRectF>

class QPainter;

// The number of files in the tray, on the corner of the tray's menu item: a white count on a
// faint capsule at least 13 × 13, standing 3 right of and 4 above the item's top right corner.
// It comes and goes growing from its centre and fading, with the pop spring.
class TrayBadge {
public:
    explicit TrayBadge(QWidget* owner) : owner_(owner), presence_(owner, 0.0) {}

    int count() const { return count_; }
    void setCount(int count);
    void paint(QPainter& painter, const QRectF& item, QFont::Weight weight, double fill) const;

    static QRectF rect(const QRectF& item, int count, QFont::Weight weight);

private:
    QWidget* owner_;
    int count_ = 0;
    // The count shown while the badge fades out after the last file left.
    int shown_ = 0;
    Animated<double> presence_;
};
