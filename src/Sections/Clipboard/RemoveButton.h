#pragma once

#include "Sections/Clipboard/ClipButton.h"

// The small control that takes an item out of the history: on a card a black close sign on a
// white circle, on a row a light cross in an 18-point square. It comes and goes with a fade (on
// a card also growing from 0.4 of its size) and takes no clicks while it goes.
class RemoveButton final : public ClipButton {
    Q_OBJECT
public:
    enum class Look { card, row };
    RemoveButton(Look look, QWidget* parent);

    // Shows or hides the control along the curve of the change that asks for it.
    void setShown(bool shown);
    bool shown() const { return shown_; }
    // How far it has come in: 0 gone, 1 in full.
    double presence() const { return std::clamp(presence_.value(), 0.0, 1.0); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
    bool shown_ = false;
    Animated<double> presence_{this, 0.0};
};
