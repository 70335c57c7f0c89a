/*
 * Puts a scripted media player on the session bus through two adaptors, one for the root interface
 * and one for the player interface, both children of the player object. Property reads and method
 * calls from the bus go through the adaptors to that object, which holds the state and the list of
 * recorded calls. Transport calls are recorded without touching the state, so a test plays the
 * player's reaction through the setters. Metadata, status and shuffle changes go out as a
 * hand-built signal, while a position change goes out as Seeked.
 */
#include "FakeMprisPlayer.h"

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDateTime>

namespace {

const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");

FakeMprisPlayer& owner(const QObject* adaptor)
{
    // The unchecked cast holds because both adaptor constructors take a FakeMprisPlayer and pass
    // it on as the parent.
    return *static_cast<FakeMprisPlayer*>(adaptor->parent());
}

qint64 nowMicros()
{
    // Wall time in steps of 1000, since the clock is read in milliseconds; positions are in
    // microseconds.
    return QDateTime::currentMSecsSinceEpoch() * 1000;
}

} // namespace

class FakeMprisRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(bool CanQuit READ no)
    Q_PROPERTY(bool CanRaise READ no)
    Q_PROPERTY(bool HasTrackList READ no)
public:
    explicit FakeMprisRoot(FakeMprisPlayer* player) : QDBusAbstractAdaptor(player) {}
    QString identity() const { return owner(this).desktopEntry(); }
    QString desktopEntry() const { return owner(this).desktopEntry(); }
    bool no() const { return false; }

public Q_SLOTS:
    void Raise() { owner(this).record(QStringLiteral("Raise")); }
};

class FakeMprisControls : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool Shuffle READ shuffle WRITE setShuffle)
    Q_PROPERTY(bool CanControl READ yes)
    Q_PROPERTY(bool CanPlay READ yes)
    Q_PROPERTY(bool CanPause READ yes)
    Q_PROPERTY(bool CanSeek READ yes)
    Q_PROPERTY(bool CanGoNext READ yes)
    Q_PROPERTY(bool CanGoPrevious READ yes)
public:
    explicit FakeMprisControls(FakeMprisPlayer* player) : QDBusAbstractAdaptor(player)
    {
        // An adaptor's own signals are relayed to the bus, so passing the player's signal on here
        // is what sends Seeked to clients.
        connect(player, &FakeMprisPlayer::seeked, this, &FakeMprisControls::Seeked);
    }
    QString playbackStatus() const { return player().playbackStatus(); }
    double rate() const { return player().rate(); }
    // Goes through the counting reader, so each fetch of this property raises metadataReads().
    QVariantMap metadata() const { return player().readMetadata(); }
    qlonglong position() const { return player().positionMicros(); }
    bool shuffle() const { return player().shuffle(); }
    void setShuffle(bool on) { player().setShuffle(on); }
    bool yes() const { return true; }

public Q_SLOTS:
    void PlayPause() { player().record(QStringLiteral("PlayPause")); }
    void Next() { player().record(QStringLiteral("Next")); }
    void Previous() { player().record(QStringLiteral("Previous")); }
    void SetPosition(const QDBusObjectPath& track, qlonglong position)
    {
        player().record(u"SetPosition " % track.path() % u' ' % QString::number(position));
    }
    void Seek(qlonglong offset) { player().record(u"Seek " % QString::number(offset)); }

Q_SIGNALS:
    void Seeked(qlonglong position);

private:
    FakeMprisPlayer& player() const { return owner(this); }
};

// The connection name must be set before the bus is opened with it; members initialize in the
// order the class declares them.
FakeMprisPlayer::FakeMprisPlayer(const QString& suffix, QObject* parent)
    : QObject(parent),
      connectionName_(u"fake-mpris-" % suffix),
      bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_)),
      busName_(u"org.mpris.MediaPlayer2." % suffix),
      desktopEntry_(suffix)
{
    new FakeMprisRoot(this);
    new FakeMprisControls(this);
    // The object is exported before the name is claimed, so a client that reacts to the name
    // already finds the interfaces. If the export fails, the name is not requested and
    // isRegistered() stays false.
    registered_ = bus_.registerObject(objectPath, this, QDBusConnection::ExportAdaptors)
        && bus_.registerService(busName_);
}

FakeMprisPlayer::~FakeMprisPlayer()
{
    bus_.unregisterService(busName_);
    bus_.unregisterObject(objectPath);
    QDBusConnection::disconnectFromBus(connectionName_);
}

void FakeMprisPlayer::setMetadata(const QVariantMap& metadata)
{
    metadata_ = metadata;
    announce({{QStringLiteral("Metadata"), metadata_}});
}

QVariantMap FakeMprisPlayer::readMetadata()
{
    ++metadataReads_;
    return metadata_;
}

void FakeMprisPlayer::setPlaybackStatus(const QString& status)
{
    // The old status decides whether time has run, so the position is settled before status_
    // changes. Set to "Playing" first, a player paused for 10 s would jump ahead by those 10 s.
    position_ = positionMicros();
    positionSince_ = nowMicros();
    status_ = status;
    announce({{QStringLiteral("PlaybackStatus"), status_}});
}

void FakeMprisPlayer::setPositionMicros(qint64 position)
{
    position_ = position;
    positionSince_ = nowMicros();
    Q_EMIT seeked(position);
}

void FakeMprisPlayer::setShuffle(bool on)
{
    shuffle_ = on;
    // The flag is recorded as a digit, "Shuffle 1" or "Shuffle 0", for a write from the bus and a
    // direct call alike, even when the value stays the same.
    record(u"Shuffle " % QString::number(on));
    announce({{QStringLiteral("Shuffle"), shuffle_}});
}

qint64 FakeMprisPlayer::positionMicros() const
{
    // With position_ at 5000000 and 2 s gone since positionSince_, a playing track reads 7000000;
    // in any other status it stays at 5000000. Nothing caps it at the track's length.
    return status_ == u"Playing" ? position_ + (nowMicros() - positionSince_) : position_;
}

void FakeMprisPlayer::record(const QString& call)
{
    calls_ << call;
    Q_EMIT called(call);
}

QVariantMap FakeMprisPlayer::track(const QString& id, const QString& title, const QStringList& artists,
                                   const QString& album, qint64 lengthMicros, const QString& artUrl)
{
    QVariantMap metadata{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(u"/track/" % id))},
        {QStringLiteral("xesam:title"), title},
        {QStringLiteral("xesam:artist"), artists},
        {QStringLiteral("mpris:length"), lengthMicros},
    };
    // An empty album or art address leaves its key out, so a client sees a missing entry and not
    // an empty string.
    if (!album.isEmpty())
        metadata.insert(QStringLiteral("xesam:album"), album);
    if (!artUrl.isEmpty())
        metadata.insert(QStringLiteral("mpris:artUrl"), artUrl);
    return metadata;
}

void FakeMprisPlayer::announce(const QVariantMap& changed)
{
    // Qt does not send PropertiesChanged for adaptor properties by itself, so it is built here:
    // interface, changed values, and an empty list of invalidated names.
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
    bus_.send(signal);
}

#include "FakeMprisPlayer.moc"
