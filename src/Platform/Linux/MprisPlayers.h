#pragma once

#include "Platform/RunningPlayers.h"
#include "Platform/ScriptHost.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QMutex>
#include <QStringList>

// The players on the session bus through MPRIS. As the script host it answers the side
// channel's scripts the way the named player would: a poll gives title, artist, album, the
// length (in milliseconds for Spotify, seconds for any other player) and the position in
// seconds, one a line, only while the player plays. A player is found by the bus name AppIds
// gives its identifier, or that name with an instance suffix. The players' names are listed once,
// then kept from the bus's announcements of owners coming and going.
class MprisPlayers final : public RunningPlayers, public ScriptHost {
public:
    explicit MprisPlayers(QDBusConnection bus);
    // The players on `bus` from now on, for one made without a bus.
    void attach(QDBusConnection bus);

    bool running(const QString& id) override;
    bool raise(const QString& id) override;
    std::optional<QString> ask(const QString& source) override;

    // The bus name that stands for `id` among `names`; empty when none does.
    static QString owner(const QString& id, const QStringList& names);

private:
    QString find(const QString& id);
    void ownerChanged(const QString& name, const QString& owner);

    QDBusConnection bus_;
    QDBusServiceWatcher watcher_;
    // The side channel's scripts read the names off the main thread.
    QMutex namesLock_;
    QStringList names_;
};
