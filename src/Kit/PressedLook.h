#pragma once

#include "Motion/Animated.h"

class QAbstractButton;
class QPainter;

// The pressed look any button can take: while the button is held down its label shrinks to
// 84 % about its centre, and springs back when let go (Motion::quick both ways). A button keeps
// one as a member and applies it to its painter before drawing its label.
class PressedLook {
public:
    explicit PressedLook(QAbstractButton* button);

    static constexpr double pressedScale = 0.84;

    // The label's scale now.
    double scale() const { return scale_.value(); }
    // Scales `painter` by scale() about the centre of `label`.
    void apply(QPainter& painter, const QRectF& label) const;

private:
    Animated<double> scale_;
};
