/*
 * Keeps a local copy of one media player's D-Bus properties and sends commands to that player. The
 * constructor subscribes to its signals, load() then asks for both interfaces in full, and answers
 * and change signals alike go through take(), which stores the values and tells whether the track
 * or playing state changed. Requests are asynchronous and counted; commands and position reads
 * block the caller. The position is not part of the copy and is asked for each time.
 */
#include "MprisPlayer.h"

#include "MprisValue.h"
#include "PlayerIds.h"
#include "ShownMetadata.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <chrono>

namespace {

const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

qint64 epochMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

MprisPlayer::MprisPlayer(QDBusConnection bus, QString name, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), name_(std::move(name))
{
    // Subscribed before load() asks for anything, so a change made while the answers are under way
    // is not missed. The slots are looked up by these signatures at run time, so a renamed slot or
    // changed parameter must be changed here too.
    bus_.connect(name_, objectPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                 SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    bus_.connect(name_, objectPath, playerInterface, QStringLiteral("Seeked"), this, SLOT(onSeeked(qlonglong)));
}

QString MprisPlayer::bundleIdentifier() const { return PlayerIds::bundleIdentifier(desktopEntry_, name_); }

void MprisPlayer::load()
{
    requestAll(rootInterface);
    requestAll(playerInterface);
}

void MprisPlayer::requestAll(const QString& interface)
{
    // Counted up for each request and down for each answer, error or timeout: load() brings it to
    // 2, and the second answer brings it back to 0.
    ++pendingLoads_;
    QDBusMessage message = QDBusMessage::createMethodCall(name_, objectPath, propertiesInterface, QStringLiteral("GetAll"));
    message << interface;
    // As a child of this player the watcher goes with it, so no answer reaches a destroyed player.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, callTimeoutMillis), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, interface](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *call;
        bool playback = false;
        // An error still counts as an answer below, so a player that fails on one interface does
        // not hold up loaded().
        if (!reply.isError()) {
            playback = take(interface, reply.value());
            if (interface == playerInterface)
                usable_ = true;
        }
        if (--pendingLoads_ > 0)
            return;
        // The first time the count reaches zero ends the load; later times end a repeated request.
        // A repeat made before that joins the same count, so loaded() waits for it as well.
        if (announced_) {
            Q_EMIT changed(playback);
            return;
        }
        announced_ = true;
        Q_EMIT loaded();
    });
}

// Stores the properties present in the map and leaves the others as they were, since a change
// signal names only some of them. Rate and shuffle are kept without affecting the result.
bool MprisPlayer::take(const QString& interface, const QVariantMap& properties)
{
    bool playback = false;
    if (interface == rootInterface) {
        const QVariant entry = MprisValue::plain(properties.value(QStringLiteral("DesktopEntry")));
        if (entry.typeId() == QMetaType::QString)
            desktopEntry_ = entry.toString();
        return false;
    }
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const QVariant value = MprisValue::plain(it.value());
        if (it.key() == u"Metadata") {
            // Compared in the form ShownMetadata::from gives, so a difference it drops is not a
            // new track. A value that is not a map clears the metadata.
            const QVariantMap metadata = value.typeId() == QMetaType::QVariantMap ? ShownMetadata::from(value.toMap()) : QVariantMap();
            playback = playback || metadata != metadata_;
            metadata_ = metadata;
        } else if (it.key() == u"PlaybackStatus") {
            playback = playback || value.toString() != status_;
            status_ = value.toString();
        } else if (it.key() == u"Rate") {
            bool ok = false;
            const double rate = value.toDouble(&ok);
            // A value that is no number clears the rate instead of leaving the old one standing.
            rate_ = ok ? std::optional<double>(rate) : std::nullopt;
        } else if (it.key() == u"Shuffle") {
            shuffle_ = value.typeId() == QMetaType::Bool ? std::optional<bool>(value.toBool()) : std::nullopt;
        }
    }
    return playback;
}

void MprisPlayer::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                      const QStringList& invalidated)
{
    // The object sends this signal for its other interfaces too, such as the MPRIS track list.
    if (interface != rootInterface && interface != playerInterface)
        return;
    const bool playback = take(interface, changed);
    // Invalidated properties come without their values: ask again for the whole interface.
    if (!invalidated.isEmpty())
        requestAll(interface);
    // The parameter hides the signal of the same name, hence `this->`.
    Q_EMIT this->changed(playback);
}

// The position sent along is not kept, because state() asks the player for it afresh.
void MprisPlayer::onSeeked(qlonglong)
{
    Q_EMIT changed(false);
}

bool MprisPlayer::hasTrack() const
{
    const QVariant title = metadata_.value(QStringLiteral("xesam:title"));
    return title.typeId() == QMetaType::QString && !title.toString().isEmpty();
}

QString MprisPlayer::artUrl() const
{
    const QVariant url = metadata_.value(QStringLiteral("mpris:artUrl"));
    return url.typeId() == QMetaType::QString ? url.toString() : QString();
}

// Blocks for up to callTimeoutMillis, so each state() costs a round trip to the player.
std::optional<qint64> MprisPlayer::position() const
{
    QDBusMessage message = QDBusMessage::createMethodCall(name_, objectPath, propertiesInterface, QStringLiteral("Get"));
    message << playerInterface << QStringLiteral("Position");
    const QDBusMessage reply = bus_.call(message, QDBus::Block, callTimeoutMillis);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 position = MprisValue::plain(reply.arguments().first()).toLongLong(&ok);
    return ok ? std::optional<qint64>(position) : std::nullopt;
}

PlayerState MprisPlayer::state() const
{
    PlayerState state;
    state.busName = name_;
    state.desktopEntry = desktopEntry_;
    state.metadata = metadata_;
    state.playbackStatus = status_;
    state.rate = rate_;
    state.positionMicros = position();
    // The clock is read after the blocking call above; read before it, the stamp could be two
    // seconds older than the position.
    state.readAtEpochMicros = epochMicros();
    return state;
}

bool MprisPlayer::call(const QString& method, const QVariantList& arguments) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(name_, objectPath, playerInterface, method);
    message.setArguments(arguments);
    // Errors and timeouts come back as a different message type, so only a real reply counts as
    // success.
    return bus_.call(message, QDBus::Block, callTimeoutMillis).type() == QDBusMessage::ReplyMessage;
}

bool MprisPlayer::setShuffle(bool on) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(name_, objectPath, propertiesInterface, QStringLiteral("Set"));
    // Set takes its value as a D-Bus variant; a bare bool would give the message another
    // signature.
    message << playerInterface << QStringLiteral("Shuffle") << QVariant::fromValue(QDBusVariant(on));
    return bus_.call(message, QDBus::Block, callTimeoutMillis).type() == QDBusMessage::ReplyMessage;
}
