#pragma once

#include "Kit/Glyph.h"
#include "Kit/PressedLook.h"
#include "Motion/Animated.h"

#include <QAbstractButton>

// The Music section's square button that opens the sound panel: the current output's glyph on
// a rounded square, black on near-white while the panel is open.
class SoundButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit SoundButton(QWidget* parent = nullptr);

    void setGlyph(Glyph glyph);
    Glyph glyph() const { return glyph_; }
    void setActive(bool active);
    bool active() const { return active_; }

    static constexpr QSize frame{34, 30};

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Glyph glyph_ = Glyph::speaker;
    bool active_ = false;
    bool hover_ = false;
    Animated<double> hoverShare_{this, 0.0};
    Animated<double> activeShare_{this, 0.0};
    PressedLook dip_{this};
};
