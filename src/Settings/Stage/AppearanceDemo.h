#pragma once

#include "Model/Choices.h"
#include "Motion/Animated.h"
#include "Platform/Scheduler.h"
#include "Settings/Stage/IslandPicture.h"
#include "Settings/Stage/MiniHome.h"
#include "Settings/Stage/StageDemo.h"
#include "Settings/Stage/StageTransition.h"

class Config;

// The Appearance page's stage: the open island in the chosen look, size and menu style, which
// closes and opens again with the island's own springs whenever the animation speed changes.
class AppearanceDemo final : public StageDemo {
    Q_OBJECT
public:
    AppearanceDemo(Config& config, QWidget* canvas);

    struct Look {
        QSizeF size;
        double radius;
        bool glass;
    };
    // B = max(width of the first three miniature widgets, 130); open: B + 28 + 0.84 × extra
    // width by 78 + 0.42 × extra height, radius 17, glass with the glass style; closed 112 × 16.
    static Look look(bool open, const QList<Widget>& widgets, double extraWidth, double extraHeight, NotchStyle style);
    // The island's own closing (damping 1) and opening (damping 0.74) spring responses.
    static double closeResponse(MotionSpeed speed);
    static double openResponse(MotionSpeed speed);
    static constexpr double reopenDelay = 0.55;

    bool open() const { return open_; }
    void replay();

    bool moving() const override;
    QRegion area(double time) const override;

protected:
    void refresh() override;
    void draw(QPainter& painter) override;

private:
    // The open island's content column, where it lies and drawn.
    QRectF columnBox() const;
    void drawColumn(QPainter& painter);

    Config& config_;
    MiniHome row_;
    bool open_ = true;
    Animated<QSizeF> size_;
    Animated<double> radius_;
    StageTransition column_;
    Animated<double> menu_;
    Animated<double> inside_;
    Scheduler::Handle reopen_;
    IslandPicture island_;
};
