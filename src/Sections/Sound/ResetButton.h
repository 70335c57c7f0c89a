#pragma once

#include "Kit/PressedLook.h"
#include "Motion/Animated.h"

#include <QAbstractButton>

// The sound panel's Reset: a plain text, the whole rectangle clickable, that dips while pressed
// and fades in and out as the panel's state asks for it. Faded out it takes no clicks.
class ResetButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ResetButton(QWidget* parent = nullptr);

    // Fades in or out along the enclosing animation; outside one it snaps.
    void setShown(bool shown);
    bool shown() const { return shown_; }
    double opacity() const { return opacity_.value(); }
    double pressScale() const { return dip_.scale(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool shown_ = false;
    Animated<double> opacity_{this, 0.0};
    PressedLook dip_{this};
};
