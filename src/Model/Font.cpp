/*
 * Builds fonts of a given pixel size and weight, using the named family if it is installed and the
 * system font otherwise.
 */
#include "Model/Font.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace {

double logicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

}

bool Font::hasFace()
{
    static const bool present = QFontDatabase::families().contains(QLatin1String(family))
        && QFontDatabase::styles(QLatin1String(family)).contains(QStringLiteral("Regular"));
    return present;
}

QFont::Weight Font::faceWeight(QFont::Weight weight)
{
    // Tested from heaviest down, so Black gives Bold and Light falls through to Normal.
    if (weight >= QFont::Bold)
        return QFont::Bold;
    if (weight >= QFont::DemiBold)
        return QFont::DemiBold;
    if (weight >= QFont::Medium)
        return QFont::Medium;
    return QFont::Normal;
}

QFont Font::inter(double size, QFont::Weight weight)
{
    QFont font = hasFace() ? QFont(QLatin1String(family)) : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setWeight(hasFace() ? faceWeight(weight) : weight);
    // At 96 dpi, 12.5 pixels become 9.375 points.
    font.setPointSizeF(size * 72.0 / logicalDpi());
    return font;
}
