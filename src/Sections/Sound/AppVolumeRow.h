#pragma once

#include "Motion/Animated.h"
#include "Services/Mixer.h"

#include <QWidget>

#include <functional>

// One application's volume; the row is its own slider: a fill as wide as the level behind the
// application's icon and name, and the level in percent. The fill brightens along the quick
// curve while a drag is under way.
class AppVolumeRow final : public QWidget {
    Q_OBJECT
public:
    AppVolumeRow(const Mixer::App& app, double level, QWidget* parent = nullptr);

    const Mixer::App& app() const { return app_; }
    double level() const { return level_; }
    bool dragging() const { return dragging_; }
    // The fill's opacity now: 0.2 at rest, 0.3 while dragging.
    double fillOpacity() const;
    void setLevel(double level);
    std::function<void(double)> change = [](double) {};

    // The level as the row writes it: "55%".
    static QString percent(double level);
    // The fill's width on a track `width` wide.
    static double fillWidth(double level, double width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double trackWidth() const { return width() - 8 - 32; }
    void drag(double x);
    void setDragging(bool dragging);

    Mixer::App app_;
    double level_;
    bool dragging_ = false;
    Animated<double> shown_;
    Animated<double> pressed_{this, 0.0};
};
