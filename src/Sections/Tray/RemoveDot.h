#pragma once

#include "Kit/PressedLook.h"

#include <QAbstractButton>

#include <functional>

// The round remove mark of a tile: a black close glyph on a white disc, 16 across.
class RemoveDot final : public QAbstractButton {
    Q_OBJECT
public:
    RemoveDot(std::function<void()> action, QWidget* parent = nullptr);

    static constexpr double side = 16;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PressedLook dip_{this};
};
