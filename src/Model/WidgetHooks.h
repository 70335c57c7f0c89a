#pragma once

#include "Model/Choices.h"

#include <functional>

// What switching a Home widget off does besides taking it off the row, for widgets whose state
// lives in a service (the focus timer starts over). The services sit above the settings model,
// so the composition root sets these; the settings run them.
namespace WidgetHooks {

void setOnRemoval(Widget widget, std::function<void()> hook);
// Runs the hook set for `widget`, if any.
void removed(Widget widget);

} // namespace WidgetHooks
