/*
 * Keeps the navigation state and announces its changes. open() and step() both settle the history
 * and cursor first and then pass the page to show(), which marks it and schedules the later page
 * change.
 */
#include "Settings/Window/SettingsNav.h"

#include "Model/SearchNeedle.h"

SettingsNav::SettingsNav(QObject* parent) : QObject(parent) {}

void SettingsNav::open(SettingsPage page)
{
    if (page == marked_)
        return;
    // With history A, B, C and the cursor on B, opening D leaves A, B, D, and the cursor moves to
    // D.
    history_ = history_.mid(0, cursor_ + 1);
    history_.append(page);
    cursor_ = int(history_.size()) - 1;
    Q_EMIT historyChanged();
    show(page);
}

void SettingsNav::show(SettingsPage page)
{
    marked_ = page;
    Q_EMIT markedChanged(page);
    // A later choice replaces this work; the check still guards a show of the page already shown.
    pending_ = Scheduler::shared().after(showDelay, [this, page] {
        if (marked_ == page && page_ != page) {
            page_ = page;
            Q_EMIT pageChanged(page);
        }
    });
}

void SettingsNav::step(int offset)
{
    const int target = cursor_ + offset;
    if (target < 0 || target >= history_.size())
        return;
    cursor_ = target;
    Q_EMIT historyChanged();
    show(history_[cursor_]);
}

void SettingsNav::setQuery(const QString& query)
{
    if (query == query_)
        return;
    query_ = query;
    Q_EMIT queryChanged(query);
}

QList<SettingsPages::Group> SettingsNav::visibleGroups(const QString& query)
{
    const QStringView needle = searchNeedle(query);
    QList<SettingsPages::Group> kept;
    for (SettingsPages::Group group : SettingsPages::groups()) {
        // An empty needle keeps the groups whole. The loop works on copies, so narrowing the pages
        // changes no shared list.
        if (!needle.isEmpty()) {
            QList<SettingsPage> pages;
            for (SettingsPage page : group.pages)
                if (SettingsPages::title(page).contains(needle, Qt::CaseInsensitive))
                    pages.append(page);
            group.pages = pages;
        }
        if (!group.pages.isEmpty())
            kept.append(group);
    }
    return kept;
}
