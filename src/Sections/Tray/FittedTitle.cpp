/*
 * Picks a title's font size from its measured width, then cuts what still does not fit.
 */
#include "Sections/Tray/FittedTitle.h"

#include "Model/Font.h"

#include <QFontMetricsF>

#include <algorithm>

FittedTitle FittedTitle::of(const QString& title, double room)
{
    // 150 wide in 120 gives 0.8, size 10; 240 wide gives 0.5, held at 0.7.
    const double fit = room / QFontMetricsF(Font::inter(12.5, QFont::DemiBold)).horizontalAdvance(title);
    const QFont font = Font::inter(12.5 * std::clamp(fit, 0.7, 1.0), QFont::DemiBold);
    return {font, QFontMetricsF(font).elidedText(title, Qt::ElideRight, room)};
}
