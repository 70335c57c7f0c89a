#include "MprisWatcher.h"

#include "MprisPlayer.h"
#include "Platform/AppTable.h"

#include <QDBusConnectionInterface>

#include <algorithm>

namespace {

const QString mprisPrefix = QStringLiteral("org.mpris.MediaPlayer2.");

} // namespace

MprisWatcher::MprisWatcher(QDBusConnection bus, QString shown, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), shown_(std::move(shown))
{
}

void MprisWatcher::start()
{
    // The bus library's own signal for a connection that has closed.
    bus_.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                 QStringLiteral("Disconnected"), this, SLOT(onDisconnected()));
    // Subscribed before listing, so that no player falls between the list and the signal.
    bus_.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                 SLOT(onNameOwnerChanged(QString, QString, QString)));
    const QStringList names = bus_.interface()->registeredServiceNames().value();
    for (const QString& name : names) {
        if (name.startsWith(mprisPrefix))
            add(name);
    }
    finishStart();
}

void MprisWatcher::onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner)
{
    if (!name.startsWith(mprisPrefix))
        return;
    if (!oldOwner.isEmpty())
        remove(name);
    if (!newOwner.isEmpty())
        add(name);
}

void MprisWatcher::onDisconnected() { Q_EMIT busLost(); }

void MprisWatcher::add(const QString& name)
{
    if (players_.contains(name))
        return;
    auto* player = new MprisPlayer(bus_, name, this);
    players_.insert(name, player);
    connect(player, &MprisPlayer::loaded, this, [this, player] { onLoaded(player); });
    connect(player, &MprisPlayer::changed, this, [this, player](bool playback) { onChanged(player, playback); });
    player->load();
}

void MprisWatcher::remove(const QString& name)
{
    MprisPlayer* player = players_.take(name);
    if (!player)
        return;
    player->deleteLater();
    if (ready_)
        Q_EMIT changed();
    else
        finishStart();
}

void MprisWatcher::onLoaded(MprisPlayer* player)
{
    if (ready_) {
        stamp(player);
        Q_EMIT changed();
        return;
    }
    finishStart();
}

void MprisWatcher::finishStart()
{
    if (ready_ || !std::all_of(players_.cbegin(), players_.cend(), [](MprisPlayer* each) { return each->isLoaded(); }))
        return;
    // The players found at start get their moments in name order, so that every run of the
    // adapter (stream or snapshot) picks the same one among them; the one the program shows
    // last, as the most recently active: no run knows what the user did before it started, and
    // a paused player that merely sorts later must not take the place of the one shown.
    QStringList names = players_.keys();
    std::ranges::sort(names, {}, [this](const QString& name) {
        return std::pair(!shown_.isEmpty() && players_.value(name)->bundleIdentifier() == shown_, name);
    });
    for (const QString& name : names)
        stamp(players_.value(name));
    ready_ = true;
    Q_EMIT ready();
}

void MprisWatcher::stamp(MprisPlayer* player)
{
    player->activeAt = ++ticks_;
    player->wasPlaying = player->playing();
    if (player->wasPlaying)
        player->startedAt = ++ticks_;
}

void MprisWatcher::onChanged(MprisPlayer* player, bool playback)
{
    if (!ready_ || !player->isLoaded())
        return;
    if (playback) {
        const bool started = player->playing() && !player->wasPlaying;
        player->wasPlaying = player->playing();
        player->activeAt = ++ticks_;
        if (started)
            player->startedAt = ++ticks_;
    }
    Q_EMIT changed();
}

std::vector<PlayerChoice::Candidate> MprisWatcher::candidates(const QString& among) const
{
    std::vector<PlayerChoice::Candidate> candidates;
    for (MprisPlayer* player : players_) {
        if (player->isLoaded() && player->usable() && (among.isEmpty() || player->bundleIdentifier() == among))
            candidates.push_back({player->name().toStdString(), player->playing(), player->hasTrack(),
                                  player->startedAt, player->activeAt,
                                  AppTable::neverShown(player->bundleIdentifier().toStdString())});
    }
    return candidates;
}

MprisPlayer* MprisWatcher::current(const QString& among) const
{
    return players_.value(QString::fromStdString(PlayerChoice::current(candidates(among))));
}

bool MprisWatcher::neverShownPlays() const { return PlayerChoice::neverShownPlays(candidates({})); }
