/*
 * Gives AppTable's rows and lookups a Qt face: table() converts the rows once, on first use, the
 * two identifier lookups are passed on to AppTable, and the reverse lookups search the converted
 * list by exact id.
 */
#include "Platform/AppIds.h"

#include "Platform/AppTable.h"

namespace {

const QString busPrefix = QStringLiteral("org.mpris.MediaPlayer2.");

} // namespace

const QList<AppIds::App>& AppIds::table()
{
    static const QList<App> apps = [] {
        QList<App> all;
        for (const AppTable::Row& row : AppTable::rows()) {
            App app{QString::fromLatin1(row.id), {}, QString::fromLatin1(row.mpris)};
            // Unused slots are null and are skipped, so the list holds real names only.
            for (const char* entry : row.desktopEntries)
                if (entry)
                    app.desktopEntries << QString::fromLatin1(entry);
            all << app;
        }
        return all;
    }();
    return apps;
}

QString AppIds::fromDesktopEntry(const QString& entry)
{
    return QString::fromStdString(AppTable::fromDesktopEntry(entry.toStdString()));
}

QString AppIds::fromPlayer(const QString& desktopEntry, const QString& busName)
{
    return QString::fromStdString(AppTable::fromPlayer(desktopEntry.toStdString(), busName.toStdString()));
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
    // A row without an MPRIS name takes its first desktop entry, so such a row needs at least one.
    for (const App& app : table())
        if (app.id == id)
            return busPrefix + (app.mpris.isEmpty() ? app.desktopEntries.first() : app.mpris);
    return busPrefix + id;
}
