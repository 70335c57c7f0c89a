#pragma once

#include <QStringList>

class QFontMetricsF;

// The keys of a section's global shortcut as its key caps read: Control, Super (the key that
// stands where the Command key does, and the one pressed here) and the section's number.
namespace ShortcutKeys {
QStringList of(int number);
// A cap's width for `key`: `least` for a sign or a digit, wider for a word, with `margin` on
// each side of it.
double capWidth(const QString& key, const QFontMetricsF& metrics, double least, double margin);
}
