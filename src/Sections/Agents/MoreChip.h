#pragma once

#include "Kit/RollingText.h"
#include "Motion/Animated.h"

#include <QFont>
#include <QRectF>

// The "+N" chip after the third pill, as it is drawn. It comes and goes with an opacity fade,
// glides to its new place beside the pills, and its number rolls when the count of sessions left
// out changes, all along the curve of the change that moved it.
class MoreChip {
public:
    explicit MoreChip(QWidget* owner);
    MoreChip(const MoreChip&) = delete;
    MoreChip& operator=(const MoreChip&) = delete;

    static QFont font();
    static QString text(qsizetype hidden) { return "+" + QString::number(hidden); }

    // `hidden` sessions left out, the chip at `place` in the running row; none: it goes.
    void set(qsizetype hidden, const QRectF& place);
    void paint(QPainter& painter, const QPointF& origin) const;

    // How much of the chip shows (0 gone, 1 at rest), and the text it rolls to.
    double presence() const { return presence_.value(); }
    QString text() const { return count_.text(); }
    bool rolling() const { return count_.rolling(); }

private:
    Animated<double> presence_;
    Animated<QRectF> place_;
    RollingText count_;
    qsizetype hidden_ = 0;
};
