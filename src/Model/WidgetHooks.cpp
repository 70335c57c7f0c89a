/*
 * Keeps one hook per widget in a shared table; setting another replaces it.
 */
#include "Model/WidgetHooks.h"

#include <map>

namespace {

std::map<Widget, std::function<void()>>& hooks()
{
    static std::map<Widget, std::function<void()>> table;
    return table;
}

} // namespace

void WidgetHooks::setOnRemoval(Widget widget, std::function<void()> hook) { hooks()[widget] = std::move(hook); }

void WidgetHooks::removed(Widget widget)
{
    // An empty function counts as no hook, as calling it would throw.
    if (const auto hook = hooks().find(widget); hook != hooks().end() && hook->second)
        hook->second();
}
