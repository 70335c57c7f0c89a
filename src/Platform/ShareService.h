#pragma once

#include "Platform/Installable.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

// Sending files to another device of the user's. It knows the reachable devices from its last
// look, which `refresh` renews in the background; while it has seen none, sharing is
// unavailable and the views say so.
class ShareService : public QObject, public Installable<ShareService> {
    Q_OBJECT
public:
    struct Device {
        QString id;
        QString name;
        bool operator==(const Device&) const = default;
    };

    using QObject::QObject;

    // The devices of the last look, in the order the system listed them.
    virtual QList<Device> devices() const = 0;
    bool available() const { return !devices().isEmpty(); }
    // Looks for reachable devices again; changed() follows when the answer differs.
    virtual void refresh() = 0;
    // Hands each of `files` to `device`.
    virtual void send(const QString& device, const QList<QUrl>& files) = 0;

    // Devices from the lines "<id> <name>" of a device listing; a line without both is skipped.
    static QList<Device> parseDevices(const QByteArray& listing);

Q_SIGNALS:
    void changed();

private:
    friend class Installable<ShareService>;
    static ShareService& system();
};
