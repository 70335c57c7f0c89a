#pragma once

#include "Kit/PressedLook.h"
#include "Motion/Animated.h"

#include <QAbstractButton>
#include <QImage>

// A player's cover as a button: the cover (or the artwork placeholder) with rounded corners,
// dipping while pressed; a click brings forward the player of the track `media` shows at that
// moment. `setShrink` scales the whole cover about its centre (the paused Home player stands
// at 95 %).
class Media;

class CoverButton final : public QAbstractButton {
    Q_OBJECT
public:
    CoverButton(Media& media, double size, double radius, QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    void setShrink(double scale);
    double shrink() const { return shrink_.value(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    double radius_;
    PressedLook dip_{this};
    Animated<double> shrink_{this, 1.0};
};
