#pragma once

#include <QImage>
#include <QPoint>

#include <vector>

// Drawing a soft picture (a blur) longer than it was made, at whole device pixels: the picture
// is made once for a shape whose straight middle is squeezed, and drawn in pieces whose middle
// column or row is repeated. The middle is kept `tile` pixels long in the picture, so that a
// stretch is drawn as unscaled copies of it.
namespace Stretch {

constexpr int tile = 64;

// A run of picture pixels drawn unscaled from `from` to `to`, `length` long along one axis;
// `middle` when it is part of the stretch.
struct Piece {
    int from;
    int length;
    int to;
    bool middle = false;
};

// How the picture, `size` pixels long as made with the middle at `split` (none when negative)
// and kept `tile` long, covers its drawn length once stretched by `by` pixels.
std::vector<Piece> pieces(int size, int split, int by);

// `made` with its column `split.x()` and row `split.y()` (none when negative) repeated `tile`
// times, as pieces() reads it.
QImage spread(const QImage& made, QPoint split);

} // namespace Stretch
