/*
 * Finds a font size at which a group of labels fits a width, and cuts a text that still does not.
 */
#include "Settings/Controls/LabelFit.h"

#include "Model/SystemFont.h"

#include <QFontMetricsF>

#include <algorithm>

namespace LabelFit {

double size(double size, QFont::Weight weight, const QStringList& texts, double width, double smallest)
{
    // From 12 down to 10 it tries 12, 11.5, 11 and 10.5; 10 is returned unmeasured, so text may
    // still need cutting by shown.
    for (; size > smallest; size -= 0.5) {
        const QFontMetricsF metrics(SystemFont::of(size, weight));
        if (std::all_of(texts.begin(), texts.end(),
                [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; }))
            return size;
    }
    return smallest;
}

QString shown(const QFont& font, const QString& text, double width)
{
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

} // namespace LabelFit
