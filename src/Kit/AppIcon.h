#pragma once

// The program's icon on its windows: the icon theme's "quillmere", else the picture built into
// the program.
namespace AppIcon {

// Gives the application its icon, once, when the first window that shows it is built. Looking
// it up reads the icon theme and loads Qt's image readers, some 10 ms that the islands, which
// show no icon, do not wait for at start.
void apply();

} // namespace AppIcon
