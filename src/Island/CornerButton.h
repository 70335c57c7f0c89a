#pragma once

#include "Kit/Glyph.h"
#include "Kit/IslandButton.h"

#include <functional>

// A round 24 × 24 icon button on the open island's corner: the glyph at 13 on a faint white
// disc that brightens under the pointer; the gear also turns by 60° while hovered.
class CornerButton final : public IslandButton {
    Q_OBJECT
public:
    CornerButton(Glyph glyph, const QString& help, std::function<void()> action, QWidget* parent = nullptr);

    Glyph glyph() const { return glyph_; }
    QSizeF frameSize() const override { return {side, side}; }

    static constexpr double side = 24;

    // The look for a hover share 0...1: the glyph's and disc's opacity and the turn in degrees.
    struct Look {
        double glyph;
        double disc;
        double turn;
    };
    static Look look(Glyph glyph, double hover);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph glyph_;
};
