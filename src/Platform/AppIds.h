#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Applications that the program's tables name by an identifier of their own (the players, the
// browsers), with the desktop entries and the MPRIS name they have on Linux. The now-playing
// adapter reports players through this table, and the program reads them back through it, so
// the two never disagree.
namespace AppIds {

struct App {
    QString id;
    // Distribution and Flatpak desktop-entry ids, the usual one first.
    QStringList desktopEntries;
    // The MPRIS bus name after "org.mpris.MediaPlayer2."; empty when the player has none of its own.
    QString mpris;
};

const QList<App>& table();

// The identifier of the application whose desktop entry is `entry` (case ignored, ".desktop"
// allowed); the entry itself for an application the table does not know.
QString fromDesktopEntry(const QString& entry);
// The identifier of an MPRIS player: from its "DesktopEntry" property, or when that is empty
// from its bus name ("org.mpris.MediaPlayer2.firefox.instance_1_84" stands for "firefox").
QString fromPlayer(const QString& desktopEntry, const QString& busName);
// The desktop entries that may stand for `id`: the table's, else `id` itself.
QStringList desktopEntries(const QString& id);
// The player's MPRIS bus name: the table's, else the one named after its desktop entry.
QString busName(const QString& id);

} // namespace AppIds
