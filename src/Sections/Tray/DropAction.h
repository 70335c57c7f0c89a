#pragma once

#include "Model/DropZone.h"
#include "Motion/Animated.h"
#include "Sections/Tray/FittedTitle.h"

#include <QWidget>

// One tile of the drop places' right column: the place's glyph and title on a rounded plate
// that turns white and grows a little while a drag is over it. A tile whose place cannot take
// files now (sharing with no device reachable) is drawn dimmed and never lights up.
class DropAction final : public QWidget {
    Q_OBJECT
public:
    DropAction(DropZone zone, QWidget* parent = nullptr);

    DropZone zone() const { return zone_; }
    bool hot() const { return hot_; }
    void setHot(bool hot);
    bool usable() const { return usable_; }
    void setUsable(bool usable);
    // The title as the tile shows it.
    FittedTitle title() const;

    static constexpr double dimmed = 0.35;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DropZone zone_;
    bool hot_ = false;
    bool usable_ = true;
    Animated<double> heat_{this, 0.0};
};
