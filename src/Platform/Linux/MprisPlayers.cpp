/*
 * Finds media players by their MPRIS names on the session bus and carries out parsed player
 * scripts as D-Bus calls. `attach` starts a watch and takes a first listing; `ownerChanged` then
 * keeps `names_` current, and `find` looks up an application's player there. `names_` is touched
 * under `namesLock_`, which is released before a player is called or `onChange` runs.
 */
#include "Platform/Linux/MprisPlayers.h"

#include "Platform/AppIds.h"
#include "Platform/PlayerScript.h"
#include "Platform/SessionBus.h"

#include <QCoreApplication>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDBusArgument>
#include <QMutexLocker>

namespace {

const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerNames = QStringLiteral("org.mpris.MediaPlayer2.");
const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString spotify = QStringLiteral("com.spotify.client");
// A player that does not answer within this is taken as not answering.
constexpr int callMillis = 2000;

// Takes off one D-Bus variant wrapper, if there is one; other values pass through unchanged.
QVariant unwrap(const QVariant& value)
{
    if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        return value.value<QDBusVariant>().variant();
    return value;
}

QVariantMap asMap(const QVariant& value)
{
    const QVariant inner = unwrap(value);
    // A nested map arrives still marshalled as a QDBusArgument, which toMap() would turn into an
    // empty map.
    if (inner.userType() == qMetaTypeId<QDBusArgument>()) {
        QVariantMap map;
        inner.value<QDBusArgument>() >> map;
        return map;
    }
    return inner.toMap();
}

// Artists come as a list, titles as a string: ["A", "B"] becomes "A, B", and a missing value
// becomes an empty string.
QString text(const QVariant& value)
{
    const QVariant inner = unwrap(value);
    if (inner.userType() == QMetaType::QStringList)
        return inner.toStringList().join(QStringLiteral(", "));
    if (inner.userType() == qMetaTypeId<QDBusArgument>()) {
        QStringList list;
        inner.value<QDBusArgument>() >> list;
        return list.join(QStringLiteral(", "));
    }
    return inner.toString();
}

} // namespace

MprisPlayers::MprisPlayers(QDBusConnection bus) : bus_(QString()) { attach(std::move(bus)); }

void MprisPlayers::attach(QDBusConnection bus)
{
    bus_ = std::move(bus);
    if (!bus_.isConnected() || !bus_.interface())
        return;
    // Watched before the listing, so that no change falls between the two. The trailing star
    // asks the bus for every name under the players' prefix.
    watcher_.setConnection(bus_);
    // The dot is chopped off because the star stands for whole name parts:
    // "org.mpris.MediaPlayer2*" matches that name itself and those below it.
    watcher_.setWatchedServices({playerNames.chopped(1) + QLatin1Char('*')});
    QObject::connect(&watcher_, &QDBusServiceWatcher::serviceOwnerChanged, &watcher_,
        [this](const QString& name, const QString&, const QString& owner) { ownerChanged(name, owner); });
    const QDBusReply<QStringList> names = bus_.interface()->registeredServiceNames();
    if (!names.isValid())
        return;
    QMutexLocker lock(&namesLock_);
    for (const QString& name : names.value())
        if (name.startsWith(playerNames) && !names_.contains(name))
            names_.append(name);
}

void MprisPlayers::ownerChanged(const QString& name, const QString& owner)
{
    // The watch also reports the bare prefix without its dot, which is no player.
    if (!name.startsWith(playerNames))
        return;
    const bool owned = !owner.isEmpty();
    {
        QMutexLocker lock(&namesLock_);
        // A name passing straight from one owner to another stays listed and is no change to
        // report.
        if (names_.contains(name) == owned)
            return;
        if (owned)
            names_.append(name);
        else
            names_.removeAll(name);
    }
    // Called after the lock is released: a listener that asks `running` would otherwise block on
    // it.
    if (onChange)
        onChange();
}

QString MprisPlayers::owner(const QString& id, const QStringList& names)
{
    // A player may add an instance suffix: for the bus name "org.mpris.MediaPlayer2.p",
    // "org.mpris.MediaPlayer2.p.instance7" matches and "org.mpris.MediaPlayer2.pq" does not. The
    // first match in the list wins.
    const QString bus = AppIds::busName(id);
    for (const QString& name : names)
        if (name == bus || name.startsWith(bus + QStringLiteral(".instance")))
            return name;
    return {};
}

QString MprisPlayers::find(const QString& id)
{
    QMutexLocker lock(&namesLock_);
    return owner(id, names_);
}

bool MprisPlayers::running(const QString& id) { return !find(id).isEmpty(); }

bool MprisPlayers::raise(const QString& id)
{
    const QString name = find(id);
    if (name.isEmpty())
        return false;
    // Sent without waiting for a reply, so true means that the player was listed, not that its
    // window came forward.
    bus_.call(QDBusMessage::createMethodCall(name, objectPath, rootInterface, QStringLiteral("Raise")),
        QDBus::NoBlock);
    return true;
}

// Answers nullopt when the script does not parse, the player is not listed or a needed call fails.
// An empty string is a real answer: a command was carried out, or a poll found nothing playing.
// The calls block, and a poll makes up to three, so a silent player can hold the calling thread
// for about 6 seconds.
std::optional<QString> MprisPlayers::ask(const QString& source)
{
    const auto script = PlayerScript::parse(source);
    if (!script)
        return std::nullopt;
    const QString name = find(script->app);
    if (name.isEmpty())
        return std::nullopt;
    const auto call = [&](const QString& method, const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(name, objectPath, playerInterface, method);
        message.setArguments(arguments);
        return bus_.call(message, QDBus::Block, callMillis);
    };
    const auto property = [&](const QString& key) -> std::optional<QVariant> {
        QDBusMessage message = QDBusMessage::createMethodCall(
            name, objectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        message.setArguments({playerInterface, key});
        const QDBusMessage reply = bus_.call(message, QDBus::Block, callMillis);
        // An error reply and a timeout both end here.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        return unwrap(reply.arguments().first());
    };
    const auto done = [](const QDBusMessage& reply) -> std::optional<QString> {
        if (reply.type() != QDBusMessage::ReplyMessage)
            return std::nullopt;
        return QString();
    };

    switch (script->kind) {
    case PlayerScript::Kind::playPause:
        return done(call(QStringLiteral("PlayPause")));
    case PlayerScript::Kind::nextTrack:
        return done(call(QStringLiteral("Next")));
    case PlayerScript::Kind::previousTrack:
        return done(call(QStringLiteral("Previous")));
    case PlayerScript::Kind::artworkData:
        // Only the Music application answers this, and it has no Linux counterpart.
        return std::nullopt;
    case PlayerScript::Kind::artworkUrl: {
        const auto metadata = property(QStringLiteral("Metadata"));
        if (!metadata)
            return std::nullopt;
        // Metadata without an artwork address gives an empty string, not nullopt.
        return text(asMap(*metadata).value(QStringLiteral("mpris:artUrl")));
    }
    case PlayerScript::Kind::poll: {
        const auto status = property(QStringLiteral("PlaybackStatus"));
        if (!status)
            return std::nullopt;
        // Paused and stopped end the poll after one call.
        if (status->toString() != QLatin1String("Playing"))
            return QString();
        const auto metadata = property(QStringLiteral("Metadata"));
        if (!metadata)
            return std::nullopt;
        const QVariantMap track = asMap(*metadata);
        const double micros = unwrap(track.value(QStringLiteral("mpris:length"))).toDouble();
        // MPRIS gives the length in microseconds. For this one id it goes out in milliseconds, for
        // others in seconds: 215000000 becomes 215000 or 215. Whoever reads the answer has to make
        // the same distinction; the position below is in seconds for both.
        const double length = script->app == spotify ? micros / 1e3 : micros / 1e6;
        const auto position = property(QStringLiteral("Position"));
        // A player that does not tell its position is still reported, at 0.
        const double seconds = position ? position->toDouble() / 1e6 : 0;
        // Five lines in a fixed order; a missing tag leaves its line empty, so the later ones keep
        // their place. Twelve digits keep fractions that the default six would round away, as in
        // 215123.456.
        return QStringList{text(track.value(QStringLiteral("xesam:title"))),
            text(track.value(QStringLiteral("xesam:artist"))), text(track.value(QStringLiteral("xesam:album"))),
            QString::number(length, 'g', 12), QString::number(seconds, 'g', 12)}
            .join('\n');
    }
    }
    return std::nullopt;
}

namespace {

MprisPlayers& players()
{
    // Without a bus while the session bus has not answered since the start: no player runs.
    static auto* system = [] {
        auto* made = new MprisPlayers(QDBusConnection(QString()));
        SessionBus::whenAnswering(QCoreApplication::instance(), [made] { made->attach(QDBusConnection::sessionBus()); });
        return made;
    }();
    return *system;
}

} // namespace

// Both interfaces are served by the same object, so they share one list of names and one watch.
RunningPlayers& RunningPlayers::system() { return players(); }

ScriptHost& ScriptHost::system() { return players(); }
