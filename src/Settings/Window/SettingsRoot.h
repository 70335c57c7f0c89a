#pragma once

#include "Motion/Animated.h"
#include "Settings/Stage/SettingsStage.h"
#include "Settings/Window/PageList.h"
#include "Settings/Window/SettingsNav.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <QPointer>
#include <QWidget>

class QScrollArea;

// The settings window's content: the sidebar (search, the application's name and version, the
// grouped page list), and on the right the top bar (back, forward, the marked page's title) over
// the scrolling page column (the stage, the page title and the page). The navigation outlives
// the content, which is built anew when the language or the desktop's appearance changes.
class SettingsRoot final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsRoot(QWidget* parent = nullptr);

    SettingsNav& nav() { return nav_; }
    QLineEdit* search() const { return search_; }
    PageList* pageList() const { return list_; }
    QWidget* column() const { return column_; }
    SettingsStage* stage() const { return stage_; }
    QToolButton* backButton() const { return back_; }
    QToolButton* forwardButton() const { return forward_; }
    QLabel* barTitle() const { return barTitle_; }

    static constexpr int sidebarWidth = 232;

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void rebuildSoon();
    QWidget* makeSidebar();
    QWidget* makeRight();
    void showPage();
    void syncBar();

    SettingsNav nav_;
    QPointer<QWidget> content_;
    QPointer<QLineEdit> search_;
    QPointer<PageList> list_;
    QPointer<QScrollArea> scroll_;
    QPointer<QWidget> column_;
    QPointer<SettingsStage> stage_;
    QPointer<QToolButton> back_;
    QPointer<QToolButton> forward_;
    QPointer<QLabel> barTitle_;
    bool rebuildQueued_ = false;
    // The new page column fades in; the old one goes at once.
    Animated<double> columnShown_{this, 1.0};
};
