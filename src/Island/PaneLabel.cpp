/*
 * Draws one menu item whose width, title and brightness follow two animated shares. setSelected()
 * gives the shares their targets; the frame size and the painting both read the current values, so
 * they stay in step during an animation.
 */
#include "Island/PaneLabel.h"

#include "Island/PaneIcons.h"
#include "Island/TrayBadge.h"
#include "Kit/Sign.h"
#include "Model/Font.h"
#include "Motion/Motion.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

QFont titleFont() { return Font::inter(11.5, QFont::DemiBold); }

} // namespace

PaneLabel::PaneLabel(Pane pane, bool titled, QWidget* parent)
    : IslandButton(Motion::quick, badgeRoom, parent), pane_(pane), titled_(titled), title_(title(pane)),
      titleWidth_(std::ceil(QFontMetricsF(titleFont()).horizontalAdvance(title_)))
{
    follow(titleShare_);
    setToolTip(title_);
}

void PaneLabel::setSelected(bool selected)
{
    selected_ = selected;
    titleShare_.set(selected && titled_ ? 1.0 : 0.0);
    selectedShare_.set(selected ? 1.0 : 0.0);
    update();
}

void PaneLabel::setTitled(bool titled)
{
    titled_ = titled;
    // Run again so that a label already selected gains or loses its title.
    setSelected(selected_);
}

void PaneLabel::setTrayCount(int count)
{
    if (pane_ == Pane::tray)
        badge_.setCount(count);
}

double PaneLabel::width(double share) const
{
    // With a title 40 wide the item is 32 wide at share 0 and 22 + 16 + 45 = 83 at share 1.
    const double padding = 8 + 3 * share;
    return 2 * padding + 16 + share * (5 + titleWidth_);
}

void PaneLabel::paintEvent(QPaintEvent*)
{
    const QRectF box = frame();
    const double share = titleShare_.value();
    const double selected = selectedShare_.value();
    const double resting = hovered() ? 0.9 : 0.6;
    // Without hover, ink is 0.6 opaque unselected, 0.8 halfway and 1 when selected.
    const QColor ink = QColor::fromRgbF(1, 1, 1, float(resting + (1 - resting) * std::clamp(selected, 0.0, 1.0)));

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    dip().apply(painter, box);
    const double padding = 8 + 3 * share;
    const QRectF glyphBox(box.left() + padding, box.top(), 16, box.height());
    Sign::paint(painter, PaneIcons::glyph(pane_), 14, glyphBox, ink);
    if (share > Motion::invisible) {
        // The title grows from its leading edge while it fades in.
        const QPointF anchor(glyphBox.right() + 5, box.center().y());
        const double scale = 0.7 + 0.3 * share;
        painter.setOpacity(std::clamp(share, 0.0, 1.0));
        painter.translate(anchor);
        painter.scale(scale, scale);
        painter.setFont(titleFont());
        painter.setPen(ink);
        painter.drawText(QRectF(0, -box.height() / 2, titleWidth_ + 2, box.height()), Qt::AlignLeft | Qt::AlignVCenter, title_);
    }
    painter.restore();
    // Painted after restore(), so neither dip() nor the title's scale and opacity reach the badge.
    badge_.paint(painter, box, QFont::ExtraBold, 0.28);
}
