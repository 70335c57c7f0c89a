#pragma once

#include "Island/TrayBadge.h"
#include "Kit/IslandButton.h"
#include "Model/Choices.h"

// One tab of the bar inside the island: the section's glyph in a 30 × 24 frame, a faint capsule
// behind it while hovered, the section's title as its tooltip. The selected tab's highlight is
// the bar's, so that it can slide between tabs.
class PaneTab final : public IslandButton {
    Q_OBJECT
public:
    PaneTab(Pane pane, QWidget* parent = nullptr);

    Pane pane() const { return pane_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);
    void setTrayCount(int count);

    QSizeF frameSize() const override { return size; }

    static constexpr QSizeF size{30, 24};
    static constexpr QMarginsF badgeRoom{0, 5, 4, 0};

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Pane pane_;
    bool selected_ = false;
    Animated<double> selectedShare_{this, 0.0};
    TrayBadge badge_{this};
};
