#pragma once

#include "Motion/BlurFade.h"
#include "Motion/Curve.h"

class QWidget;

// How content comes in and goes out: on insertion it moves from `insertion.look` to the
// identity along `insertion.curve`; on removal from the identity to `removal.look` along
// `removal.curve`. Both run on a picture of the widget (see TransitionLayer); the live widget
// is hidden meanwhile and shows again once an insertion is over.
struct Transition {
    struct Move {
        BlurFade look;
        Curve curve;
    };
    Move insertion;
    Move removal;

    // Shows `widget` coming in. It must already have its place and size in its parent.
    void insert(QWidget* widget) const;
    // Hides `widget` at once and lets its picture go out.
    void remove(QWidget* widget) const;
};
