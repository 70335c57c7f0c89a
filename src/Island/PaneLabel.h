#pragma once

#include "Island/TrayBadge.h"
#include "Kit/IslandButton.h"
#include "Model/Choices.h"

// One item of the compact and icon menus: the section's glyph, and in the compact style the
// selected section's title beside it, which grows in from the leading edge. The item is 24
// high; its colour brightens when hovered and fully when selected. The highlight behind the
// selected item is the menu's, so that it can slide between items.
class PaneLabel final : public IslandButton {
    Q_OBJECT
public:
    PaneLabel(Pane pane, bool titled, QWidget* parent = nullptr);

    Pane pane() const { return pane_; }
    bool selected() const { return selected_; }
    // Along the enclosing animation.
    void setSelected(bool selected);
    // Whether the selected label shows its title (the compact style); along the enclosing animation.
    void setTitled(bool titled);
    void setTrayCount(int count);

    QSizeF frameSize() const override { return {width(titleShare_.value()), frameHeight}; }
    QSizeF restingFrameSize() const override { return {width(titleShare_.target()), frameHeight}; }

    static constexpr double frameHeight = 24;
    static constexpr QMarginsF badgeRoom{0, 5, 4, 0};
    // The width with the title `share` of the way in (0: glyph alone, 1: glyph and title).
    double width(double share) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Pane pane_;
    bool titled_;
    bool selected_ = false;
    QString title_;
    double titleWidth_;
    Animated<double> titleShare_{this, 0.0};
    Animated<double> selectedShare_{this, 0.0};
    TrayBadge badge_{this};
};
