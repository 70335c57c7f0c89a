#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A media player on the session bus as MPRIS describes one, for driving the now-playing adapter.
// Each fake has a connection of its own, so that two fakes are two players to the bus.
// Setters change the state and send PropertiesChanged like a real player; calls the player
// receives are recorded ("Next", "SetPosition /track/1 12500000", ...).
class FakeMprisPlayer : public QObject {
    Q_OBJECT
public:
    // Registers "org.mpris.MediaPlayer2.<suffix>"; the desktop entry is `suffix` too.
    explicit FakeMprisPlayer(const QString& suffix, QObject* parent = nullptr);
    ~FakeMprisPlayer() override;

    bool isRegistered() const { return registered_; }
    QString busName() const { return busName_; }

    void setMetadata(const QVariantMap& metadata);
    void setPlaybackStatus(const QString& status);
    void setPositionMicros(qint64 position);

    QVariantMap metadata() const { return metadata_; }
    // The metadata as a client reads it over the bus, which is counted: a sign that a client has
    // loaded the player.
    QVariantMap readMetadata();
    int metadataReads() const { return metadataReads_; }
    QString playbackStatus() const { return status_; }
    double rate() const { return 1.0; }
    bool shuffle() const { return shuffle_; }
    void setShuffle(bool on);
    QString desktopEntry() const { return desktopEntry_; }
    // Moves on with wall time while playing, as a real player's position does.
    qint64 positionMicros() const;

    QStringList calls() const { return calls_; }
    void record(const QString& call);

    // The common metadata of a test track.
    static QVariantMap track(const QString& id, const QString& title, const QStringList& artists,
                             const QString& album, qint64 lengthMicros, const QString& artUrl = {});

Q_SIGNALS:
    void called(const QString& call);
    void seeked(qlonglong position);

private:
    void announce(const QVariantMap& changed);

    QString connectionName_;
    QDBusConnection bus_;
    QString busName_;
    QString desktopEntry_;
    bool registered_ = false;
    QVariantMap metadata_;
    int metadataReads_ = 0;
    QString status_ = QStringLiteral("Stopped");
    bool shuffle_ = false;
    qint64 position_ = 0;
    qint64 positionSince_ = 0;
    QStringList calls_;
};
