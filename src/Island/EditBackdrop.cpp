/*
 * Drives one opacity value between 0 and 1 and paints black from it, at most 0.84 opaque.
 */
#include "Island/EditBackdrop.h"

#include <QPainter>

EditBackdrop::EditBackdrop() : IslandWindow(backdropLevel), opacity_(this, 0.0)
{
    // Hides only once a fade to 0 has come to rest; a fadeIn() before that moves the target to 1
    // and the window stays.
    opacity_.onChange([this] {
        if (!opacity_.moving() && opacity_.target() == 0)
            hide();
    });
}

void EditBackdrop::fadeIn()
{
    opacity_.snap(0);
    present();
    opacity_.set(1, Curve::easeInOut(0.28));
}

void EditBackdrop::fadeOut() { opacity_.set(0, Curve::easeInOut(0.22)); }

void EditBackdrop::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(0.84 * opacity_.value())));
}
