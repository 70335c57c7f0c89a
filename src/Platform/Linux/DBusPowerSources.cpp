/*
 * Reports the machine's batteries, whether it runs on mains, and whether the power-saver profile
 * is active. Once given a connected bus, it subscribes to change signals and reads everything anew
 * on each, through asynchronous calls that gather in one shared object until the last answer is
 * in. The kernel's power-supply folder is read instead when the bus is not connected or the device
 * list fails. Readings of the sources do not overlap: a change that comes during one is remembered
 * and starts another afterwards.
 */
#include "Platform/Linux/DBusPowerSources.h"

#include "Platform/SystemBus.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QFile>

#include <cmath>
#include <memory>
#include <utility>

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

// A reading that takes longer is given up; the kernel's folder stands in when the device list
// does not come.
constexpr int callTimeoutMs = 1000;

// Property values can arrive wrapped in a D-Bus variant; a value that is not wrapped passes
// through unchanged.
QVariant unwrap(const QVariant& value)
{
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

// The answer to GetAll, with its values unwrapped.
QVariantMap propertiesOf(const QDBusMessage& reply)
{
    // The reply must have an argument: ask() hands on null in place of an empty reply, so callers
    // check for null first.
    const QVariant answer = reply.arguments().first();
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

// None for a missing file or text that is no number, which keeps a failed read apart from a real
// 0.
std::optional<qint64> number(const QString& supply, const char* name)
{
    bool ok = false;
    const qint64 value = attribute(supply, name).toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Minutes until empty from what is left and what is drawn now; 0 without both.
int minutesLeft(const QString& supply)
{
    // The units cancel within a pair, so either gives hours, times 60 for minutes: 30000000 left
    // at 10000000 drawn is 180. The second pair is tried when the first is incomplete or not
    // positive, which also rules out dividing by zero.
    for (const auto& [left, drawn] : {std::pair{"energy_now", "power_now"}, std::pair{"charge_now", "current_now"}}) {
        const auto amount = number(supply, left);
        const auto rate = number(supply, drawn);
        if (amount && rate && *amount > 0 && *rate > 0)
            return int(std::min<qint64>(*amount * 60 / *rate, INT_MAX));
    }
    return 0;
}

} // namespace

// One reading of UPower's devices: the properties of each, in the daemon's order, and whether the
// machine runs on battery, gathered as their answers come.
struct DBusPowerSources::Gathering {
    QList<QVariantMap> devices;
    bool onBattery = false;
    // Answers still to come; the reading ends when it reaches 0.
    int waiting = 0;
};

// The empty name gives a connection that is not connected, which holds the place until follow()
// brings a real one.
DBusPowerSources::DBusPowerSources(QString powerSupplyFolder, QObject* parent)
    : PowerSources(parent), bus_(QString()), powerSupplyFolder_(std::move(powerSupplyFolder))
{
}

DBusPowerSources::DBusPowerSources(const QDBusConnection& bus, QString powerSupplyFolder, QObject* parent)
    : DBusPowerSources(std::move(powerSupplyFolder), parent)
{
    follow(bus);
}

void DBusPowerSources::follow(const QDBusConnection& bus)
{
    bus_ = bus;
    // Without a bus no signal will come, so the folder is read this once and the result announced.
    if (!bus_.isConnected()) {
        sources_ = readPowerSupplyFolder(powerSupplyFolder_);
        Q_EMIT sourcesChanged();
        return;
    }
    // An empty path matches every device UPower publishes as well as the daemon itself.
    bus_.connect(upowerService, QString(), propertiesInterface, "PropertiesChanged", this, SLOT(upowerChanged()));
    bus_.connect(upowerService, upowerPath, upowerInterface, "DeviceAdded", this, SLOT(upowerChanged()));
    bus_.connect(upowerService, upowerPath, upowerInterface, "DeviceRemoved", this, SLOT(upowerChanged()));
    bus_.connect(profilesService, profilesPath, propertiesInterface, "PropertiesChanged", this,
                 SLOT(profilesChanged()));
    // Read after subscribing, so a change between the two steps is not missed.
    readSources();
    readProfile();
}

void DBusPowerSources::upowerChanged() { readSources(); }

void DBusPowerSources::profilesChanged() { readProfile(); }

// Calls without blocking. `answered` gets null on an error, a timeout or a reply without
// arguments; the message it gets otherwise lives only for the duration of that call.
void DBusPowerSources::ask(const QString& service, const QString& path, const QString& interface, const QString& method,
                           const QVariantList& arguments, const std::function<void(const QDBusMessage*)>& answered)
{
    auto message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // Owned by this object, which is also the connection's context: once it is destroyed, no
    // answer reaches the callbacks that captured it.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, answered] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        const bool good = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
        answered(good ? &reply : nullptr);
    });
}

void DBusPowerSources::readSources()
{
    // However many signals come during a reading, they add up to one more reading after it.
    if (reading_) {
        readAgain_ = true;
        return;
    }
    reading_ = true;
    ask(upowerService, upowerPath, upowerInterface, "EnumerateDevices", {}, [this](const QDBusMessage* devices) {
        if (!devices) {
            finishReading(readPowerSupplyFolder(powerSupplyFolder_));
            return;
        }
        const QList<QDBusObjectPath> paths = objectPaths(devices->arguments().first());
        auto gathering = std::make_shared<Gathering>();
        gathering->devices.resize(paths.size());
        // One more than the devices, for the OnBattery answer: two devices make 3. With no devices
        // it is 1, so the reading still ends. It is set before the calls go out, as each answer
        // counts it down.
        gathering->waiting = int(paths.size()) + 1;
        const auto one = [this, gathering] {
            if (--gathering->waiting > 0)
                return;
            QList<PowerSource> list;
            for (const QVariantMap& device : gathering->devices)
                if (const auto source = fromUPowerDevice(device, gathering->onBattery))
                    list.append(*source);
            finishReading(list);
        };
        ask(upowerService, upowerPath, propertiesInterface, "Get", {upowerInterface, QStringLiteral("OnBattery")},
            [gathering, one](const QDBusMessage* reply) {
                // A failed answer counts as running on mains.
                gathering->onBattery = reply && unwrap(reply->arguments().first()).toBool();
                one();
            });
        for (qsizetype i = 0; i < paths.size(); ++i)
            ask(upowerService, paths[i].path(), propertiesInterface, "GetAll", {deviceInterface},
                [gathering, one, i](const QDBusMessage* reply) {
                    // Stored by index, as answers may come in another order. A device that fails
                    // keeps an empty map, whose type reads as 0, and is left out of the list.
                    if (reply)
                        gathering->devices[i] = propertiesOf(*reply);
                    // Counted on failure too; otherwise the reading would never end and later
                    // changes would only set the flag.
                    one();
                });
    });
}

void DBusPowerSources::finishReading(std::optional<QList<PowerSource>> list)
{
    sources_ = std::move(list);
    reading_ = false;
    Q_EMIT sourcesChanged();
    // The flag is cleared before the new reading starts, so a change during that one can set it
    // again.
    if (std::exchange(readAgain_, false))
        readSources();
}

void DBusPowerSources::readProfile()
{
    ask(profilesService, profilesPath, propertiesInterface, "Get", {profilesService, QStringLiteral("ActiveProfile")},
        [this](const QDBusMessage* reply) {
            // No answer, as when the profiles daemon is not running, counts as not saving. The
            // signal goes out only when the value differs from the last one.
            const bool saving = reply && unwrap(reply->arguments().first()).toString() == QStringLiteral("power-saver");
            if (saving == lowPower_)
                return;
            lowPower_ = saving;
            Q_EMIT lowPowerModeChanged();
        });
}

std::optional<PowerSource> DBusPowerSources::fromUPowerDevice(const QVariantMap& properties, bool onBattery)
{
    // A missing PowerSupply drops the device, while a missing IsPresent counts as present.
    if (properties.value("Type").toUInt() != batteryType || !properties.value("PowerSupply").toBool()
        || !properties.value("IsPresent", true).toBool())
        return std::nullopt;
    PowerSource source;
    source.internalBattery = true;
    const double percentage = properties.value("Percentage").toDouble();
    // Rounded to a whole percent, so 87.6 becomes 88. NaN and infinity become 0, since clamping
    // does not remove a NaN and rounding one gives no defined value.
    source.currentCapacity = std::isfinite(percentage) ? int(std::lround(std::clamp(percentage, 0.0, 100.0))) : 0;
    source.maxCapacity = 100;
    source.acPower = !onBattery;
    source.isCharging = properties.value("State").toUInt() == chargingState;
    // UPower gives seconds: 5400 becomes 90 minutes, and anything under 60 becomes 0.
    source.timeToEmpty = int(std::clamp<qint64>(properties.value("TimeToEmpty").toLongLong() / 60, 0, INT_MAX));
    return source;
}

// None means the folder does not exist; an empty list means it exists but holds no battery of the
// machine's.
std::optional<QList<PowerSource>> DBusPowerSources::readPowerSupplyFolder(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return std::nullopt;
    const QStringList supplies = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    // Settled over all supplies before any battery is built, because a mains supply may sort after
    // a battery.
    bool mains = false;
    QStringList batteries;
    for (const auto& name : supplies) {
        const QString supply = dir.filePath(name);
        // "Device" scope marks a peripheral's battery (a mouse, a headset), not the machine's.
        if (attribute(supply, "scope") == QStringLiteral("Device"))
            continue;
        if (attribute(supply, "type") == QStringLiteral("Battery")) {
            // Only an explicit 0 excludes a battery; a missing attribute reads as empty and keeps
            // it.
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
        // In any other state the time stays 0, since the rate is not then a drain.
        source.timeToEmpty = status == QStringLiteral("Discharging") ? minutesLeft(supply) : 0;
        list.append(source);
    }
    return list;
}

// Made on the first call and never deleted. Until the bus answers, callers get an object that has
// read nothing yet; sourcesChanged tells them when the first reading is in.
PowerSources& PowerSources::system()
{
    // Reaching the system bus waits on its daemon, and the closed island that shows first holds
    // nothing of the battery's: the bus is reached once it answers, after the island shows.
    static auto* system = [] {
        auto* sources = new DBusPowerSources("/sys/class/power_supply");
        SystemBus::whenAnswering(sources, [sources] { sources->follow(QDBusConnection::systemBus()); });
        return sources;
    }();
    return *system;
}
