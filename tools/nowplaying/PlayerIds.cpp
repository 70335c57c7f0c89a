#include "PlayerIds.h"

#include "Platform/AppIds.h"

// The program reads these identifiers back through the same table.
QString PlayerIds::bundleIdentifier(const QString& desktopEntry, const QString& busName)
{
    return AppIds::fromPlayer(desktopEntry, busName);
}
