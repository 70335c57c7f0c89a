/*
 * Computes the island's rectangles and drop places from a screen's measurements alone, keeping no
 * state between calls. notchOf comes first: its anchor and size feed the wake zone and the
 * catcher's frame, which both hang from the screen's top edge.
 */
#include "Island/NotchGeometry.h"

#include "Platform/ScreenInfo.h"

#include <algorithm>

namespace NotchGeometry {

Notch notchOf(const ScreenDisplay& display)
{
    Notch notch;
    const QRectF& frame = display.frame;
    notch.present = display.safeTop > 0 && display.leftArea && display.rightArea;
    if (notch.present) {
        // A 1500-point frame with side areas of 650 each leaves a notch 200 wide, centred 750
        // points from the frame's left edge.
        notch.size = QSizeF(frame.width() - *display.leftArea - *display.rightArea, display.safeTop);
        notch.anchorX = frame.left() + *display.leftArea + notch.size.width() / 2;
    } else {
        const double menuBar = display.available.top() - frame.top();
        // With no panel at the top the difference is 0 and becomes 24, so the wake zone keeps some
        // height.
        notch.size = QSizeF(0, std::clamp(menuBar, 24.0, 34.0));
        notch.anchorX = frame.center().x();
    }
    return notch;
}

QRectF hanging(const QRectF& frame, double anchorX, QSizeF size)
{
    return QRectF(anchorX - size.width() / 2, frame.top(), size.width(), size.height());
}

QRectF wakeZone(const QRectF& frame, const Notch& notch, double outerWidth)
{
    const double notchWidth = notch.present ? notch.size.width() : 150.0;
    return hanging(frame, notch.anchorX, QSizeF(std::max(notchWidth, outerWidth), notch.size.height()));
}

QRectF catcherFrame(const QRectF& frame, const Notch& notch)
{
    const double width = notch.present ? std::max(260.0, notch.size.width() + 80) : 260.0;
    return hanging(frame, notch.anchorX, QSizeF(width, notch.size.height()));
}

QRectF panelFrame(const QRectF& frame)
{
    return QRectF(frame.topLeft(), QSizeF(frame.width(), std::min(frame.height(), 880.0)));
}

DropZone zone(QPointF point, const QRectF& hit, double paneWidth, double topInset, double screenTop)
{
    // With hit 640 wide and a pane of 600, half the spare width is 20, so the boundary lies 600 +
    // 20 - 159 = 461 points from hit's left edge.
    if (point.x() - hit.left() >= paneWidth + (hit.width() - paneWidth) * 0.5 - 150 - 9)
        return point.y() - screenTop < topInset + 59 ? DropZone::airDrop : DropZone::convert;
    return DropZone::tray;
}

QRectF grown(const QRectF& rect, double dx, double dy) { return rect.adjusted(-dx, -dy, dx, dy); }

} // namespace NotchGeometry
