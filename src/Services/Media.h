#pragma once

#include "Motion/Curve.h"
#include "Platform/Scheduler.h"
#include "Services/Poll.h"
#include "Services/ScriptedPlayers.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QJsonDocument;
class QProcess;

// The track playing in any player on the machine (video players and previews aside), its cover
// and the cover's colours, the player's name, and whether music counts as active for the
// island; and the playback commands. It reads the now-playing adapter `quillmere-nowplaying`
// beside the program: one streaming child that prints a JSON line per change, short-lived
// children for snapshots and commands. Snapshots on timers, on other programs' sound and on
// wake keep the shown track honest; a snapshot that disagrees restarts the stream. Creating it
// starts nothing; `start()` does. Main thread only.
class Media final : public QObject {
    Q_OBJECT
public:
    struct Track {
        QString title;
        QString artist;
        QString album;
        QString bundleID;
        bool playing = false;
        double duration = 0;
        double elapsed = 0;
        QDateTime timestamp;
        double rate = 1;
        bool operator==(const Track&) const = default;

        // Seconds into the track at `now`: moving with the rate while playing (a rate of 0
        // counts as 1), never below 0 nor past a known duration.
        double position(const QDateTime& now) const;
    };

    static Media& shared();
    explicit Media(QObject* parent = nullptr);
    ~Media() override;

    const std::optional<Track>& track() const { return track_; }
    const QImage& artwork() const { return artwork_; }
    const QList<QColor>& palette() const { return palette_; }
    const QString& appName() const { return appName_; }
    bool active() const { return active_; }
    // The cover's first colour, white without one.
    QColor tint() const;

    // Starts the stream unless one runs, then installs the polls and watchers once. Nothing at
    // all happens without the adapter.
    void start();
    // Ends the stream and keeps it from restarting until the next `start()`.
    void stop();
    // Runs the adapter once with `arguments`, not waiting for it. A playback command ("send",
    // "seek") goes to the player whose track is shown, when the track names one: the adapter's
    // own pick can be another player (a video playing beside the music, which never shows).
    void send(const QStringList& arguments);

    void togglePlayPause();
    void next();
    void previous();
    void seek(double seconds);
    // A snapshot `after` seconds from now; `again` uses a second slot. An immediate request
    // within 1.2 s of the last snapshot is dropped; in the demo mode every request is.
    void resync(double after, bool again);

    // The demo's values; no adapter runs for them. No track clears them.
    void setShowcase(const std::optional<Track>& track, const QImage& cover, const QList<QColor>& colors);
    // Fills in the demo's sample track, cover and palette.
    void showcase();
    // The demo's cover: 400 × 400, a warm yellow to orange to plum gradient falling to the right.
    static QImage sampleCover();
    void openYouTubeMusic();

    // The adapter run: by default `quillmere-nowplaying` beside the program. It counts only as
    // an executable file.
    QString adapter() const;
    void setAdapter(const QString& program) { adapter_ = program; }

    // One message of the stream (or a snapshot wrapped as a replacement).
    void apply(const QJsonObject& message);
    // Bytes as the stream prints them: cut at line feeds into messages. A line longer than
    // `parsedAway` (one that carries a cover) is parsed on the cover queue, and the lines after
    // it wait for it, so messages still apply in order.
    void take(const QByteArray& bytes);
    static constexpr qsizetype parsedAway = 256 * 1024;
    // The machine woke: the stream is restarted 2 s later.
    void woke();

    bool streamRunning() const { return process_ != nullptr; }
    bool snapshotRunning() const { return snapshot_ != nullptr; }
    // Whether a cover the adapter sent is being decoded.
    bool decodingCover() const { return !decoding_.isEmpty(); }

    // Which player the side channel shows, while it shows one.
    const std::optional<QString>& sideApp() const { return sideApp_; }
    // Whether a side poll is on its way (queued, running, or its answer not yet taken).
    bool sidePolling() const { return scripts_->polling(); }

    // Players whose tracks never show: video players, the file manager, previews.
    static bool ignored(const QString& bundleID);
    // The mark a payload carries in place of a cover's base64 once it is lifted out: '#' (never
    // in base64), the text's length, a hyphen and its last 48 characters.
    static QString signature(const QByteArray& base64);
    // Takes the cover's base64 out of `payload` and leaves its mark in its place: megabytes the
    // main thread then never converts, copies or compares. Nothing when the payload carries no
    // cover, or only a mark. Any thread.
    static std::optional<QByteArray> liftCover(QJsonObject& payload);
    static constexpr qsizetype lineCap = 32 * 1024 * 1024;
    static constexpr double snapshotLimit = 5.0;

Q_SIGNALS:
    void changed();

private:
    using Snapshot = std::function<void(const QJsonValue&)>;
    // Bytes in the pieces they were read in: a cover's megabytes are joined, and so copied whole,
    // on the cover queue, never as they are read.
    struct Pieces {
        QByteArrayList list;
        qsizetype size = 0;
        void append(const QByteArray& piece)
        {
            size += piece.size();
            if (!piece.isEmpty())
                list.append(piece);
        }
        QByteArray joined() const { return list.join(); }
    };

    void follow(bool playing);
    void clear();
    // Lets the shown track go 1.2 s from now, unless the payload shows a track again by then.
    void letGo();
    // `arguments` for a stream or a snapshot, naming the player shown: a run of the adapter
    // knows nothing of what was active before it started, and would otherwise pick among
    // paused players by their names.
    QStringList withShown(QStringList arguments) const;
    void updateApp(const QString& bundleID);
    void message(const Pieces& line);
    void parsed(int generation, const QJsonObject& received, const std::optional<QByteArray>& cover);
    // The cover lifted out of the message or snapshot about to apply.
    void keepCover(const QByteArray& base64);
    void applyCover();
    void coverDecoded(const QString& mark, const QImage& image, const QList<QColor>& colors);
    void watch();
    // Runs each poll only while it could act.
    void pace();
    void idlePoll();
    void check();
    void fetch(Snapshot done);
    void endSnapshot(QProcess* process, bool ok);
    void reconcile(const QJsonValue& value);
    void fallBack(bool forward);
    // The scripting side channel: when to ask the players the adapter may not see, and what
    // their answers show.
    void sideCheck();
    void sideAnswered(const std::optional<ScriptedPlayers::Answer>& answer);
    void sideCovered(const QString& app, const QImage& image, const QList<QColor>& colors);
    void sideEnded();
    template <typename Change>
    void publish(std::optional<Curve> curve, Change&& change);
    bool trusted() const;

    std::optional<Track> track_;
    QImage artwork_;
    QList<QColor> palette_;
    QString appName_;
    bool active_ = false;
    Scheduler::Handle quietWork_;
    Scheduler::Handle coverWork_;
    Scheduler::Handle clearWork_;
    QProcess* process_ = nullptr;
    Pieces buffer_;
    // The rest of a line past the cap is being dropped.
    bool skipping_ = false;
    // A long line is being parsed on the cover queue; the lines that came after it wait here.
    bool parsing_ = false;
    QList<Pieces> waitingLines_;
    QJsonObject payload_;
    QString artworkSignature_;
    // The signature of the adapter's cover being decoded; empty for none.
    QString decoding_;
    // The last cover lifted out of a payload, until its decoding begins.
    QString keptMark_;
    QByteArray keptCover_;
    bool stopping_ = false;
    int generation_ = 0;
    bool watching_ = false;
    Scheduler::Handle resyncWork_;
    Scheduler::Handle laterWork_;
    QDateTime lastResync_;
    double pollGap_ = 2.0;
    QDateTime nextPoll_;
    // The last snapshot found a player the program ignores playing: the other sound is its.
    bool ignoredSound_ = false;
    std::optional<QString> sideApp_;
    QString sideTitle_;
    ScriptedPlayers* scripts_;
    Poll sidePoll_;
    QDateTime trustAfter_;

    QString adapter_;
    Scheduler::Handle restartWork_;
    Scheduler::Handle wakeWork_;
    Scheduler::Handle skipWork_;
    Scheduler::Handle sideWork_;
    Poll idlePoll_;
    Poll playingPoll_;
    QProcess* snapshot_ = nullptr;
    Pieces snapshotOut_;
    Scheduler::Handle snapshotWatch_;
    QList<Snapshot> waiting_;
};
