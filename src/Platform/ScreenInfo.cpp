#include "Platform/ScreenInfo.h"

#include <QScreen>

std::optional<ScreenDisplay> ScreenInfo::display(quint32 id) const
{
    for (const ScreenDisplay& display : displays())
        if (display.id == id)
            return display;
    return std::nullopt;
}

quint32 ScreenInfo::displayID(const QScreen* screen)
{
    if (!screen || screen->name().isEmpty())
        return 0;
    // FNV-1a over the connector name: the same number for the same connector on every rebuild.
    quint32 hash = 2166136261u;
    for (const char byte : screen->name().toUtf8()) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return hash == 0 ? 1 : hash;
}

QString ScreenInfo::displayName(const QScreen* screen)
{
    if (!screen)
        return {};
    const QString model = screen->model().trimmed();
    return model.isEmpty() ? screen->name() : model;
}


bool ScreenInfo::builtInConnector(const QString& connector)
{
    for (const char* prefix : {"eDP", "LVDS", "DSI"})
        if (connector.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    return false;
}
