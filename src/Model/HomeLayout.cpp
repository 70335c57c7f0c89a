/*
 * Adds up the Home row's width from a fixed width per widget.
 */
#include "Model/HomeLayout.h"

#include <algorithm>
#include <array>

double HomeLayout::widgetWidth(Widget widget)
{
    // Indexed by the Widget case, in its declared order.
    static constexpr std::array<double, 13> widths{252, 176, 236, 224, 150, 216, 204, 232, 204, 184, 214, 178, 214};
    return widths[std::size_t(widget)];
}

double HomeLayout::width(const QList<Widget>& widgets)
{
    double sum = 0;
    for (const Widget widget : widgets)
        sum += widgetWidth(widget);
    // Player, pulse and week give 252 + 176 + 236 = 664, plus two gaps of 41, so 746.
    if (!widgets.isEmpty())
        sum += gap * double(widgets.size() - 1);
    return std::max(sum, 300.0);
}
