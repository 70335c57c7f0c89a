#pragma once

#include <QWidget>

class QLabel;
class SettingsSlider;

// A row's control: a slider with its value beside it, in the secondary colour, right-aligned in a
// box of its own width.
class SliderControl final : public QWidget {
    Q_OBJECT
public:
    SliderControl(double low, double high, int sliderWidth, int valueWidth, QWidget* parent = nullptr);

    SettingsSlider* slider() const { return slider_; }
    QLabel* value() const { return value_; }

private:
    SettingsSlider* slider_;
    QLabel* value_;
};
