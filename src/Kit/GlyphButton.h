#pragma once

#include "Kit/Glyph.h"
#include "Kit/HoverButton.h"

// An icon button: the glyph at `size` in a square `size` + 14 wide. Hovering fades in a white
// disc behind it (14 %), growing from 60 % to full size; a `dim` glyph also brightens from
// 60 % to full white. The label does not grow; pressing dips it. The circle is the hit shape.
class GlyphButton final : public HoverButton {
    Q_OBJECT
public:
    GlyphButton(Glyph glyph, double size, bool dim, std::function<void()> action, QWidget* parent = nullptr);

    Glyph glyph() const { return glyph_; }
    void setGlyph(Glyph glyph);
    bool dim() const { return dim_; }

    // The glyph's and the disc's opacity, and the disc's scale, for a hover share 0 to 1.
    struct Look {
        double glyphOpacity;
        double discOpacity;
        double discScale;
    };
    static Look look(bool dim, double hover);

    QSize sizeHint() const override;

protected:
    double hitDiameter() const override { return size_ + padding; }
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr double padding = 14;

    Glyph glyph_;
    double size_;
    bool dim_;
};
