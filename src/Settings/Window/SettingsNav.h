#pragma once

#include "Platform/Scheduler.h"
#include "Settings/Window/SettingsPage.h"

#include <QList>
#include <QObject>

// Where the settings window is: the page marked in the sidebar and top bar, the page whose
// column shows (it follows the mark 0.2 s later, so a quick second choice wins), the
// browser-like back/forward history and the search text. It outlives the window's content, so
// a rebuild (a new language) and a reopened window keep it.
class SettingsNav final : public QObject {
    Q_OBJECT
public:
    explicit SettingsNav(QObject* parent = nullptr);

    SettingsPage page() const { return page_; }
    SettingsPage marked() const { return marked_; }
    const QList<SettingsPage>& history() const { return history_; }
    int cursor() const { return cursor_; }
    QString query() const { return query_; }

    // A choice in the sidebar: cuts the history after the cursor and appends the page.
    void open(SettingsPage page);
    // Marks the page at once and shows it 0.2 s later unless another page is marked by then.
    void show(SettingsPage page);
    // Walks the history by `offset`; nothing past either end.
    void step(int offset);
    void setQuery(const QString& query);

    bool canGoBack() const { return cursor_ >= 1; }
    bool canGoForward() const { return cursor_ < history_.size() - 1; }

    // The sidebar's groups that keep a page for `query`: trimmed of spaces and tabs, matched
    // case-insensitively against the titles in the current language; empty groups are left out.
    static QList<SettingsPages::Group> visibleGroups(const QString& query);

    static constexpr double showDelay = 0.2;

Q_SIGNALS:
    void markedChanged(SettingsPage page);
    void pageChanged(SettingsPage page);
    void historyChanged();
    void queryChanged(const QString& query);

private:
    SettingsPage page_ = SettingsPage::general;
    SettingsPage marked_ = SettingsPage::general;
    QList<SettingsPage> history_{SettingsPage::general};
    int cursor_ = 0;
    QString query_;
    Scheduler::Handle pending_;
};
