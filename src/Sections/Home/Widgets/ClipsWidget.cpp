/*
 * Lists the newest clipboard items under a small header and confirms a click on one of them. A
 * clipboard change or a change of the confirmed id leads to refresh(), which builds the rows anew
 * instead of editing them, then places them and repaints. The confirmed id lives here and not in a
 * row, so it outlasts the rows that show it.
 */
#include "Sections/Home/Widgets/ClipsWidget.h"

#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/Font.h"
#include "Model/HomeLayout.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Sections/Home/Widgets/ClipRow.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr double rowHeight = 27;
constexpr double spacing = 5;
constexpr double top = 4;

QFont headerFont() { return Font::inter(9.5, QFont::Bold); }

} // namespace

ClipsWidget::ClipsWidget(Clipboard& clipboard, QWidget* parent) : QWidget(parent), clipboard_(clipboard)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The signal tells of later changes only, so the rows for the present items are built by the
    // call that follows.
    connect(&clipboard_, &Clipboard::changed, this, &ClipsWidget::refresh);
    refresh();
}

QSize ClipsWidget::sizeHint() const
{
    return QSize(int(HomeLayout::widgetWidth(Widget::clips)), int(HomeLayout::widgetHeight));
}

void ClipsWidget::clicked(const Clipboard::Item& item)
{
    clipboard_.copy(item);
    const QUuid id = item.id;
    withAnimation(Motion::pop, [&] {
        copied_ = id;
        refresh();
    });
    // Handles whose wait has ended are dropped before a new one is added, so the list does not
    // grow with every click.
    confirmations_.remove_if([](const Scheduler::Handle& handle) { return !handle.pending(); });
    // Only the click that set the confirmation ends it: a later click on another row is not cut short.
    confirmations_.push_back(Scheduler::shared().after(confirmSeconds, [this, id] {
        // Click row A at 0 s and row B at 0.5 s: A's wait ends at 1.1 s, finds B's id here and
        // leaves it; B's own ends at 1.6 s.
        if (copied_ != id)
            return;
        withAnimation(Motion::soft, [&] {
            copied_.reset();
            refresh();
        });
    }));
}

void ClipsWidget::refresh()
{
    // A row's own click can lead here: it goes once its click has returned.
    for (ClipRow* row : std::as_const(rows_)) {
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    const QList<Clipboard::Item>& items = clipboard_.items();
    for (qsizetype i = 0; i < std::min<qsizetype>(3, items.size()); ++i) {
        // The row's callback keeps its own copy, so a click still names the right item after the
        // clipboard's list has shifted.
        const Clipboard::Item item = items[i];
        auto* row = new ClipRow(item, copied_ == item.id, [this, item] { clicked(item); }, this);
        row->show();
        rows_.append(row);
    }
    layOut();
    update();
}

void ClipsWidget::resizeEvent(QResizeEvent*) { layOut(); }

void ClipsWidget::layOut()
{
    // The first row lies below the header that paintEvent() draws, so both must measure the same
    // font and use the same top. Each further row is 32 lower: 27 for the row and 5 between.
    double y = top + QFontMetricsF(headerFont()).height() + spacing;
    for (ClipRow* row : std::as_const(rows_)) {
        row->setGeometry(0, int(y), width(), int(rowHeight));
        y += rowHeight + spacing;
    }
}

void ClipsWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor dim = QColor::fromRgbF(1, 1, 1, 0.4f);
    const QFont font = headerFont();
    const double line = QFontMetricsF(font).height();
    const double side = Symbols::side(8);
    Symbols::paint(painter, QStringLiteral("doc.on.clipboard.fill"), QRectF(4, top + (line - side) / 2, side, side), dim,
        {QFont::Bold});
    painter.setFont(font);
    painter.setPen(dim);
    painter.drawText(QRectF(4 + side + 4, top, width() - side - 8, line), Qt::AlignLeft | Qt::AlignVCenter,
        L("Clipboard", "Буфер обмена"));
    // The hint takes the rows' place only while there are none; refresh() ends with update(), so
    // it comes and goes with them.
    if (!rows_.isEmpty())
        return;
    painter.setFont(Font::inter(10.5, QFont::Medium));
    painter.drawText(QRectF(4, top + line + spacing + 4, width() - 8, height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
        L("What you copy will appear here", "Здесь появится то, что вы скопируете"));
}
