/*
 * Draws two still previews over the same wallpaper gradient: the island with a row of sample
 * content, and the island with a menu in one of its styles. Both hang the notch shape from the
 * middle of the box's top edge and work in points at fixed sizes, so the box only places them and
 * is filled behind. menu() runs pillItems() twice, once to measure and once to draw, because the
 * pill must be centred and painted before its items.
 */
#include "Settings/Stage/StylePreviews.h"

#include "Island/NotchShape.h"
#include "Kit/SmoothCorners.h"
#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/SystemFont.h"
#include "Settings/Stage/InsidePreview.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }

// Leaves the painter without a pen and with this brush, so text drawn afterwards must set its pen
// again.
void capsule(QPainter& painter, const QRectF& box, const QColor& colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

void symbol(QPainter& painter, const char* name, const QRectF& box, double opacity = 1)
{
    const double side = Symbols::side(7);
    QRectF glyph(0, 0, side, side);
    // Only the centre of `box` counts: the glyph keeps its fixed size whatever the box's width and
    // height.
    glyph.moveCenter(box.center());
    Symbols::paint(painter, QString::fromLatin1(name), glyph, white(opacity), {QFont::DemiBold});
}

// The items of a menu pill, left to right, from x; returns the width they take.
double pillItems(QPainter& painter, MenuStyle style, double x, double centreY, bool draw)
{
    // Each step of `at` stands outside the `draw` checks, so measuring and drawing take the same
    // path and agree on the width.
    const double symbolWidth = Symbols::side(7);
    double at = x;
    // Captures `at` by reference, so each box starts where the cursor then stands, centred on
    // centreY.
    auto box = [&](double width, double height) {
        const QRectF r(at, centreY - height / 2, width, height);
        return r;
    };
    const double spacing = style == MenuStyle::dots ? 3 : 5;
    switch (style) {
    case MenuStyle::compact: {
        const QFont bold = SystemFont::of(7, QFont::Bold);
        const QString word = L("Home", "Главная");
        // Padding of 5, the symbol, a gap of 3, the word and 5 again. The word depends on the
        // language, so its width is measured.
        const double chipWidth = 5 + symbolWidth + 3 + QFontMetricsF(bold).horizontalAdvance(word) + 5;
        if (draw) {
            const QRectF chip = box(chipWidth, 12);
            capsule(painter, chip, white(0.2));
            symbol(painter, "square.grid.2x2.fill", QRectF(chip.left() + 5, chip.top(), symbolWidth, chip.height()));
            painter.setFont(bold);
            painter.setPen(Qt::white);
            painter.drawText(chip.adjusted(5 + symbolWidth + 3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, word);
        }
        at += chipWidth + spacing;
        for (const char* name : {"play.fill", "calendar"}) {
            if (draw)
                symbol(painter, name, box(symbolWidth, 12));
            at += symbolWidth + spacing;
        }
        break;
    }
    case MenuStyle::icons:
    case MenuStyle::notch: {
        const bool icons = style == MenuStyle::icons;
        if (draw) {
            const QRectF chip = box(14, 12);
            capsule(painter, chip, white(0.2));
            symbol(painter, icons ? "square.grid.2x2.fill" : "house.fill", chip);
        }
        at += 14 + spacing;
        for (const char* name : {icons ? "play.fill" : "music.note", "calendar"}) {
            if (draw)
                symbol(painter, name, box(symbolWidth, 12));
            at += symbolWidth + spacing;
        }
        break;
    }
    case MenuStyle::dots:
        if (draw)
            capsule(painter, box(9, 3), white(1));
        at += 9 + spacing;
        for (int i = 0; i < 2; ++i) {
            if (draw)
                capsule(painter, box(3, 3), white(0.4));
            at += 3 + spacing;
        }
        break;
    }
    // Takes off the gap added after the last item. Dots come to 9 + 3 + 3 + 3 + 3 = 21.
    return at - spacing - x;
}

} // namespace

// The gradient is tied to the corners of `box`, so the brush fits only a fill of that same box.
QBrush StylePreviews::wallpaper(const QRectF& box)
{
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, QColor::fromRgbF(0.22f, 0.10f, 0.50f));
    gradient.setColorAt(1, QColor::fromRgbF(0.52f, 0.28f, 0.88f));
    return gradient;
}

// Level 0 gives 0.75, 0.5 gives 0.5 and 1 gives 0.25, so a higher level lets more wallpaper
// through.
double StylePreviews::glassOpacity(double level) { return 0.75 - 0.5 * level; }

void StylePreviews::island(QPainter& painter, const QRectF& box, bool glass, double level)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(box, wallpaper(box));
    const QRectF outline(box.center().x() - 95, box.top(), 190, 68);
    const QPainterPath shape = NotchShape{6, 14}.path(outline);
    // `level` matters only with glass; otherwise the body is solid black. Glass also gets a faint
    // white veil over it.
    painter.fillPath(shape, QColor::fromRgbF(0, 0, 0, float(glass ? glassOpacity(level) : 1)));
    if (glass)
        painter.fillPath(shape, white(0.08));
    // Cover, three lines and two buttons, 8 apart, centred 4 below the island's middle.
    const double rowWidth = 38 + 8 + 62 + 8 + 40;
    const double left = outline.center().x() - rowWidth / 2;
    const double middle = outline.center().y() + 4;
    painter.fillPath(SmoothCorners::path(QRectF(left, middle - 19, 38, 38), 6), white(0.2));
    const double lineX = left + 46;
    const struct {
        double width;
        double opacity;
    } lines[] = {{40, 0.7}, {28, 0.3}, {62, 0.3}};
    double y = middle - (3 * 4 + 2 * 5) / 2.0;
    for (const auto& one : lines) {
        capsule(painter, QRectF(lineX, y, one.width, 4), white(one.opacity));
        y += 9;
    }
    const double buttonX = lineX + 62 + 8;
    // Two buttons 16 high with 5 between them make 37, centred on the same middle as the cover's
    // 38.
    painter.fillPath(SmoothCorners::path(QRectF(buttonX, middle - 18.5, 40, 16), 4), white(0.14));
    painter.fillPath(SmoothCorners::path(QRectF(buttonX, middle + 2.5, 40, 16), 4), white(0.14));
    painter.restore();
}

void StylePreviews::menu(QPainter& painter, const QRectF& box, MenuStyle style)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(box, wallpaper(box));
    // This style shows its items within the island itself, so the outline is wider and no pill
    // hangs below.
    const bool inside = style == MenuStyle::notch;
    const double width = inside ? 124 : 96;
    const QRectF outline(box.center().x() - width / 2, box.top(), width, 30);
    painter.fillPath(NotchShape{4, 9}.path(outline), Qt::black);
    if (inside)
        InsidePreview::paint(painter, QRectF(outline.center().x() - 55, outline.top() + 4, 110, InsidePreview::height));
    if (!inside) {
        const double pillHeight = style == MenuStyle::dots ? 9 : 16;
        // A dry run: nothing is drawn, and the width does not depend on the x or y passed.
        const double itemsWidth = pillItems(painter, style, 0, 0, false);
        // The 10 is 5 of padding at each end, which is why the drawing pass starts at the pill's
        // left plus 5. Dots thus get a pill 31 wide, 5 below the island.
        const QRectF pill(box.center().x() - (itemsWidth + 10) / 2, outline.bottom() + 5, itemsWidth + 10, pillHeight);
        capsule(painter, pill, Qt::black);
        pillItems(painter, style, pill.left() + 5, pill.center().y(), true);
    }
    painter.restore();
}
