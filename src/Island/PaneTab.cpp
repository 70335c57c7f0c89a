/*
 * Paints the tab from two shares between 0 and 1, hover and selection. The setters only set
 * targets or pass on the count, and painting reads the present values.
 */
#include "Island/PaneTab.h"

#include "Island/PaneIcons.h"
#include "Island/TrayBadge.h"
#include "Kit/Sign.h"
#include "Motion/Motion.h"

#include <QPainter>

PaneTab::PaneTab(Pane pane, QWidget* parent) : IslandButton(Motion::quick, badgeRoom, parent), pane_(pane)
{
    setToolTip(title(pane));
}

void PaneTab::setSelected(bool selected)
{
    selected_ = selected;
    selectedShare_.set(selected ? 1.0 : 0.0);
}

void PaneTab::setTrayCount(int count)
{
    // Other tabs ignore the count, so a caller may tell them all.
    if (pane_ == Pane::tray)
        badge_.setCount(count);
}

void PaneTab::paintEvent(QPaintEvent*)
{
    const QRectF box = frame();
    // Clamped because a colour made with an alpha outside 0 to 1 is invalid.
    const double selected = std::clamp(selectedShare_.value(), 0.0, 1.0);
    const double h = std::clamp(hover(), 0.0, 1.0);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    dip().apply(painter, box);
    const double faint = 0.08 * h * (1 - selected);
    if (faint > Motion::invisible) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(1, 1, 1, float(faint)));
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
    const double resting = 0.6 + 0.3 * h;
    // Opacity is 0.6 at rest, 0.9 hovered and 1 selected; hovered and half selected gives 0.9 +
    // 0.1 × 0.5 = 0.95.
    Sign::paint(painter, PaneIcons::glyph(pane_), 15, box, QColor::fromRgbF(1, 1, 1, float(resting + (1 - resting) * selected)));
    painter.restore();
    // Painted after the restore, so the dip does not move the badge.
    badge_.paint(painter, box, QFont::Bold, 0.3);
}
