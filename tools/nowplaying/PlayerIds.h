#pragma once

#include <QString>

// The player's identifier as the rest of the program names applications: the identifier the
// program's own tables use for players that have one there, else the desktop entry id.
namespace PlayerIds {

// `desktopEntry` is the player's "DesktopEntry" property; when it is empty the MPRIS bus name
// stands in ("org.mpris.MediaPlayer2.firefox.instance_1_84" gives "firefox").
QString bundleIdentifier(const QString& desktopEntry, const QString& busName);

} // namespace PlayerIds
