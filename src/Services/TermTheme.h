#pragma once

#include <QColor>

#include <array>
#include <cstdint>

// The colours the one terminal is drawn with.
struct TermTheme {
    struct PaletteColor {
        std::uint16_t red;
        std::uint16_t green;
        std::uint16_t blue;
    };

    QColor background;
    QColor foreground;
    QColor caret;

    static const TermTheme& current();
    // Indexed colours 0 to 15 in ANSI order, each channel the fraction × 65535 truncated.
    static std::array<PaletteColor, 16> palette();
};
