#pragma once

#include "Platform/Installable.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <optional>

class QScreen;

// One screen as the islands see it, in global logical coordinates (origin top left, y down).
struct ScreenDisplay {
    quint32 id = 0;
    // What the hidden-screens setting names the screen by.
    QString name;
    // Part of the computer (a laptop's panel) rather than plugged in.
    bool builtIn = false;
    QRectF frame;
    // The frame less the desktop's panels.
    QRectF available;
    // The height of a camera notch and the widths of the menu-bar areas left and right of it;
    // a screen without a notch has no areas.
    double safeTop = 0;
    std::optional<double> leftArea;
    std::optional<double> rightArea;
    QPointer<QScreen> screen;
};

// The attached screens, in the system's order. A burst of changes (a display plugged in changes
// its geometry, its panels and the screen list at once) is announced once.
class ScreenInfo : public QObject, public Installable<ScreenInfo> {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QList<ScreenDisplay> displays() const = 0;
    // The first screen with `id`; nullopt when it is gone.
    std::optional<ScreenDisplay> display(quint32 id) const;

    // A screen's number: a checksum of its connector name and of which X screen it is on (the
    // `desktop`, from 0), 0 when it has no name.
    static quint32 displayID(const QScreen* screen);
    static quint32 displayID(const QString& connector, int desktop);
    // The name a person knows the screen by: its model, else its connector.
    static QString displayName(const QScreen* screen);
    // Whether a connector is a built-in panel's (eDP, LVDS, DSI).
    static bool builtInConnector(const QString& connector);

Q_SIGNALS:
    void changed();

private:
    friend class Installable<ScreenInfo>;
    static ScreenInfo& system();
};
