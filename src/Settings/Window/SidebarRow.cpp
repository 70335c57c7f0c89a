/*
 * Paints one row from its page, its selected flag and the progress of the hover animation, and
 * runs the given action on a left click. The click itself leaves the selected flag alone; that
 * changes only through setSelected(), which repaints when the value differs.
 */
#include "Settings/Window/SidebarRow.h"

#include "Kit/SmoothCorners.h"
#include "Kit/Symbols.h"
#include "Settings/Controls/BetaBadge.h"
#include "Model/SystemFont.h"
#include "Settings/Window/SettingsPalette.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr Curve hoverCurve = Curve::easeOut(0.12);

} // namespace

SidebarRow::SidebarRow(SettingsPage page, bool selected, std::function<void()> action, QWidget* parent)
    : QWidget(parent), page_(page), selected_(selected), action_(std::move(action))
{
    setFixedHeight(32);
    setAttribute(Qt::WA_Hover);
}

void SidebarRow::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
}

void SidebarRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    if (!selected_)
        painter.fillPath(SmoothCorners::path(box, 9), SettingsPalette::primary(0.07 * hover_.value()));

    const QColor ink = selected_ ? QColor(Qt::white) : SettingsPalette::primary();
    QColor symbolInk = selected_ ? QColor(Qt::white) : SettingsPalette::primary(0.8);
    const double side = Symbols::side(12.5) * symbolScale();
    QRectF glyph(0, 0, side, side);
    // The symbol's column is 21 wide after a margin of 8, so its centre stays at x = 18.5 while
    // hovering scales the glyph, and the title does not shift.
    glyph.moveCenter(QPointF(8 + 10.5, box.center().y()));
    Symbols::paint(painter, SettingsPages::symbol(page_), glyph, symbolInk, {QFont::Medium});

    const QFont font = SystemFont::of(13, selected_ ? QFont::DemiBold : QFont::Medium);
    painter.setFont(font);
    painter.setPen(ink);
    const QString title = SettingsPages::title(page_);
    const double left = 8 + 21 + 8;
    // A row 212 wide leaves 212 - 37 - 8 = 167 for the title, less the badge and its gap on the
    // notifications page.
    double room = box.width() - left - 8;
    const bool beta = page_ == SettingsPage::notifications;
    if (beta)
        room -= BetaBadge::size().width() + 8;
    const QString shown = QFontMetricsF(font).elidedText(title, Qt::ElideRight, room);
    painter.drawText(QRectF(left, 0, room, box.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    if (beta) {
        // Measured from the elided text, so the badge follows the words actually drawn.
        const double x = left + QFontMetricsF(font).horizontalAdvance(shown) + 8;
        BetaBadge::paint(painter, QRectF(QPointF(x, (box.height() - 15) / 2), BetaBadge::size()), selected_);
    }
}

void SidebarRow::enterEvent(QEnterEvent*) { hover_.set(1.0, hoverCurve); }
void SidebarRow::leaveEvent(QEvent*) { hover_.set(0.0, hoverCurve); }

void SidebarRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that took the press, even with the pointer elsewhere, so
    // dragging off the row cancels the click. An empty action is skipped, as calling it would
    // throw.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && action_)
        action_();
}
