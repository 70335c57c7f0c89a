/*
 * Supplies the terminal's fixed colours: one shared theme, built at the first call and reused, and
 * a sixteen-colour table returned by value at each call. The theme holds QColor values and the
 * table raw 16-bit channels, so each has its own helper.
 */
#include "Services/TermTheme.h"

namespace {

QColor grey(double value) { return QColor::fromRgbF(float(value), float(value), float(value)); }

TermTheme::PaletteColor entry(double red, double green, double blue)
{
    // Fractions must stay within 0 to 1 to fit 16 bits; 0.36 gives 23592.6, stored as 23592.
    const auto channel = [](double fraction) { return std::uint16_t(fraction * 65535); };
    return {channel(red), channel(green), channel(blue)};
}

} // namespace

const TermTheme& TermTheme::current()
{
    static const TermTheme theme{grey(0.055), grey(0.93), QColor::fromRgbF(0.3f, 0.55f, 1.0f)};
    return theme;
}

std::array<TermTheme::PaletteColor, 16> TermTheme::palette()
{
    return {
        entry(0.36, 0.36, 0.36),
        entry(0.94, 0.33, 0.31),
        entry(0.36, 0.8, 0.42),
        entry(0.95, 0.77, 0.3),
        entry(0.35, 0.6, 1.0),
        entry(0.8, 0.47, 0.95),
        entry(0.3, 0.8, 0.85),
        entry(0.82, 0.82, 0.82),
        entry(0.58, 0.58, 0.58),
        entry(1.0, 0.47, 0.44),
        entry(0.5, 0.92, 0.55),
        entry(1.0, 0.87, 0.45),
        entry(0.52, 0.72, 1.0),
        entry(0.9, 0.62, 1.0),
        entry(0.48, 0.92, 0.95),
        entry(1.0, 1.0, 1.0),
    };
}
