#pragma once

#include "Motion/Animated.h"

#include <QPushButton>

// Every button of the settings window: its label on a capsule plate, 28 high, faint by default
// and accent-filled when prominent. It lightens under the pointer, shrinks to 96 % while pressed
// and is drawn at 40 % when disabled.
class PlateButton final : public QPushButton {
    Q_OBJECT
public:
    explicit PlateButton(const QString& text, bool prominent = false, QWidget* parent = nullptr);

    bool prominent() const { return prominent_; }
    double scale() const { return 1 - 0.04 * press_.value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool prominent_;
    Animated<double> hover_{this, 0.0};
    Animated<double> press_{this, 0.0};
};
