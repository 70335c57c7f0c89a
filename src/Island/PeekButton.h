#pragma once

#include "Kit/IslandButton.h"

#include <functional>

// The play/pause button that shows right of the notch while the pointer peeks there: the pause
// symbol while playing, else play, growing to 128 % under the pointer. The whole 24 × 22 frame
// answers the pointer.
class PeekButton final : public IslandButton {
    Q_OBJECT
public:
    PeekButton(bool playing, std::function<void()> action, QWidget* parent = nullptr);

    bool playing() const { return playing_; }
    void setPlaying(bool playing);
    QSizeF frameSize() const override { return size; }
    // The symbol's scale for a hover share.
    static double scale(double hover) { return 1 + 0.28 * hover; }

    static constexpr QSizeF size{24, 22};

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void paintEvent(QPaintEvent* event) override;

private:
    bool playing_;
};
