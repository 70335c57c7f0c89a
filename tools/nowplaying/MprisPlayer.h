#pragma once

#include "PlayerState.h"

#include <QDBusConnection>
#include <QObject>

// One MPRIS player on the bus: its properties, kept up to date from its PropertiesChanged and
// Seeked signals, and the calls the adapter makes on it.
class MprisPlayer : public QObject {
    Q_OBJECT
public:
    // How long a call to a player may take; a hung player must not hang the adapter.
    static constexpr int callTimeoutMillis = 2000;

    MprisPlayer(QDBusConnection bus, QString name, QObject* parent = nullptr);

    // Asks for all properties; `loaded()` follows once both answers (or errors) are in.
    // Answers to later requests (after invalidated properties) come as `changed()`.
    void load();

    QString name() const { return name_; }
    // The identifier its payloads carry.
    QString bundleIdentifier() const;
    bool isLoaded() const { return pendingLoads_ == 0; }
    // False when the player did not answer for its player interface.
    bool usable() const { return usable_; }
    bool playing() const { return status_ == u"Playing"; }
    bool hasTrack() const;
    QString artUrl() const;
    QVariantMap metadata() const { return metadata_; }
    std::optional<bool> shuffle() const { return shuffle_; }

    // The player's state now; the position is read from the player, since MPRIS never
    // signals it while it advances.
    PlayerState state() const;
    std::optional<qint64> position() const;

    // Calls a method of the player interface and waits for its answer; false on any error.
    bool call(const QString& method, const QVariantList& arguments = {}) const;
    bool setShuffle(bool on) const;

    // Moments (ticks of the watcher's counter) for choosing the current player.
    quint64 startedAt = 0;
    quint64 activeAt = 0;
    bool wasPlaying = false;

Q_SIGNALS:
    void loaded();
    // `playback` is true when the playing state or the track changed, false for other changes.
    void changed(bool playback);

private Q_SLOTS:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void onSeeked(qlonglong position);

private:
    void requestAll(const QString& interface);
    // True when the playing state or the track changed.
    bool take(const QString& interface, const QVariantMap& properties);

    QDBusConnection bus_;
    QString name_;
    int pendingLoads_ = 0;
    bool announced_ = false;
    bool usable_ = false;
    QString desktopEntry_;
    QVariantMap metadata_;
    QString status_;
    std::optional<double> rate_;
    std::optional<bool> shuffle_;
};
