#pragma once

#include <span>
#include <string>
#include <string_view>

// The rows behind AppIds, free of Qt so that the now-playing adapter's quick snapshot (which
// loads no Qt) names players exactly as the program reads them back.
namespace AppTable {

struct Row {
    const char* id;
    // Distribution and Flatpak desktop-entry ids, the usual one first; the rest are null.
    const char* desktopEntries[3];
    // The MPRIS bus name after "org.mpris.MediaPlayer2."; empty when the player has none of its own.
    const char* mpris;
};

std::span<const Row> rows();

// The identifier of the application whose desktop entry is `entry` (ASCII case ignored,
// ".desktop" allowed); the entry itself for an application the table does not know.
std::string fromDesktopEntry(std::string_view entry);
// The identifier of an MPRIS player: from its "DesktopEntry" property, or when that is empty
// from its bus name ("org.mpris.MediaPlayer2.firefox.instance_1_84" stands for "firefox").
std::string fromPlayer(std::string_view desktopEntry, std::string_view busName);
// Whether the program never shows the tracks of the player `id`: video players, the file
// manager, previews.
bool neverShown(std::string_view id);

} // namespace AppTable
