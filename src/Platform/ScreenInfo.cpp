#include "Platform/ScreenInfo.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

std::optional<ScreenDisplay> ScreenInfo::display(quint32 id) const
{
    for (const ScreenDisplay& display : displays())
        if (display.id == id)
            return display;
    return std::nullopt;
}

quint32 ScreenInfo::displayID(const QScreen* screen)
{
    if (!screen)
        return 0;
    // The screens of one X screen are each other's virtual siblings, the first standing for
    // them all; the X screens come in the order of those.
    QList<QScreen*> desktops;
    for (QScreen* each : QGuiApplication::screens())
        if (const QList<QScreen*> siblings = each->virtualSiblings(); !siblings.isEmpty() && !desktops.contains(siblings.first()))
            desktops.append(siblings.first());
    const qsizetype desktop = desktops.indexOf(screen->virtualSiblings().value(0));
    return displayID(screen->name(), int(std::max<qsizetype>(desktop, 0)));
}

quint32 ScreenInfo::displayID(const QString& connector, int desktop)
{
    if (connector.isEmpty())
        return 0;
    // Each X screen names its outputs alone, so two may have one of the same name: past the
    // first, the X screen's place is part of the key.
    QByteArray key = connector.toUtf8();
    if (desktop > 0)
        key += ':' + QByteArray::number(desktop);
    // FNV-1a: the same number for the same connector on every rebuild.
    quint32 hash = 2166136261u;
    for (const char byte : key) {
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
