/*
 * Draws a selectable preview card whose title may take one or two lines and shrinks to fit. The
 * line count is set from outside: linesFor tells what a given width needs, and setLines applies it
 * and changes the height. Painting then goes through pieces, which splits the title, titleFont,
 * which picks one size for all the pieces, and shownLines, which fits each piece to the room
 * available.
 */
#include "Settings/Controls/ChoiceCard.h"

#include "Kit/SmoothCorners.h"
#include "Kit/Symbols.h"
#include "Settings/Controls/LabelFit.h"
#include "Model/SystemFont.h"
#include "Settings/Window/SettingsPalette.h"

#include <QPainter>

namespace {

constexpr double gap = 8;
constexpr double line = 18;
// The second line of a title starts this far below the first.
constexpr double lineStep = 14;
constexpr double margin = 6;
constexpr double markGap = 5;
// A title on one line is set no smaller than this; two lines may go a little smaller.
constexpr double oneLineSmallest = 11;
constexpr double smallest = 10.5;
double mark() { return Symbols::side(12.5); }

} // namespace

ChoiceCard::ChoiceCard(const QString& title, double height, Drawing preview, QWidget* parent)
    : QAbstractButton(parent), title_(title), height_(height), preview_(std::move(preview))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ChoiceCard::setSelected(bool on)
{
    selected_ = on;
    update();
}

// With one line the height is height_ + 26; a second line adds 14, making height_ + 40.
QSize ChoiceCard::sizeHint() const { return {140, int(std::ceil(height_ + gap + line + (lines_ - 1) * lineStep))}; }
QSize ChoiceCard::minimumSizeHint() const { return {80, sizeHint().height()}; }

// What the title may use after both margins, the mark and its gap. A card narrower than these
// gives 0, not a negative width.
double ChoiceCard::room(double width) const { return std::max(0.0, width - 2 * margin - mark() - markGap); }

// Measures at the smallest one-line size in bold, so a title gets two lines only when shrinking
// cannot save it. One without a space has nowhere to break and stays on one line. The answer does
// not depend on lines_, so it can be asked before setLines.
int ChoiceCard::linesFor(double width) const
{
    const QFontMetricsF metrics(SystemFont::of(oneLineSmallest, QFont::DemiBold));
    return metrics.horizontalAdvance(title_) <= room(width) || !title_.contains(QLatin1Char(' ')) ? 1 : 2;
}

void ChoiceCard::setLines(int lines)
{
    // Stopping on an equal count avoids a needless new layout, as updateGeometry makes the parent
    // layout ask for the size again.
    if (lines == lines_)
        return;
    lines_ = lines;
    updateGeometry();
    update();
}

QRectF ChoiceCard::titleBox() const
{
    return {margin + mark() + markGap, height_ + gap, room(width()), line + (lines_ - 1) * lineStep};
}

// Tries a break at each space and keeps the one whose longer half is narrowest. If the halves
// measure 30 and 90 at one space and 70 and 50 at the next, the second wins with 70. A title
// without a space stays whole even on two lines.
QStringList ChoiceCard::pieces() const
{
    if (lines_ == 1)
        return {title_};
    const QFontMetricsF metrics(SystemFont::of(12.5, QFont::DemiBold));
    QStringList best{title_};
    double widest = metrics.horizontalAdvance(title_);
    for (qsizetype at = title_.indexOf(QLatin1Char(' ')); at > 0; at = title_.indexOf(QLatin1Char(' '), at + 1)) {
        const QStringList split{title_.left(at), title_.mid(at + 1)};
        const double longer = std::max(metrics.horizontalAdvance(split[0]), metrics.horizontalAdvance(split[1]));
        if (longer < widest) {
            widest = longer;
            best = split;
        }
    }
    return best;
}

// Measured in bold whether chosen or not, so that choosing a card does not change its size.
QFont ChoiceCard::titleFont() const
{
    const double size =
        LabelFit::size(12.5, QFont::DemiBold, pieces(), titleBox().width(), lines_ == 1 ? oneLineSmallest : smallest);
    return SystemFont::of(size, selected_ ? QFont::DemiBold : QFont::Normal);
}

QStringList ChoiceCard::shownLines() const
{
    const QFont font = titleFont();
    QStringList lines;
    for (const QString& piece : pieces())
        lines << LabelFit::shown(font, piece, titleBox().width());
    return lines;
}

void ChoiceCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF picture(0, 0, width(), height_);
    const QPainterPath shape = SmoothCorners::path(picture, 10);
    painter.save();
    painter.setClipPath(shape);
    preview_(painter, picture);
    painter.restore();
    const double edge = selected_ ? 2.5 : 1;
    painter.setPen(QPen(selected_ ? SettingsPalette::accent() : SettingsPalette::primary(0.08), edge));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(SmoothCorners::path(picture.adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2), 10 - edge / 2));

    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    const QStringList lines = shownLines();
    // Measured in the weight actually drawn, so mark and text are centred as one block by their
    // widest line.
    double textWidth = 0;
    for (const QString& each : lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(each));
    const double glyph = mark();
    const double top = height_ + gap;
    // A block too wide to centre starts at the margin instead of running off the left edge.
    const double x = std::max(margin, (width() - (glyph + markGap + textWidth)) / 2);
    // The mark is centred on the first line's 18 pixels, so it stays level with that line when
    // there are two.
    Symbols::paint(painter, selected_ ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
        QRectF(x, top + (line - glyph) / 2, glyph, glyph), selected_ ? SettingsPalette::accent() : SettingsPalette::secondary());
    painter.setFont(font);
    painter.setPen(SettingsPalette::primary());
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(QRectF(x + glyph + markGap, top + i * lineStep, textWidth + 2, line),
            Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
}
