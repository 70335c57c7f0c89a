#pragma once

#include "Platform/PowerSources.h"

#include <QDBusConnection>
#include <QVariantMap>

// Power sources from UPower on `bus`, or from the kernel's power-supply folder when UPower does
// not answer; power saving is power-profiles-daemon's "power-saver" profile. Changes arrive as
// UPower's and the profiles daemon's signals; the kernel folder announces nothing.
class DBusPowerSources final : public PowerSources {
    Q_OBJECT
public:
    DBusPowerSources(const QDBusConnection& bus, QString powerSupplyFolder, QObject* parent = nullptr);

    std::optional<QList<PowerSource>> sources() const override;
    bool lowPowerMode() const override;

    // A UPower device's properties as a power source; nullopt for anything but a present battery
    // that powers the machine.
    static std::optional<PowerSource> fromUPowerDevice(const QVariantMap& properties, bool onBattery);
    // The batteries that power the machine under a folder laid out like /sys/class/power_supply;
    // nullopt when the folder does not exist.
    static std::optional<QList<PowerSource>> readPowerSupplyFolder(const QString& folder);

private Q_SLOTS:
    void upowerChanged();
    void profilesChanged();

private:
    std::optional<QList<PowerSource>> upowerSources() const;

    QDBusConnection bus_;
    QString powerSupplyFolder_;
};
