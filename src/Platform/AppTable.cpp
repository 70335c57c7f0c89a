/*
 * Matches player names against one constant table. Both lookups end in fromDesktopEntry, which
 * compares desktop entries only; fromPlayer first cuts an entry out of the bus name when no
 * desktop entry is given. An unknown name comes back as its own identifier.
 */
#include "Platform/AppTable.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::string_view busPrefix = "org.mpris.MediaPlayer2.";
constexpr std::string_view desktopSuffix = ".desktop";

// Several browsers share "chromium" as their MPRIS name, so that column cannot identify a player:
// with no desktop entry, the bus name ending in "chromium.instance42" yields plain "chromium".
constexpr std::array<AppTable::Row, 11> table{{
    {"com.spotify.client", {"spotify", "com.spotify.Client"}, "spotify"},
    {"org.videolan.vlc", {"vlc", "org.videolan.VLC"}, "vlc"},
    {"io.mpv", {"mpv", "io.mpv.Mpv"}, "mpv"},
    {"org.mozilla.firefox", {"firefox", "firefox-esr", "org.mozilla.firefox"}, "firefox"},
    {"com.google.Chrome", {"google-chrome", "com.google.Chrome"}, "chromium"},
    {"com.brave.Browser", {"brave-browser", "com.brave.Browser"}, "chromium"},
    {"com.microsoft.edgemac", {"microsoft-edge", "com.microsoft.Edge"}, "chromium"},
    {"com.operasoftware.Opera", {"opera", "com.opera.Opera"}, "chromium"},
    {"ru.yandex.desktop.yandex-browser", {"yandex-browser"}, "chromium"},
    {"com.hnc.Discord", {"discord", "com.discordapp.Discord"}, ""},
    {"com.tidal.desktop", {"tidal-hifi", "com.mastermindzh.tidal-hifi"}, "tidal-hifi"},
}};

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return lower(x) == lower(y); });
}

std::string_view entryFromBusName(std::string_view busName)
{
    if (!busName.starts_with(busPrefix))
        return {};
    // Without ".instance", find gives npos and substr keeps the whole rest.
    std::string_view entry = busName.substr(busPrefix.size());
    // Browsers and other many-instance players add ".instance<pid>" or ".instance_<n>_<m>".
    return entry.substr(0, entry.find(".instance"));
}

} // namespace

std::span<const AppTable::Row> AppTable::rows() { return table; }

std::string AppTable::fromDesktopEntry(std::string_view entry)
{
    // Cut before the search, so an unknown "foo.desktop" also comes back as "foo". The suffix
    // itself must be in lower case.
    if (entry.ends_with(desktopSuffix))
        entry.remove_suffix(desktopSuffix.size());
    for (const Row& row : table)
        for (const char* known : row.desktopEntries)
            if (known && sameIgnoringCase(known, entry))
                return row.id;
    return std::string(entry);
}

std::string AppTable::fromPlayer(std::string_view desktopEntry, std::string_view busName)
{
    return fromDesktopEntry(desktopEntry.empty() ? entryFromBusName(busName) : desktopEntry);
}

bool AppTable::neverShown(std::string_view id)
{
    // Identifiers are compared exactly here, case included, so pass the table's spelling, as
    // fromPlayer returns it.
    static constexpr std::array<std::string_view, 10> videoApps{
        "com.apple.QuickTimePlayerX", "com.apple.finder", "com.apple.Preview", "com.apple.Photos", "com.apple.TV",
        "com.colliderli.iina", "org.videolan.vlc", "io.mpv", "com.apple.iMovieApp", "com.apple.FinalCut"};
    return std::ranges::find(videoApps, id) != videoApps.end() || id.starts_with("com.apple.quicklook")
        || id.starts_with("com.apple.QuickLook");
}
