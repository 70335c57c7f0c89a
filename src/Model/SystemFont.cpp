/*
 * Takes the desktop's general or fixed-width font from Qt and sizes both through one helper.
 */
#include "Model/SystemFont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace {

QFont sized(QFont font, double size, QFont::Weight weight)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // A point is 1/72 inch: at 96 dpi, 12.5 pixels become 9.375 points, a fraction that
    // setPixelSize, which takes an int, could not keep.
    font.setPointSizeF(size * 72.0 / dpi);
    font.setWeight(weight);
    return font;
}

} // namespace

namespace SystemFont {

QFont of(double size, QFont::Weight weight)
{
    return sized(QFontDatabase::systemFont(QFontDatabase::GeneralFont), size, weight);
}

QFont monospaced(double size, QFont::Weight weight)
{
    return sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), size, weight);
}

} // namespace SystemFont
