/*
 * Builds the sidebar's list from the groups that match the search and paints one highlight behind
 * the marked row. A new query rebuilds all the widgets, while a new mark keeps them and moves the
 * highlight. A click on a row goes to the navigation object, whose markedChanged signal comes back
 * to mark(), so the rows do not select themselves.
 */
#include "Settings/Window/PageList.h"

#include "Kit/SmoothCorners.h"
#include "Model/SystemFont.h"
#include "Settings/Window/SettingsPalette.h"
#include "Settings/Window/SidebarRow.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr Curve slide = Curve::spring(0.2, 0.92);

} // namespace

PageList::PageList(SettingsNav& nav, QWidget* parent) : QWidget(parent), nav_(nav)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    rebuild();
    connect(&nav_, &SettingsNav::queryChanged, this, &PageList::rebuild);
    connect(&nav_, &SettingsNav::markedChanged, this, [this] { mark(true); });
}

QStringList PageList::headings() const
{
    QStringList texts;
    for (QWidget* part : parts_)
        if (auto* label = qobject_cast<QLabel*>(part))
            texts.append(label->text());
    return texts;
}

void PageList::rebuild()
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    // Deleting a widget also takes its item out of the layout. The loop below clears what is left,
    // such as the trailing stretch, which would otherwise pile up with each rebuild.
    for (QWidget* part : parts_)
        delete part;
    parts_.clear();
    rows_.clear();
    while (QLayoutItem* item = column->takeAt(0))
        delete item;

    for (const SettingsPages::Group& group : SettingsNav::visibleGroups(nav_.query())) {
        if (!group.title.isEmpty()) {
            auto* heading = new QLabel(this);
            heading->setTextFormat(Qt::PlainText);
            heading->setText(group.title);
            heading->setFont(SystemFont::of(11, QFont::DemiBold));
            heading->setContentsMargins(8, 14, 8, 4);
            QPalette palette = heading->palette();
            palette.setColor(QPalette::WindowText, SettingsPalette::secondary());
            heading->setPalette(palette);
            column->addWidget(heading);
            parts_.append(heading);
        } else if (group.pages.contains(SettingsPage::about)) {
            // The group with About has no title, so this gap separates it from the rows above, as
            // a heading's top margin does for other groups.
            auto* space = new QWidget(this);
            space->setFixedHeight(14);
            column->addWidget(space);
            parts_.append(space);
        }
        for (SettingsPage page : group.pages) {
            auto* row = new SidebarRow(page, page == nav_.marked(), [this, page] { nav_.open(page); }, this);
            column->addWidget(row);
            parts_.append(row);
            rows_.append(row);
        }
    }
    column->addStretch(1);
    // New children of a shown list stay hidden until the next turn of the event loop, and the
    // layout leaves hidden widgets out: shown now, the rows take their places before the
    // highlight is put on the marked one.
    for (QWidget* part : parts_)
        part->show();
    // Forces the row geometry to be computed now, because mark() reads it at once.
    column->activate();
    mark(false);
}

void PageList::mark(bool animated)
{
    QRectF target;
    for (SidebarRow* row : rows_) {
        row->setSelected(row->page() == nav_.marked());
        if (row->selected())
            target = QRectF(row->geometry());
    }
    // Slides only between two real rows. If the search hides the marked page, the target is empty
    // and the highlight vanishes; when the row returns, the highlight snaps to it instead of
    // growing out of an empty rectangle.
    if (animated && !highlight_.value().isEmpty() && !target.isEmpty())
        highlight_.set(target, slide);
    else
        highlight_.snap(target);
}

void PageList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout has already moved the rows by now, and snapping keeps the highlight on its row
    // while the size changes.
    mark(false);
}

void PageList::paintEvent(QPaintEvent*)
{
    const QRectF box = highlight_.value();
    if (box.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(SmoothCorners::path(box, 9), SettingsPalette::accent());
}
