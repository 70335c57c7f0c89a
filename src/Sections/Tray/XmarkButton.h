#pragma once

#include "Kit/PressedLook.h"

#include <QAbstractButton>

#include <functional>

// A close mark on a faint disc: the "xmark" symbol, heavy, white at 0.75, over a circle of
// white at 0.12 that fills the square and is the hit shape. A disabled one dims to half.
class XmarkButton final : public QAbstractButton {
    Q_OBJECT
public:
    XmarkButton(double side, double symbolSize, std::function<void()> action, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    double symbolSize_;
    PressedLook dip_{this};
};
