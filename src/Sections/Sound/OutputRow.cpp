/*
 * Draws one selectable row by blending between its plain, hovered and selected looks with two
 * animated shares. setSelected() and the enter and leave events set the targets, and paintEvent()
 * reads where the shares stand. A click does not select the row by itself: it runs `action`, and
 * the owner calls setSelected() once the choice has changed.
 */
#include "Sections/Sound/OutputRow.h"

#include "Kit/Sign.h"
#include "Kit/Symbols.h"
#include "Model/Font.h"
#include "Motion/Motion.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

double between(double from, double to, double share) { return from + (to - from) * share; }

QColor between(const QColor& from, const QColor& to, double share)
{
    return QColor::fromRgbF(float(between(from.redF(), to.redF(), share)), float(between(from.greenF(), to.greenF(), share)),
                            float(between(from.blueF(), to.blueF(), share)), float(between(from.alphaF(), to.alphaF(), share)));
}

} // namespace

// The share starts at its end value, so a row built as selected shows its check mark at once.
OutputRow::OutputRow(const AudioOutput::Device& device, bool selected, double height, QWidget* parent)
    : QWidget(parent), device_(device), selected_(selected), selection_(this, selected ? 1.0 : 0.0)
{
    setAttribute(Qt::WA_Hover);
    setFixedHeight(int(height));
    setCursor(Qt::PointingHandCursor);
}

Glyph OutputRow::glyph(const QString& symbol)
{
    // The first match wins, and the comparison is case-sensitive. "tv" must match whole, since two
    // letters could turn up inside a longer name. Anything else, an empty name included, gets the
    // speaker.
    if (symbol.contains(QLatin1String("laptop")))
        return Glyph::laptop;
    if (symbol.contains(QLatin1String("airpods")) || symbol.contains(QLatin1String("headphones")))
        return Glyph::headphones;
    if (symbol == QLatin1String("tv") || symbol.contains(QLatin1String("display")))
        return Glyph::display;
    return Glyph::speaker;
}

void OutputRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the row cancels the click. `action` comes last because it may lead the
    // owner to replace this row.
    if (rect().contains(event->position().toPoint()))
        action();
}

void OutputRow::setSelected(bool selected)
{
    // The owner can call this on every row after each change; only rows whose state differs start
    // to move.
    if (selected == selected_)
        return;
    selected_ = selected;
    selection_.set(selected ? 1.0 : 0.0, Motion::quick);
}

void OutputRow::setHover(bool hover)
{
    hover_ = hover;
    hoverShare_.set(hover ? 1.0 : 0.0, Motion::quick);
}

void OutputRow::enterEvent(QEnterEvent*) { setHover(true); }

void OutputRow::leaveEvent(QEvent*) { setHover(false); }

void OutputRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A spring's overshoot past either end does not show.
    const double chosen = std::clamp(selection_.value(), 0.0, 1.0);
    const double hovered = std::clamp(hoverShare_.value(), 0.0, 1.0);
    // The hover fill shows only on a row that is not the current output.
    if (const double fill = hovered * (1 - chosen); fill > 0) {
        painter.setBrush(QColor(255, 255, 255, int(std::lround(18 * fill))));
        painter.drawRoundedRect(QRectF(rect()), 9, 9);
    }
    const QRectF tile(4, (height() - 22) / 2.0, 22, 22);
    // The tile goes from faint to nearly solid white while the glyph on it goes from white to
    // black; halfway the tile's alpha is 139.
    painter.setBrush(QColor(255, 255, 255, int(std::lround(between(36, 242, chosen)))));
    painter.drawRoundedRect(tile, 7, 7);
    Sign::paint(painter, glyph(device_.symbol), 13, tile, between(QColor(255, 255, 255, 217), QColor(Qt::black), chosen));
    // The room for the check mark follows selected_ and not the share, so the name is cut once and
    // not anew in each frame. In a row 200 wide the name gets 140 when selected and 161 otherwise.
    const double right = selected_ ? width() - 4 - 12 - 9 : width() - 4;
    const QRectF text(tile.right() + 9, 0, right - tile.right() - 9, height());
    painter.setFont(Font::inter(12.5, QFont::Medium));
    // Hover lifts the name's opacity from 0.65 to 0.9, and selection takes either to 1: half
    // selected without hover gives 0.825, an alpha of 210.
    painter.setPen(QColor(255, 255, 255, int(std::lround(255 * between(between(0.65, 0.9, hovered), 1.0, chosen)))));
    // Device names come from outside: drawn as plain text, cut to the row.
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(device_.name, Qt::ElideRight, int(text.width())));
    // The check mark fades in growing from 0.4, and leaves the same way.
    if (chosen <= Motion::invisible)
        return;
    const QRectF mark(width() - 4 - 12, (height() - 12) / 2.0, 12, 12);
    // With the origin at the mark's centre the scaling grows it in place. The transform and the
    // opacity are not restored, so this drawing has to stay last.
    painter.translate(mark.center());
    painter.scale(between(0.4, 1, chosen), between(0.4, 1, chosen));
    painter.setOpacity(chosen);
    Symbols::paint(painter, QStringLiteral("checkmark"), mark.translated(-mark.center()), QColor(255, 255, 255, 204));
}
