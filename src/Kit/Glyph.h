#pragma once

#include <QString>

#include <array>
#include <optional>
#include <span>

// The program's own 36 vector icons. Each is a drawing program on a 24 × 24 grid (origin top
// left, y down), read as a stream of instructions:
//   0 x y              begin a subpath at (x, y)
//   1 x y              line to (x, y)
//   2 x1 y1 x2 y2 x y  cubic curve to (x, y) with control points (x1, y1) and (x2, y2)
//   any other opcode   close the subpath
// The set shares one look: 1.7-unit strokes with round caps and joins; a dot is a 0.01-unit line.
enum class Glyph {
    home,
    music,
    calendar,
    tray,
    clipboard,
    spark,
    terminal,
    grid,
    gear,
    prev,
    next,
    pause,
    play,
    shuffle,
    air,
    laptop,
    headphones,
    file,
    image,
    link,
    plus,
    reset,
    swap,
    volume,
    mute,
    sliders,
    left,
    right,
    close,
    trash,
    display,
    speaker,
    search,
    list,
    minus,
    eraser,
};

namespace Glyphs {

inline constexpr int count = 36;

// Every glyph, in declaration order.
const std::array<Glyph, count>& all();

// The glyph's drawing program: shared constant data.
std::span<const double> numbers(Glyph glyph);

// The raw value: the case name, as in "home".
QString name(Glyph glyph);

// The glyph whose raw value is exactly `name`; nothing for any other string.
std::optional<Glyph> named(QStringView name);

// prev, next, pause and play are filled; every other glyph is stroked.
bool filled(Glyph glyph);

}
