#pragma once

#include <QFont>

// The typeface of nearly every text: the Inter Display faces when installed, the system font
// otherwise.
//
// Sizes are logical pixels and may be fractional (11.5, 12.5). QFont keeps pixel sizes whole, so
// the size is set as points converted with the screen's logical dpi, which keeps the fraction
// and draws at exactly `size` pixels on that screen (and on images, whose dpi is the same 96).
class Font {
public:
    static QFont inter(double size, QFont::Weight weight);

    // Whether the Inter Display regular face can be loaded; decided once per process.
    static bool hasFace();

    // The Inter Display face used for a weight: bold and heavier take Bold, semibold SemiBold,
    // medium Medium, everything lighter Regular.
    static QFont::Weight faceWeight(QFont::Weight weight);

    static constexpr const char* family = "Inter Display";
};
