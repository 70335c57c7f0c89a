#pragma once

#include "Island/IslandWindow.h"

// The island's window: it covers the whole screen and lets pointer events through everywhere
// but over the island (the controller decides where that is). It hosts the island's view.
class NotchPanel final : public IslandWindow {
    Q_OBJECT
public:
    NotchPanel();

    // Makes `view` fill the panel.
    void setContent(QWidget* view);
    // The panel has the keyboard and a text field inside it has the focus.
    bool typingInField() const;
};
