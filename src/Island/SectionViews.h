#pragma once

#include "Model/Choices.h"

#include <functional>
#include <optional>

class NotchState;
class QWidget;

// Where the open island gets the view of a section: the composition root installs a maker, so
// the island never includes a section. The pane is none while files are dragged over the
// island (the drop places show then).
namespace SectionViews {

using Maker = std::function<QWidget*(std::optional<Pane> pane, NotchState& state, QWidget* parent)>;

void install(Maker maker);
// The installed maker's view; nullptr when none is installed or it has no view for `pane`.
QWidget* make(std::optional<Pane> pane, NotchState& state, QWidget* parent);

} // namespace SectionViews
