#pragma once

#include "Kit/Glyph.h"
#include "Model/Choices.h"

#include <QString>

// How each section is pictured in the menus: a glyph of the program's own set (labels and
// tabs) and a system symbol (the dots' labels).
namespace PaneIcons {

Glyph glyph(Pane pane);
QString symbol(Pane pane);

} // namespace PaneIcons
