#pragma once

#include "Motion/Animated.h"

#include <QWidget>

// The volume activity's meter right of the notch: a 44 × 5 track with a white fill of the level
// (never shorter than 5) and the level as a whole percentage without the sign. A new level
// slides there with the quick spring.
class LevelMeter final : public QWidget {
    Q_OBJECT
public:
    explicit LevelMeter(double level, QWidget* parent = nullptr);

    double level() const { return level_.target(); }
    void setLevel(double level);

    static constexpr double track = 44;
    static constexpr QSize size{44 + 7 + 24, 16};

    static double fillWidth(double level) { return std::max(level * track, 5.0); }
    // Rounded to the nearest whole number, halves away from zero.
    static QString number(double level);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Animated<double> level_;
};
