/*
 * Keeps a snapshot of Qt's screens and replaces it whole after a change. The signals of the
 * application and of each screen lead to changeSoon(), which schedules one read() followed by
 * changed(), so listeners find the new list in place.
 */
#include "Platform/Linux/QtScreenInfo.h"

#include <QGuiApplication>
#include <QScreen>

QtScreenInfo::QtScreenInfo(QObject* parent) : ScreenInfo(parent)
{
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        // Geometry signals come from the screen itself, so a later arrival needs its own
        // connections.
        watch(screen);
        changeSoon();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &QtScreenInfo::changeSoon);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &QtScreenInfo::changeSoon);
    // Fills the list at once, without changed(), so displays() is usable straight after
    // construction.
    read();
}

void QtScreenInfo::read()
{
    QList<ScreenDisplay> list;
    for (QScreen* screen : QGuiApplication::screens()) {
        ScreenDisplay display;
        display.id = displayID(screen);
        display.name = displayName(screen);
        display.builtIn = builtInConnector(screen->name());
        display.frame = screen->geometry();
        display.available = screen->availableGeometry();
        display.screen = screen;
        list.append(display);
    }
    list_ = list;
}

void QtScreenInfo::watch(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &QtScreenInfo::changeSoon);
    connect(screen, &QScreen::availableGeometryChanged, this, &QtScreenInfo::changeSoon);
}

void QtScreenInfo::changeSoon()
{
    // Three signals before the scheduled call runs still give one read and one changed().
    if (!pending_.pending())
        pending_ = Scheduler::shared().after(0, [this] {
            read();
            Q_EMIT changed();
        });
}

ScreenInfo& ScreenInfo::system()
{
    static auto* system = new QtScreenInfo;
    return *system;
}
