#pragma once

#include "Kit/HoverButton.h"

// The round play/pause button: the pause glyph while playing, else play, at half the button's
// diameter, on a white disc at 20 % (30 % while hovered). Hovering grows the whole button to
// 106 %, and pressing dips it on top of that. The circle is the hit shape.
//
// The widget is a little larger than `size` so the hover growth is not cut off; the button's
// circle is centred in it, so place the widget by its centre.
class RoundPlay final : public HoverButton {
    Q_OBJECT
public:
    RoundPlay(bool playing, double size, std::function<void()> action, QWidget* parent = nullptr);

    bool playing() const { return playing_; }
    void setPlaying(bool playing);
    double diameter() const { return size_; }

    static constexpr double hoverScale = 1.06;
    // Side of the widget for a button of diameter `size`.
    static int widgetSide(double size);

    QSize sizeHint() const override;

protected:
    double hitDiameter() const override { return size_; }
    void paintEvent(QPaintEvent* event) override;

private:
    bool playing_;
    double size_;
};
