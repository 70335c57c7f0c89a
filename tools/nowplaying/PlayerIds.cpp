#include "PlayerIds.h"

#include <QHash>

namespace {

// Desktop entry ids (distribution packages and Flatpak), lower-cased, of players that the
// program's tables know under another identifier.
const QHash<QString, QString>& knownPlayers()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("spotify"), QStringLiteral("com.spotify.client")},
        {QStringLiteral("com.spotify.client"), QStringLiteral("com.spotify.client")},
        {QStringLiteral("vlc"), QStringLiteral("org.videolan.vlc")},
        {QStringLiteral("org.videolan.vlc"), QStringLiteral("org.videolan.vlc")},
        {QStringLiteral("mpv"), QStringLiteral("io.mpv")},
        {QStringLiteral("io.mpv.mpv"), QStringLiteral("io.mpv")},
        {QStringLiteral("firefox"), QStringLiteral("org.mozilla.firefox")},
        {QStringLiteral("firefox-esr"), QStringLiteral("org.mozilla.firefox")},
        {QStringLiteral("org.mozilla.firefox"), QStringLiteral("org.mozilla.firefox")},
        {QStringLiteral("google-chrome"), QStringLiteral("com.google.Chrome")},
        {QStringLiteral("com.google.chrome"), QStringLiteral("com.google.Chrome")},
        {QStringLiteral("brave-browser"), QStringLiteral("com.brave.Browser")},
        {QStringLiteral("com.brave.browser"), QStringLiteral("com.brave.Browser")},
        {QStringLiteral("microsoft-edge"), QStringLiteral("com.microsoft.edgemac")},
        {QStringLiteral("com.microsoft.edge"), QStringLiteral("com.microsoft.edgemac")},
        {QStringLiteral("opera"), QStringLiteral("com.operasoftware.Opera")},
        {QStringLiteral("com.opera.opera"), QStringLiteral("com.operasoftware.Opera")},
        {QStringLiteral("yandex-browser"), QStringLiteral("ru.yandex.desktop.yandex-browser")},
        {QStringLiteral("discord"), QStringLiteral("com.hnc.Discord")},
        {QStringLiteral("com.discordapp.discord"), QStringLiteral("com.hnc.Discord")},
        {QStringLiteral("tidal-hifi"), QStringLiteral("com.tidal.desktop")},
        {QStringLiteral("com.mastermindzh.tidal-hifi"), QStringLiteral("com.tidal.desktop")},
    };
    return table;
}

QString entryFromBusName(const QString& busName)
{
    static const QString prefix = QStringLiteral("org.mpris.MediaPlayer2.");
    if (!busName.startsWith(prefix))
        return {};
    QString entry = busName.mid(prefix.size());
    // Browsers and other many-instance players add ".instance<pid>" or ".instance_<n>_<m>".
    const qsizetype instance = entry.indexOf(QStringLiteral(".instance"));
    if (instance >= 0)
        entry.truncate(instance);
    return entry;
}

} // namespace

QString PlayerIds::bundleIdentifier(const QString& desktopEntry, const QString& busName)
{
    QString entry = desktopEntry.isEmpty() ? entryFromBusName(busName) : desktopEntry;
    if (entry.endsWith(QStringLiteral(".desktop")))
        entry.chop(int(qstrlen(".desktop")));
    return knownPlayers().value(entry.toLower(), entry);
}
