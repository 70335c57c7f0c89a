/*
 * Draws a miniature terminal whose transcript grows with the beat. On a new beat refresh() turns
 * the tick into a number of visible lines, gives the transitions their text or an empty key and
 * sends the caret to the row after the last visible line. draw() then paints whatever values those
 * animations hold at that moment, and moving() tells whether one of them is still under way.
 * screen() and line() supply the geometry to both steps, which keeps panel, text and caret
 * aligned.
 */
#include "Settings/Stage/TerminalDemo.h"

#include "Kit/SmoothCorners.h"
#include "Services/TermTheme.h"
#include "Model/SystemFont.h"
#include "Settings/Stage/StageMiniatures.h"

#include <QPainter>

TerminalDemo::TerminalDemo(QWidget* canvas) : StageDemo(canvas), caretTop_(motion(), 0.0)
{
    for (size_t i = 0; i < lines_.size(); ++i) {
        lines_[i] = std::make_unique<StageTransition>(
            motion(),
            [this, i](QPainter& painter, const QVariant& key) {
                // The same font that line() measures, so a row's height fits its text.
                painter.setFont(SystemFont::monospaced(10));
                painter.setPen(TermTheme::current().foreground);
                painter.drawText(line(int(i)), Qt::AlignLeft | Qt::AlignVCenter, key.toString());
            },
            std::nullopt, StageTransition::Content::fixed);
    }
    caretTop_.setTolerance(unseen);
    // The first targets are taken without animation, so the caret does not travel down from its
    // starting value of 0.
    withoutAnimation([&] { refresh(); });
}

QStringList TerminalDemo::lines()
{
    return {QStringLiteral("$ make Quillmere"), QStringLiteral("Compiling Quillmere"),
        QStringLiteral("Build complete! (2.1s)"), QStringLiteral("$ quillmere")};
}

// Negative ticks count as 0. For four lines, ticks 0 to 5 give 1, 2, 3, 4, 4, 4, and tick 6 starts
// again at 1.
int TerminalDemo::shownLines(int tick, int count) { return std::min(std::max(tick, 0) % 6 + 1, count); }

QRectF TerminalDemo::screen() const
{
    const QPointF top(boundingRect().center().x(), 0);
    return MiniIsland::content(top, 320, 122).adjusted(13, 23, -13, -11);
}

QRectF TerminalDemo::line(int index) const
{
    const double height = QFontMetricsF(SystemFont::monospaced(10)).height();
    const QRectF inside = screen().adjusted(10, 10, -10, -10);
    return {inside.left(), inside.top() + index * (height + 4), inside.width(), height};
}

void TerminalDemo::refresh()
{
    const QStringList all = lines();
    const int count = shownLines(tick(), int(all.size()));
    for (int i = 0; i < int(lines_.size()); ++i)
        lines_[i]->show(i < count && i < all.size() ? QVariant(all[i]) : QVariant(), line(i).adjusted(-1, -1, 1, 1));
    // With two lines shown the caret goes to row 2, where the third line will appear.
    caretTop_.set(line(count).top());
}

bool TerminalDemo::moving() const
{
    return caretTop_.moving()
        || std::any_of(lines_.begin(), lines_.end(), [](const auto& line) { return line->moving(); });
}

QRegion TerminalDemo::area(double) const
{
    return MiniIsland::area(QPointF(boundingRect().center().x(), 0), 320, 122).toAlignedRect();
}

void TerminalDemo::draw(QPainter& painter)
{
    const QPointF top(boundingRect().center().x(), 0);
    island_.paint(painter, top, 320, 122, 18, false, 0.5);
    const QRectF screen = this->screen();
    // Drawn in the one terminal's own colours, so the miniature looks like the real one.
    const TermTheme& theme = TermTheme::current();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(SmoothCorners::path(screen, 8), theme.background);
    painter.setPen(QPen(QColor(255, 255, 255, 26), 1));
    // Inset by half the pen's width, with the radius reduced to match, so the outline stays inside
    // the fill.
    painter.drawPath(SmoothCorners::path(screen.adjusted(0.5, 0.5, -0.5, -0.5), 7.5));
    painter.setClipPath(SmoothCorners::path(screen, 8));
    for (const auto& line : lines_)
        line->paint(painter);
    painter.fillRect(QRectF(screen.left() + 10, caretTop_.value(), 6, 11), theme.caret);
    painter.restore();
}
