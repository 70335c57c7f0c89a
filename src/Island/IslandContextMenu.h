#pragma once

class NotchState;
class QMenu;
class QWidget;

// The island's context menu: edit the Home widgets, open the settings (closing the island
// first), quit. Built afresh each time, so its texts follow the current language.
namespace IslandContextMenu {

QMenu* menu(NotchState& state, QWidget* parent);

} // namespace IslandContextMenu
