#pragma once

#include "Kit/IslandButton.h"

#include <functional>

// What the round buttons of the island share: a circle inscribed in the widget is the hit
// shape (clicks and hover outside it pass by), hovering moves a share from 0 to 1 with
// Motion::quick for the look to follow, pressing dips the label (PressedLook), and a click runs
// the action.
class HoverButton : public IslandButton {
    Q_OBJECT
protected:
    HoverButton(std::function<void()> action, QWidget* parent);

    // The circle the button answers in, centred in the widget.
    virtual double hitDiameter() const = 0;

    bool hitButton(const QPoint& pos) const override;
};
