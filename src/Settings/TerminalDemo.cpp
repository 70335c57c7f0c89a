/*
 * Paints a miniature terminal in a single pass straight from the current tick, with no animated
 * values of its own. The island comes first, then the screen inside it, then the visible lines
 * from top to bottom; a running y places them and ends where the caret belongs.
 */
#include "Settings/TerminalDemo.h"

#include "Kit/SmoothCorners.h"
#include "Services/TermTheme.h"
#include "Settings/StageMiniatures.h"
#include "Settings/SystemFont.h"

#include <QPainter>

TerminalDemo::TerminalDemo(QWidget* canvas) : StageDemo(canvas) {}

QStringList TerminalDemo::lines()
{
    return {QStringLiteral("$ make Quillmere"), QStringLiteral("Compiling Quillmere"),
        QStringLiteral("Build complete! (2.1s)"), QStringLiteral("$ open Quillmere.app")};
}

// The remainder makes a round of six beats and the cap holds the full text at its end: with four
// lines, tick 3 shows 4, tick 5 still shows 4, and tick 6 shows 1.
int TerminalDemo::shownLines(int tick, int count) { return std::min(std::max(tick, 0) % 6 + 1, count); }

void TerminalDemo::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QPointF top(boundingRect().center().x(), 0);
    MiniIsland::paint(*painter, top, 320, 122, 18, false, 0.5, &shadow_);
    const QRectF island = MiniIsland::content(top, 320, 122);
    const QRectF screen = island.adjusted(13, 23, -13, -11);
    // Drawn in the one terminal's own colours, so the miniature looks like the real one.
    const TermTheme& theme = TermTheme::current();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(SmoothCorners::path(screen, 8), theme.background);
    painter->setPen(QPen(QColor(255, 255, 255, 26), 1));
    painter->drawPath(SmoothCorners::path(screen.adjusted(0.5, 0.5, -0.5, -0.5), 7.5));
    const QFont font = SystemFont::monospaced(10);
    painter->setFont(font);
    painter->setPen(theme.foreground);
    const QStringList all = lines();
    const int count = shownLines(tick(), int(all.size()));
    double y = screen.top() + 10;
    // Measured from the font that draws the text, so the row step of this height plus 4 follows
    // the font.
    const double lineHeight = QFontMetricsF(font).height();
    for (int i = 0; i < count; ++i) {
        painter->drawText(QRectF(screen.left() + 10, y, screen.width() - 20, lineHeight),
            Qt::AlignLeft | Qt::AlignVCenter, all[i]);
        y += lineHeight + 4;
    }
    painter->fillRect(QRectF(screen.left() + 10, y, 6, 11), theme.caret);
    painter->restore();
}
