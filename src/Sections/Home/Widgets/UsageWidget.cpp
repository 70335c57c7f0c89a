/*
 * Draws today's token counts side by side, one column for each agent kind that is not an app. A
 * change in the counter runs follow(), which stores the raw number in the column and hands the
 * rounded text to its RollingText; paintEvent() then reads both, the number for the look and the
 * text for the figures. Showing and hiding the widget go through setWatching(), which keeps the
 * counter's watch() and unwatch() calls paired.
 */
#include "Sections/Home/Widgets/UsageWidget.h"

#include "Model/AppLanguage.h"
#include "Model/Font.h"
#include "Model/HomeLayout.h"
#include "Motion/Transaction.h"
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
    for (const Agents::Kind& kind : Agents::kinds())
        if (!kind.app)
            columns_.push_back({&kind, std::make_unique<RollingText>(this), 0});
    connect(&usage_, &Usage::changed, this, &UsageWidget::follow);
    // The first counts are put in place without a roll, since there is no earlier number to roll
    // from.
    withoutAnimation([&] { follow(); });
}

void UsageWidget::follow()
{
    for (Column& column : columns_) {
        const qint64 tokens = usage_.count(column.kind->id).tokens;
        // The direction comes from comparing with the previous count, so column.tokens must be
        // overwritten only after this line. An equal count gives false.
        column.text->setCountsDown(tokens < column.tokens);
        column.text->setText(AgentsView::round(tokens));
        column.tokens = tokens;
    }
    update();
}

// A widget destroyed while visible gets no call to this class's hideEvent() from the base
// destructor, so the watch has to end here.
UsageWidget::~UsageWidget() { setWatching(false); }

QSize UsageWidget::sizeHint() const
{
    return QSize(int(HomeLayout::widgetWidth(Widget::usage)), int(HomeLayout::widgetHeight));
}

void UsageWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without columns the width below would be divided by zero.
    if (columns_.empty())
        return;
    const qsizetype columns = qsizetype(columns_.size());
    // The 1-pixel dividers are taken off first: two columns in a width of 201 get 100 each.
    const double columnWidth = (width() - double(columns - 1)) / double(columns);
    const double nameHeight = std::ceil(QFontMetricsF(nameFont()).height());
    const double countHeight = std::ceil(QFontMetricsF(countFont(19)).height());
    // Figure, count and name with two gaps of 6. The count's height is taken at size 19 even where
    // the text shrinks, so the names stay level across columns.
    const double stack = 30 + 6 + countHeight + 6 + nameHeight;
    double x = 0;
    for (qsizetype i = 0; i < columns; ++i) {
        if (i > 0) {
            painter.fillRect(QRectF(x, (height() - 56) / 2.0, 1, 56), QColor::fromRgbF(1, 1, 1, 0.12f));
            x += 1;
        }
        const Column& column = columns_[size_t(i)];
        const Agents::Kind& kind = *column.kind;
        const qint64 tokens = column.tokens;
        double y = (height() - stack) / 2;
        AgentFigure::paint(painter, QPointF(x + (columnWidth - 30) / 2, y), &kind, 30, tokens == 0, 0);
        y += 36;
        const QString text = column.text->text();
        // Shrinks to 70 % before it is cut.
        double size = 19;
        // Steps down by 0.5 from 19; the last step taken is from 13.5 to 13.
        while (size > 13.3 && QFontMetricsF(countFont(size)).horizontalAdvance(text) > columnWidth)
            size -= 0.5;
        painter.setFont(countFont(size));
        painter.setPen(QColor::fromRgbF(1, 1, 1, tokens < 1 ? 0.6f : 1.0f));
        column.text->paint(painter, QRectF(x, y, columnWidth, countHeight), Qt::AlignCenter);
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
    // Repeated calls with the same state stop here, so one widget holds at most one watch.
    if (watching_ == on)
        return;
    watching_ = on;
    if (on)
        usage_.watch();
    else
        usage_.unwatch();
}
