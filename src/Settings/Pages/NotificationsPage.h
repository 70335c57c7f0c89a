#pragma once

#include "Settings/Pages/PageColumn.h"

class Inbox;
struct PageActions;

// Message notices: the switch, access to the notifications, the applications and how long a
// notice stays.
class NotificationsPage final : public PageColumn {
    Q_OBJECT
public:
    NotificationsPage(Config& config, Inbox& inbox, const PageActions& actions, QWidget* parent = nullptr);

    // The seconds each segment of the duration picker stands for.
    static constexpr int durations[] = {4, 6, 10, 15};
    // The segment of a stored duration; none for a value the picker does not list.
    static std::optional<int> segmentOf(int seconds);

protected:
    void showEvent(QShowEvent* event) override;

private:
    const PageActions& actions_;
    bool probed_ = false;
};
