#pragma once

#include "Model/Choices.h"

#include <optional>

class NotchState;
class QWidget;

// The views of the sections and the drop places, made for the open island (installed into
// SectionViews at start-up).
namespace SectionMaker {

QWidget* make(std::optional<Pane> pane, NotchState& state, QWidget* parent);

} // namespace SectionMaker
