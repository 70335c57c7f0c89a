#pragma once

#include "Kit/Shadow.h"
#include "Model/Choices.h"
#include "Motion/Animated.h"
#include "Settings/Stage/StageDemo.h"

#include <memory>

class Config;
class NotchState;
class OpenView;
class QGraphicsProxyWidget;

// A section page's stage: the island's real open view of that section, with its own island state
// (open on the pane, on a 1500-point screen) that drives no island window, clipped to the island
// outline and scaled down about the top centre. It takes no input.
class RealPane final : public StageDemo {
    Q_OBJECT
public:
    RealPane(Pane pane, Config& config, QWidget* canvas);
    ~RealPane() override;

    // The scale for an open size: at most 0.66, 640 / width and 198 / height (a zero side
    // leaves its term out).
    static double scaleFor(QSizeF openSize);

    NotchState& state() { return *state_; }
    OpenView* view() const { return view_; }
    QSizeF shownSize() const { return size_.value(); }

    QPainterPath shape() const override;

    bool moving() const override;
    QRegion area(double time) const override;

protected:
    void refresh() override;
    void draw(QPainter& painter) override;

private:
    void place();
    // Where the island stands, shown at `open` size.
    QRectF frame(QSizeF open) const;
    QPainterPath outline() const;

    Config& config_;
    std::unique_ptr<NotchState> state_;
    OpenView* view_;
    QGraphicsProxyWidget* viewItem_;
    Animated<QSizeF> size_;
    Shadow shadow_;
};
