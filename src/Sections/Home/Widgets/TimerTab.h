#pragma once

#include "Kit/IslandButton.h"

#include <functional>

// One tab of the timer widget: its title, 18 high and padded 8 on each side, bright when
// selected and dimmed otherwise. The capsule behind the selected tab is the widget's, so it can
// slide from one tab to the other.
class TimerTab final : public IslandButton {
    Q_OBJECT
public:
    TimerTab(const QString& title, std::function<void()> action, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSelected(bool selected);
    // The widest it may be; a longer title is cut short with an ellipsis, on its one line.
    void setMaxWidth(double width);
    bool selected() const { return selected_; }
    QSizeF frameSize() const override;

    static constexpr double tabHeight = 18;
    static constexpr double padding = 8;
    static QFont font();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool selected_ = false;
    double maxWidth_ = 1e6;
    Animated<double> opacity_{this, 0.55};
};
