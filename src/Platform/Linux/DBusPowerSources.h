#pragma once

#include "Platform/PowerSources.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include <functional>

// Power sources from UPower on `bus`, or from the kernel's power-supply folder when UPower does
// not answer; power saving is power-profiles-daemon's "power-saver" profile. Both are read at
// the start and again on UPower's and the profiles daemon's signals, by calls that do not wait
// for the daemons: what they answer is kept, and its change announced, when it comes. The
// kernel folder is read once, when the bus is followed.
class DBusPowerSources final : public PowerSources {
    Q_OBJECT
public:
    // Knows no sources until it follows a bus.
    explicit DBusPowerSources(QString powerSupplyFolder, QObject* parent = nullptr);
    // Follows `bus` from the start.
    DBusPowerSources(const QDBusConnection& bus, QString powerSupplyFolder, QObject* parent = nullptr);

    // Reads the sources from `bus`, or from the kernel's folder when `bus` is not connected, and
    // follows their changes; once.
    void follow(const QDBusConnection& bus);

    // None until the first answer.
    std::optional<QList<PowerSource>> sources() const override { return sources_; }
    bool lowPowerMode() const override { return lowPower_; }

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
    struct Gathering;

    // Calls `method` and hands its answer to `answered`: null when it failed or came too late.
    void ask(const QString& service, const QString& path, const QString& interface, const QString& method,
             const QVariantList& arguments, const std::function<void(const QDBusMessage*)>& answered);
    void readSources();
    void finishReading(std::optional<QList<PowerSource>> list);
    void readProfile();

    QDBusConnection bus_;
    QString powerSupplyFolder_;
    std::optional<QList<PowerSource>> sources_;
    bool lowPower_ = false;
    // A reading of the sources is under way; a change meanwhile reads again once it is done.
    bool reading_ = false;
    bool readAgain_ = false;
};
