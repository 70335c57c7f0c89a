#include "Platform/Linux/DBusPowerSources.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>

#include <cmath>

namespace {

const QString upowerService = QStringLiteral("org.freedesktop.UPower");
const QString upowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString upowerInterface = QStringLiteral("org.freedesktop.UPower");
const QString deviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
const QString profilesService = QStringLiteral("net.hadess.PowerProfiles");
const QString profilesPath = QStringLiteral("/net/hadess/PowerProfiles");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// UPower's device type and state numbers.
constexpr uint batteryType = 2;
constexpr uint chargingState = 1;

// A blocked main thread is worse than a missing reading.
constexpr int callTimeoutMs = 1000;

std::optional<QDBusMessage> call(const QDBusConnection& bus, const QString& service, const QString& path,
                                 const QString& interface, const QString& method, const QVariantList& arguments = {})
{
    auto message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = bus.call(message, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply;
}

QVariant unwrap(const QVariant& value)
{
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

std::optional<QVariant> readProperty(const QDBusConnection& bus, const QString& service, const QString& path,
                                 const QString& interface, const QString& name)
{
    const auto reply = call(bus, service, path, propertiesInterface, "Get", {interface, name});
    if (!reply)
        return std::nullopt;
    return unwrap(reply->arguments().first());
}

QVariantMap allProperties(const QDBusConnection& bus, const QString& path)
{
    const auto reply = call(bus, upowerService, path, propertiesInterface, "GetAll", {deviceInterface});
    if (!reply)
        return {};
    const QVariant answer = reply->arguments().first();
    QVariantMap properties = answer.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(answer) : answer.toMap();
    for (auto it = properties.begin(); it != properties.end(); ++it)
        it.value() = unwrap(it.value());
    return properties;
}

QList<QDBusObjectPath> objectPaths(const QVariant& answer)
{
    if (answer.canConvert<QDBusArgument>())
        return qdbus_cast<QList<QDBusObjectPath>>(answer);
    return answer.value<QList<QDBusObjectPath>>();
}

// One line of a power-supply attribute file, empty when it cannot be read.
QString attribute(const QString& supply, const char* name)
{
    QFile file(supply + '/' + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(256)).trimmed();
}

std::optional<qint64> number(const QString& supply, const char* name)
{
    bool ok = false;
    const qint64 value = attribute(supply, name).toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Minutes until empty from what is left and what is drawn now; 0 without both.
int minutesLeft(const QString& supply)
{
    for (const auto& [left, drawn] : {std::pair{"energy_now", "power_now"}, std::pair{"charge_now", "current_now"}}) {
        const auto amount = number(supply, left);
        const auto rate = number(supply, drawn);
        if (amount && rate && *amount > 0 && *rate > 0)
            return int(std::min<qint64>(*amount * 60 / *rate, INT_MAX));
    }
    return 0;
}

} // namespace

DBusPowerSources::DBusPowerSources(const QDBusConnection& bus, QString powerSupplyFolder, QObject* parent)
    : PowerSources(parent), bus_(bus), powerSupplyFolder_(std::move(powerSupplyFolder))
{
    if (!bus_.isConnected())
        return;
    // An empty path matches every device UPower publishes as well as the daemon itself.
    bus_.connect(upowerService, QString(), propertiesInterface, "PropertiesChanged", this, SLOT(upowerChanged()));
    bus_.connect(upowerService, upowerPath, upowerInterface, "DeviceAdded", this, SLOT(upowerChanged()));
    bus_.connect(upowerService, upowerPath, upowerInterface, "DeviceRemoved", this, SLOT(upowerChanged()));
    bus_.connect(profilesService, profilesPath, propertiesInterface, "PropertiesChanged", this,
                 SLOT(profilesChanged()));
}

void DBusPowerSources::upowerChanged() { Q_EMIT sourcesChanged(); }

void DBusPowerSources::profilesChanged() { Q_EMIT lowPowerModeChanged(); }

std::optional<QList<PowerSource>> DBusPowerSources::sources() const
{
    if (const auto list = upowerSources())
        return list;
    return readPowerSupplyFolder(powerSupplyFolder_);
}

std::optional<QList<PowerSource>> DBusPowerSources::upowerSources() const
{
    if (!bus_.isConnected())
        return std::nullopt;
    const auto devices = call(bus_, upowerService, upowerPath, upowerInterface, "EnumerateDevices");
    if (!devices)
        return std::nullopt;
    const bool onBattery = readProperty(bus_, upowerService, upowerPath, upowerInterface, "OnBattery")
                               .value_or(QVariant(false))
                               .toBool();
    QList<PowerSource> list;
    for (const auto& path : objectPaths(devices->arguments().first()))
        if (const auto source = fromUPowerDevice(allProperties(bus_, path.path()), onBattery))
            list.append(*source);
    return list;
}

bool DBusPowerSources::lowPowerMode() const
{
    if (!bus_.isConnected())
        return false;
    const auto profile = readProperty(bus_, profilesService, profilesPath, profilesService, "ActiveProfile");
    return profile && profile->toString() == QStringLiteral("power-saver");
}

std::optional<PowerSource> DBusPowerSources::fromUPowerDevice(const QVariantMap& properties, bool onBattery)
{
    if (properties.value("Type").toUInt() != batteryType || !properties.value("PowerSupply").toBool()
        || !properties.value("IsPresent", true).toBool())
        return std::nullopt;
    PowerSource source;
    source.internalBattery = true;
    const double percentage = properties.value("Percentage").toDouble();
    source.currentCapacity = std::isfinite(percentage) ? int(std::lround(std::clamp(percentage, 0.0, 100.0))) : 0;
    source.maxCapacity = 100;
    source.acPower = !onBattery;
    source.isCharging = properties.value("State").toUInt() == chargingState;
    source.timeToEmpty = int(std::clamp<qint64>(properties.value("TimeToEmpty").toLongLong() / 60, 0, INT_MAX));
    return source;
}

std::optional<QList<PowerSource>> DBusPowerSources::readPowerSupplyFolder(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return std::nullopt;
    const QStringList supplies = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    bool mains = false;
    QStringList batteries;
    for (const auto& name : supplies) {
        const QString supply = dir.filePath(name);
        // "Device" scope marks a peripheral's battery (a mouse, a headset), not the machine's.
        if (attribute(supply, "scope") == QStringLiteral("Device"))
            continue;
        if (attribute(supply, "type") == QStringLiteral("Battery")) {
            if (attribute(supply, "present") != QStringLiteral("0"))
                batteries.append(supply);
        } else if (attribute(supply, "online") == QStringLiteral("1")) {
            mains = true;
        }
    }
    QList<PowerSource> list;
    for (const auto& supply : batteries) {
        PowerSource source;
        source.internalBattery = true;
        source.currentCapacity = int(std::clamp<qint64>(number(supply, "capacity").value_or(0), 0, 100));
        source.acPower = mains;
        const QString status = attribute(supply, "status");
        source.isCharging = status == QStringLiteral("Charging");
        source.timeToEmpty = status == QStringLiteral("Discharging") ? minutesLeft(supply) : 0;
        list.append(source);
    }
    return list;
}

PowerSources& PowerSources::system()
{
    static auto* system = new DBusPowerSources(QDBusConnection::systemBus(), "/sys/class/power_supply");
    return *system;
}
