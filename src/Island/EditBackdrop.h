#pragma once

#include "Island/IslandWindow.h"
#include "Motion/Animated.h"

// The dimmed screen under the island while Home widgets are edited. It takes the pointer
// events, so clicks on the dimmed screen reach nothing below.
class EditBackdrop final : public IslandWindow {
    Q_OBJECT
public:
    EditBackdrop();

    void fadeIn();
    // Fades out, then hides; the same window serves the next edit.
    void fadeOut();
    double opacity() const { return opacity_.value(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Animated<double> opacity_;
};
