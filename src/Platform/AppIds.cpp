#include "Platform/AppIds.h"

namespace {

const QString busPrefix = QStringLiteral("org.mpris.MediaPlayer2.");

QString entryFromBusName(const QString& busName)
{
    if (!busName.startsWith(busPrefix))
        return {};
    QString entry = busName.mid(busPrefix.size());
    // Browsers and other many-instance players add ".instance<pid>" or ".instance_<n>_<m>".
    const qsizetype instance = entry.indexOf(QStringLiteral(".instance"));
    if (instance >= 0)
        entry.truncate(instance);
    return entry;
}

} // namespace

const QList<AppIds::App>& AppIds::table()
{
    static const QList<App> apps{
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
    };
    return apps;
}

QString AppIds::fromDesktopEntry(const QString& entry)
{
    QString id = entry;
    if (id.endsWith(QStringLiteral(".desktop")))
        id.chop(int(qstrlen(".desktop")));
    for (const App& app : table())
        for (const QString& known : app.desktopEntries)
            if (known.compare(id, Qt::CaseInsensitive) == 0)
                return app.id;
    return id;
}

QString AppIds::fromPlayer(const QString& desktopEntry, const QString& busName)
{
    return fromDesktopEntry(desktopEntry.isEmpty() ? entryFromBusName(busName) : desktopEntry);
}

QStringList AppIds::desktopEntries(const QString& id)
{
    for (const App& app : table())
        if (app.id == id)
            return app.desktopEntries;
    return {id};
}

QString AppIds::busName(const QString& id)
{
    for (const App& app : table())
        if (app.id == id)
            return busPrefix + (app.mpris.isEmpty() ? app.desktopEntries.first() : app.mpris);
    return busPrefix + id;
}
