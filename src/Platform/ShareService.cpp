/*
 * Turns a device listing into id and name pairs, splitting each line at its first space.
 */
#include "Platform/ShareService.h"

QList<ShareService::Device> ShareService::parseDevices(const QByteArray& listing)
{
    QList<Device> devices;
    for (const QByteArray& raw : listing.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        if (space <= 0)
            continue;
        // Later spaces stay in the name: "a1 My Phone" gives a1 and "My Phone".
        const QString name = line.mid(space + 1).trimmed();
        if (!name.isEmpty())
            devices.append({line.left(space), name});
    }
    return devices;
}
