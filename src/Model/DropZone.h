#pragma once

// The drop places of the open island, in the order they are laid out.
enum class DropZone { tray, airDrop, convert };
