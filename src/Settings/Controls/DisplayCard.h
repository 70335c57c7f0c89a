#pragma once

#include "Platform/ScreenInfo.h"

#include <QAbstractButton>

// One screen on the displays page: a miniature with its notch or marker, its name, kind and
// size, ringed in the accent colour while it shows an island. A click turns that island on or off.
class DisplayCard final : public QAbstractButton {
    Q_OBJECT
public:
    DisplayCard(const ScreenDisplay& display, bool on, QWidget* parent = nullptr);

    bool on() const { return on_; }
    // "Built-in · No notch"
    static QString kind(const ScreenDisplay& display);
    // "1920 × 1080", the frame's size in whole points.
    static QString size(const ScreenDisplay& display);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScreenDisplay display_;
    bool on_;
};
