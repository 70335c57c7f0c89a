#pragma once

#include "PlayerChoice.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

#include <vector>

class MprisPlayer;

// Follows every MPRIS player on the session bus as it appears and vanishes, and knows which one
// is current. `ready()` is emitted once, after the players present at `start()` have answered.
class MprisWatcher : public QObject {
    Q_OBJECT
public:
    // `shown` names the player whose track the program shows (the identifier its payloads
    // carry); empty for none.
    MprisWatcher(QDBusConnection bus, QString shown, QObject* parent = nullptr);

    void start();
    bool isReady() const { return ready_; }
    // The current player, or the current one of those whose payloads carry the identifier
    // `among`; nullptr when there is none.
    MprisPlayer* current(const QString& among = {}) const;
    // Whether a player whose tracks the program never shows plays.
    bool neverShownPlays() const;

Q_SIGNALS:
    void ready();
    // Something about the players changed: one appeared, vanished or changed a property.
    void changed();
    // The connection to the bus is gone (the session ended): no player can be reached again.
    void busLost();

private Q_SLOTS:
    void onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    void onDisconnected();

private:
    void add(const QString& name);
    void remove(const QString& name);
    void onLoaded(MprisPlayer* player);
    // Becomes ready once every player found at start has answered.
    void finishStart();
    void onChanged(MprisPlayer* player, bool playback);
    // Gives the player its first moments; one that already plays counts as starting now.
    void stamp(MprisPlayer* player);
    std::vector<PlayerChoice::Candidate> candidates(const QString& among) const;

    QDBusConnection bus_;
    QString shown_;
    QHash<QString, MprisPlayer*> players_;
    quint64 ticks_ = 0;
    bool ready_ = false;
};
