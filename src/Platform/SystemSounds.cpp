#include "Platform/SystemSounds.h"

QString SystemSounds::eventId(const QString& name)
{
    // The two chimes of the focus timer keep two different sounds, so the ring still alternates.
    if (name == QLatin1String("Glass"))
        return QStringLiteral("alarm-clock-elapsed");
    if (name == QLatin1String("Hero"))
        return QStringLiteral("complete");
    return name;
}
