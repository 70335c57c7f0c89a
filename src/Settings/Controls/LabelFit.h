#pragma once

#include <QFont>
#include <QStringList>

// Labels of the kit that must keep to a box of their own (a segment, a card): Russian words run
// long, so a label too wide for its box is set smaller, down to a floor, and what still does not
// fit ends in an ellipsis.
namespace LabelFit {

// The size of the settings font, `size` or smaller by half-pixel steps down to `smallest`, at
// which every one of `texts` fits `width` in `weight`.
double size(double size, QFont::Weight weight, const QStringList& texts, double width, double smallest);
// `text` as it is drawn in `width` with `font`: whole, or cut with an ellipsis.
QString shown(const QFont& font, const QString& text, double width);

} // namespace LabelFit
