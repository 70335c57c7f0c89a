#pragma once

#include "Kit/Glyph.h"

#include <QColor>
#include <QWidget>

class QPainter;

// Shows one glyph in a size × size square: prev, next, pause and play filled (non-zero winding),
// every other glyph stroked 1.7 grid units wide with round caps and joins.
class Sign : public QWidget {
    Q_OBJECT
public:
    Sign(Glyph glyph, double size, QWidget* parent = nullptr);

    Glyph glyph() const { return glyph_; }
    void setGlyph(Glyph glyph);
    double size() const { return size_; }
    // The foreground: a colour with its opacity.
    QColor color() const { return color_; }
    void setColor(const QColor& color);

    QSize sizeHint() const override;

    // Draws `glyph` in a square of side `size` centred in `frame`; views that paint themselves use
    // this directly.
    static void paint(QPainter& painter, Glyph glyph, double size, const QRectF& frame, const QColor& color);
    static double strokeWidth(double size) { return size * 1.7 / 24; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph glyph_;
    double size_;
    QColor color_ = Qt::white;
};
