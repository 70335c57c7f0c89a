#pragma once

class QWidget;

// Shows a small widget's new frame by drawing what it covers of its window and putting those
// pixels straight into the window, bypassing the window's backing store. Qt waits for the
// X server before it draws again over pixels it sent the frame before; for something that moves
// alone all day, like the level bars, that round trip is a third of the cost of a frame.
// The backing store keeps the old pixels there until Qt next paints that place, so the caller
// ends with an ordinary update once it stops moving this way.
class StraightPaint final {
public:
    // False, with nothing shown, where the window cannot take pixels so; the caller repaints.
    static bool show(QWidget* widget);
};
