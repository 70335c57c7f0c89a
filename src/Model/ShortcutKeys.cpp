/*
 * Lists a shortcut's key texts and works out how wide a cap must be.
 */
#include "Model/ShortcutKeys.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace ShortcutKeys {

QStringList of(int number) { return {QStringLiteral("⌃"), QStringLiteral("Super"), QString::number(number)}; }

double capWidth(const QString& key, const QFontMetricsF& metrics, double least, double margin)
{
    // A text 30.2 wide with a margin of 4 gives 31 + 8 = 39, unless `least` is more.
    return std::max(least, std::ceil(metrics.horizontalAdvance(key)) + 2 * margin);
}

} // namespace ShortcutKeys
