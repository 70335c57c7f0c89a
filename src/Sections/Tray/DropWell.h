#pragma once

#include "Kit/KeptPicture.h"
#include "Kit/PressedLook.h"
#include "Motion/Animated.h"
#include "Motion/FrameLoop.h"

#include <QAbstractButton>

// The dashed well that files are dropped into: the tray glyph over a title of up to two lines
// inside a rounded frame. Hot, it lights up and its dashes march round; the pointer over it
// brightens it a little. As a button (the Tray's choose well) pressing dips it.
class DropWell final : public QAbstractButton {
    Q_OBJECT
public:
    DropWell(const QString& title, QWidget* parent = nullptr);

    bool hot() const { return hot_; }
    void setHot(bool hot);
    // The dash phase now: 0 at rest, running from 0 to -18 every 0.6 s while hot.
    double phase() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The dashed border at `opacity`, its dashes moved along by `phase`.
    static void paintDashes(QPainter& painter, const QRectF& box, double opacity, double phase);

    bool hot_ = false;
    Animated<double> heat_{this, 0.0};
    Animated<double> hover_{this, 0.0};
    // The march while hot, and the settling back to 0 once it cools.
    FrameLoop march_{this};
    Animated<double> settle_{this, 0.0};
    PressedLook dip_{this};
    // The border at rest, drawn once per size: its many dashes are costly to stroke.
    KeptPicture restingDashes_;
};
