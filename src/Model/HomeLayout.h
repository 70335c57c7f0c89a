#pragma once

#include "Model/Choices.h"

#include <QList>

// The arithmetic of the Home widget row. Every widget is `widgetHeight` high and has a fixed
// width; neighbours are `gap` apart (the divider's box).
namespace HomeLayout {

inline constexpr double gap = 41;
inline constexpr double widgetHeight = 112;

double widgetWidth(Widget widget);
// The row's width: the widgets' widths plus one gap between each two neighbours, at least 300.
double width(const QList<Widget>& widgets);

} // namespace HomeLayout
