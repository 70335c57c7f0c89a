/*
 * Derives the window's colours from one question, whether the application palette's window colour
 * is darker than half lightness, and computes them anew on each call so they follow a palette
 * change.
 */
#include "Settings/Window/SettingsPalette.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

QColor grey(double white) { return QColor::fromRgbF(float(white), float(white), float(white)); }

} // namespace

namespace SettingsPalette {

bool dark() { return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5; }

QColor accent(bool dark) { return grey(dark ? 0.46 : 0.07); }
QColor card(bool dark) { return grey(dark ? 0.17 : 1.0); }
QColor ground(bool dark) { return grey(dark ? 0.11 : 0.96); }

// Text levels differ in opacity, not in hue, so they blend with whatever ground lies beneath.
QColor primary(double opacity)
{
    QColor color = dark() ? Qt::white : Qt::black;
    color.setAlphaF(float(opacity));
    return color;
}

QColor secondary() { return primary(dark() ? 0.55 : 0.5); }
QColor tertiary() { return primary(dark() ? 0.25 : 0.26); }

} // namespace SettingsPalette
