#pragma once

#include "Model/DropZone.h"

#include <QRectF>
#include <QSizeF>

struct ScreenDisplay;

// Where an island sits on its screen and what counts as touching it. Global logical
// coordinates, origin top left, y down: "the top of the screen" is the frame's top edge.
namespace NotchGeometry {

struct Notch {
    QSizeF size;      // a notched screen's notch; else width 0 and the menu bar's height
    bool present = false;
    double anchorX = 0; // the x of the notch's centre
};

// The notch of `display`: a camera notch when the screen reports one with the menu-bar areas
// beside it, else the desktop's top panel, held to 24...34 points.
Notch notchOf(const ScreenDisplay& display);

// A rectangle of `size` centred on `anchorX`, hanging from the top of `frame`.
QRectF hanging(const QRectF& frame, double anchorX, QSizeF size);

// The strip at the top of the screen that wakes the closed island: as high as the notch, as
// wide as the notch (150 without one) or the island's outer width, whichever is larger.
QRectF wakeZone(const QRectF& frame, const Notch& notch, double outerWidth);

// The drag catcher's frame: 260 wide, or the notch + 80 when that is wider; as high as the notch.
QRectF catcherFrame(const QRectF& frame, const Notch& notch);

// The island window's frame: the top 880 points of the screen (all of a lower one), across its
// whole width, since the open island may grow as wide as the screen allows (a Home row up to
// the screen less 96 points); its shadow, section menu and widget gallery lie in there too.
QRectF panelFrame(const QRectF& frame);

// The drop place under `point` of an island whose hit rectangle is `hit`: the last 159 points
// of the centred section area hold AirDrop (upper, less than topInset + 59 below the screen's
// top) and Convert (lower); the tray everywhere else.
DropZone zone(QPointF point, const QRectF& hit, double paneWidth, double topInset, double screenTop);

// `rect` grown by `dx` to each side and `dy` above and below.
QRectF grown(const QRectF& rect, double dx, double dy);

} // namespace NotchGeometry
