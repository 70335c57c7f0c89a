#pragma once

#include "Model/Choices.h"
#include "Motion/Animated.h"
#include "Settings/Stage/IslandPicture.h"
#include "Settings/Stage/MiniHome.h"
#include "Settings/Stage/StageDemo.h"
#include "Settings/Stage/StageTransition.h"

#include <QList>

class Config;

// The General page's stage: a pointer meets the island over four beats, and the island opens
// and closes as the hover and stay-open settings make it, with a caption saying so.
class BehaviorDemo final : public StageDemo {
    Q_OBJECT
public:
    BehaviorDemo(Config& config, QWidget* canvas);

    static bool isOpen(int phase, bool openOnHover, bool stayOpen);
    static bool clicks(int phase, bool openOnHover, bool stayOpen);
    // Where the pointer stands, from the top centre of the stage.
    static QPointF pointerOffset(int phase);
    static QString caption(bool openOnHover, bool stayOpen);
    // The open island's size for the Home widgets (the first three are drawn).
    static QSizeF openSize(const QList<Widget>& widgets);

    bool open() const;

    bool moving() const override;
    double moved(double from, double to) const override;
    QRegion area(double time) const override;

protected:
    void refresh() override;
    void draw(QPainter& painter) override;

private:
    // The open island's Home row, where it lies and drawn.
    QRectF homeBox() const;
    void drawHome(QPainter& painter);

    Config& config_;
    MiniHome row_;
    Animated<QSizeF> size_;
    Animated<double> radius_;
    Animated<QPointF> pointer_;
    Animated<double> click_;
    StageTransition home_;
    StageTransition caption_;
    IslandPicture island_;
};
