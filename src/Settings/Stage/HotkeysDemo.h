#pragma once

#include "Model/Choices.h"
#include "Motion/Animated.h"
#include "Settings/Stage/IslandPicture.h"
#include "Settings/Stage/StageDemo.h"
#include "Settings/Stage/StageTransition.h"

class Config;

// The Keyboard shortcuts page's stage: the three key caps of each switched-on section's global
// shortcut in turn; while hot keys are on they press every other beat and the island opens on
// that section.
class HotkeysDemo final : public StageDemo {
    Q_OBJECT
public:
    HotkeysDemo(Config& config, QWidget* canvas);

    static Pane pane(int tick, const QList<Pane>& panes);
    // The shortcut's number: the section's place in the fixed order, not among those switched on.
    static int number(Pane pane) { return int(pane) + 1; }
    static bool pressed(int tick, bool hot) { return hot && tick % 2 == 1; }
    static double capsOpacity(bool hot) { return hot ? 1 : 0.4; }

    bool moving() const override;
    QRegion area(double time) const override;

protected:
    void refresh() override;
    void draw(QPainter& painter) override;

private:
    // The opened island's symbol and title of `pane`.
    void drawLabel(QPainter& painter, Pane pane) const;
    // The three key caps of `shown`'s shortcut, `press` of the way down.
    QList<QRectF> caps(Pane shown, double press) const;
    static QFont capFont();

    Config& config_;
    Animated<QSizeF> size_;
    Animated<double> radius_;
    Animated<double> press_;
    StageTransition label_;
    IslandPicture island_;
};
