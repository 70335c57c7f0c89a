#include "Platform/SystemSounds.h"

QString SystemSounds::eventId(const QString& name)
{
    // The two chimes of the focus timer keep two different sounds, so the ring still alternates,
    // and short ones that end before the next chime: the theme's alarm sound lasts seconds, and
    // chimes a beat apart would sound over each other.
    if (name == QLatin1String("Glass"))
        return QStringLiteral("bell");
    if (name == QLatin1String("Hero"))
        return QStringLiteral("complete");
    return name;
}
