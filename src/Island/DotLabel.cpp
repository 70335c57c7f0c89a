/*
 * Draws a menu item that morphs between a dot, a bar and a labelled pill. Two shares drive it,
 * hover and selection: pill() turns them into a size, for layout as well as painting, and fill()
 * into an opacity. The resting size takes the hovered and selected flags instead, as full 0 or 1
 * shares.
 */
#include "Island/DotLabel.h"

#include "Island/PaneIcons.h"
#include "Kit/Symbols.h"
#include "Model/Font.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

QFont titleFont() { return Font::inter(11, QFont::DemiBold); }
constexpr double symbolSize = 10;
constexpr double spacing = 4;
constexpr double padding = 9;

// The hover spring of the dots.
constexpr Curve grow = Curve::spring(0.32, 0.72);

} // namespace

// The title is measured once, rounded up, in the font paintEvent draws with; the two must stay the
// same for the text to fit.
DotLabel::DotLabel(Pane pane, QWidget* parent)
    : IslandButton(grow, QMarginsF(), parent), pane_(pane), title_(title(pane)),
      titleWidth_(std::ceil(QFontMetricsF(titleFont()).horizontalAdvance(title_)))
{
    follow(selectedShare_);
}

void DotLabel::setSelected(bool selected)
{
    // The ink colour and resting size read this flag; the painted size and fill read the share.
    selected_ = selected;
    selectedShare_.set(selected ? 1.0 : 0.0);
}

QSizeF DotLabel::pill(double hover, double selected, double titleWidth)
{
    const double rest = 6 + 10 * selected;
    const double open = 2 * padding + Symbols::side(symbolSize) + spacing + titleWidth;
    // The max keeps hovering from narrowing the pill. With open at 80 and rest at 6, hover 0.5
    // gives 6 + 74 * 0.5 = 43 wide and 13 high.
    return {rest + (std::max(open, rest) - rest) * hover, 6 + 14 * hover};
}

double DotLabel::fill(double hover, double selected)
{
    const double unselected = 0.36 + (0.2 - 0.36) * hover;
    // Full selection gives 0.95 at any hover, since the unselected part cancels out.
    return unselected + (0.95 - unselected) * selected;
}

QSizeF DotLabel::frameSize() const
{
    return {pill(hover(), selectedShare_.value(), titleWidth_).width() + 4, frameHeight};
}

QSizeF DotLabel::restingFrameSize() const
{
    return {pill(hovered() ? 1 : 0, selected_ ? 1 : 0, titleWidth_).width() + 4, frameHeight};
}

bool DotLabel::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void DotLabel::paintEvent(QPaintEvent*)
{
    // Hover may pass 1 here so the pill can overshoot; `shown` below stops at 1 for opacity and
    // scale.
    const double h = std::clamp(hover(), 0.0, 1.2);
    const double s = std::clamp(selectedShare_.value(), 0.0, 1.0);
    const QSizeF size = pill(h, s, titleWidth_);
    const QRectF box = frame();
    const QRectF pillBox(box.center() - QPointF(size.width(), size.height()) / 2, size);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    dip().apply(painter, box);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, float(std::clamp(fill(h, s), 0.0, 1.0))));
    painter.drawRoundedRect(pillBox, pillBox.height() / 2, pillBox.height() / 2);
    const double shown = std::clamp(h, 0.0, 1.0);
    if (shown < 0.01)
        return;
    const QColor ink = selected_ ? Qt::black : Qt::white;
    painter.setOpacity(shown);
    const double side = Symbols::side(symbolSize);
    const QRectF symbolBox(pillBox.left() + padding, box.center().y() - side / 2, side, side);
    painter.save();
    painter.translate(symbolBox.center());
    painter.scale(0.2 + 0.8 * shown, 0.2 + 0.8 * shown);
    painter.translate(-symbolBox.center());
    Symbols::paint(painter, PaneIcons::symbol(pane_), symbolBox, ink, {QFont::DemiBold});
    painter.restore();
    const QPointF anchor(symbolBox.right() + spacing, box.center().y());
    // Moves the origin to the title's left edge at mid height, so the text scales from there.
    painter.translate(anchor);
    painter.scale(0.4 + 0.6 * shown, 0.4 + 0.6 * shown);
    painter.setFont(titleFont());
    painter.setPen(ink);
    painter.drawText(QRectF(0, -box.height() / 2, titleWidth_ + 2, box.height()), Qt::AlignLeft | Qt::AlignVCenter, title_);
}
