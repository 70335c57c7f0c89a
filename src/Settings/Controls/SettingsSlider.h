#pragma once

#include <QSlider>

// A horizontal slider over a range of real values: a thin track filled with the accent colour
// up to a round white knob. A step of 0 makes it continuous; otherwise values snap to the steps.
// It reports every value while dragged. A wheel turned over it scrolls the page instead: a slider
// passing under the pointer must not change a setting.
class SettingsSlider final : public QSlider {
    Q_OBJECT
public:
    SettingsSlider(double low, double high, double step, int width, QWidget* parent = nullptr);

    double realValue() const;
    // Shows `value` (clamped to the range) without reporting it.
    void setRealValue(double value);

Q_SIGNALS:
    void moved(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    double low_;
    double high_;
    double step_;
};
