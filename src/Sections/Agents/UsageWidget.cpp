/*
 * Draws a row of equal columns, one for each agent kind that is not an app, and repaints whenever
 * the usage counter reports a change. Nothing is cached: each paint reads the kinds and their
 * counts anew. Showing the widget starts watching the counter and hiding it stops, with one flag
 * keeping the two calls paired.
 */
#include "Sections/Agents/UsageWidget.h"

#include "Model/AppLanguage.h"
#include "Model/Font.h"
#include "Model/HomeLayout.h"
#include "Sections/Agents/AgentFigure.h"
#include "Sections/Agents/AgentsView.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

QFont countFont(double size)
{
    QFont font = Font::inter(size, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    return font;
}

QFont nameFont() { return Font::inter(11.5, QFont::Medium); }

} // namespace

UsageWidget::UsageWidget(Usage& usage, QWidget* parent) : QWidget(parent), usage_(usage)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setToolTip(L("Tokens your agents used today", "Токены, которые агенты потратили сегодня"));
    connect(&usage_, &Usage::changed, this, qOverload<>(&QWidget::update));
}

// A widget destroyed while still on screen gives its watch back here. The counter must therefore
// outlive the widget.
UsageWidget::~UsageWidget() { setWatching(false); }

QSize UsageWidget::sizeHint() const
{
    return QSize(int(HomeLayout::widgetWidth(Widget::usage)), int(HomeLayout::widgetHeight));
}

void UsageWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QList<const Agents::Kind*> kinds;
    for (const Agents::Kind& kind : Agents::kinds())
        if (!kind.app)
            kinds.append(&kind);
    if (kinds.isEmpty())
        return;
    // The dividers, one unit wide each, come off first: three kinds in a width of 302 get (302 -
    // 2) / 3 = 100 each.
    const double columnWidth = (width() - double(kinds.size() - 1)) / double(kinds.size());
    const double nameHeight = std::ceil(QFontMetricsF(nameFont()).height());
    // Measured at the full size of 19, so a count that shrinks leaves the name below it in line
    // with the other columns.
    const double countHeight = std::ceil(QFontMetricsF(countFont(19)).height());
    const double stack = 30 + 6 + countHeight + 6 + nameHeight;
    double x = 0;
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        if (i > 0) {
            painter.fillRect(QRectF(x, (height() - 56) / 2.0, 1, 56), QColor::fromRgbF(1, 1, 1, 0.12f));
            x += 1;
        }
        const Agents::Kind& kind = *kinds[i];
        const qint64 tokens = usage_.count(kind.id).tokens;
        double y = (height() - stack) / 2;
        AgentFigure::paint(painter, QPointF(x + (columnWidth - 30) / 2, y), &kind, 30, tokens == 0, 0);
        y += 36;
        const QString text = AgentsView::round(tokens);
        // Shrinks to 70 % before it is cut.
        double size = 19;
        // Half steps from 19 end at 13, the first size not above 13.3. A count still too wide at
        // that size is cut with an ellipsis below.
        while (size > 13.3 && QFontMetricsF(countFont(size)).horizontalAdvance(text) > columnWidth)
            size -= 0.5;
        painter.setFont(countFont(size));
        painter.setPen(QColor::fromRgbF(1, 1, 1, tokens < 1 ? 0.6f : 1.0f));
        const QRectF countRect(x, y, columnWidth, countHeight);
        painter.drawText(countRect, Qt::AlignCenter | Qt::TextSingleLine,
            QFontMetricsF(countFont(size)).elidedText(text, Qt::ElideRight, columnWidth));
        y += countHeight + 6;
        painter.setFont(nameFont());
        painter.setPen(QColor::fromRgbF(1, 1, 1, 0.6f));
        painter.drawText(QRectF(x, y, columnWidth, nameHeight), Qt::AlignCenter | Qt::TextSingleLine,
            QFontMetricsF(nameFont()).elidedText(kind.name, Qt::ElideRight, columnWidth));
        x += columnWidth;
    }
}

void UsageWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setWatching(true);
}

void UsageWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    setWatching(false);
}

void UsageWidget::setWatching(bool on)
{
    // Repeated shows or hides stop here, so each watch is matched by a single unwatch.
    if (watching_ == on)
        return;
    watching_ = on;
    if (on)
        usage_.watch();
    else
        usage_.unwatch();
}
