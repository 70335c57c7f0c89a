/*
 * Draws a small count badge whose visibility is one animated presence value. A change of count
 * moves the presence towards 1 or 0 and asks the owner to repaint; the owner's painting then calls
 * the paint method, which uses the presence for both size and opacity. The measuring and the
 * drawing share one font helper, so the capsule fits its digits.
 */
#include "Island/TrayBadge.h"

#include "Model/Font.h"
#include "Motion/Motion.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

QFont badgeFont(QFont::Weight weight) { return Font::inter(8, weight); }

} // namespace

void TrayBadge::setCount(int count)
{
    if (count == count_)
        return;
    count_ = count;
    if (count > 0)
        shown_ = count;
    withAnimation(Motion::pop, [&] { presence_.set(count > 0 ? 1.0 : 0.0); });
    // A badge that stays shows the new count; the presence moves only when it comes or goes.
    owner_->update();
}

QRectF TrayBadge::rect(const QRectF& item, int count, QFont::Weight weight)
{
    const QFontMetricsF metrics(badgeFont(weight));
    // A narrow digit 5 wide gives 12, so the minimum of 13 applies; for an item with right 100 and
    // top 20 the badge starts at 90, 16.
    const double width = std::max(metrics.horizontalAdvance(QString::number(count)) + 7, 13.0);
    const double height = std::max(metrics.height(), 13.0);
    return {item.right() + 3 - width, item.top() - 4, width, height};
}

void TrayBadge::paint(QPainter& painter, const QRectF& item, QFont::Weight weight, double fill) const
{
    const double presence = presence_.value();
    if (presence <= Motion::invisible)
        return;
    const QRectF box = rect(item, shown_, weight);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A presence above 1 still enlarges the badge, but the opacity stops at the painter's own.
    painter.setOpacity(painter.opacity() * std::min(1.0, presence));
    painter.translate(box.center());
    painter.scale(presence, presence);
    painter.translate(-box.center());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, float(fill)));
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setFont(badgeFont(weight));
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, QString::number(shown_));
    painter.restore();
}
