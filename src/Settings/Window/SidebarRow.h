#pragma once

#include "Motion/Animated.h"
#include "Settings/Window/SettingsPage.h"

#include <QWidget>

#include <functional>

// One entry of the sidebar's page list, 32 high: the page's symbol, its title and, for the
// notifications page, the badge. The selected row draws white on the list's sliding accent
// highlight (painted by the list); another row lights faintly under the pointer and enlarges
// its symbol a little.
class SidebarRow final : public QWidget {
    Q_OBJECT
public:
    SidebarRow(SettingsPage page, bool selected, std::function<void()> action, QWidget* parent = nullptr);

    SettingsPage page() const { return page_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);
    double symbolScale() const { return selected_ ? 1 : 1 + 0.08 * hover_.value(); }

    QSize sizeHint() const override { return {212, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SettingsPage page_;
    bool selected_;
    std::function<void()> action_;
    Animated<double> hover_{this, 0.0};
};
