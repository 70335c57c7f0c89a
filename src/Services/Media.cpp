/*
 * Keeps what is shown of the playing track (title, cover, colours, application) in step with a
 * helper program. Its stream passes through take(), message() and apply(), which folds each
 * message into payload_ and derives the track from it; snapshots from fetch() reach apply() by way
 * of reconcile(). Players driven by scripts come in through sideAnswered() and hold the display
 * while sideApp_ is set. Heavy parsing and decoding runs on the cover queue and returns to the
 * main thread, where generation_ and decoding_ weed out late results. Shown state changes inside
 * publish(), which also resets the polling and announces the change.
 */
#include "Services/Media.h"

#include "Model/Showcase.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Platform/AppIds.h"
#include "Platform/AppTable.h"
#include "Platform/AudioWatch.h"
#include "Platform/ChildTie.h"
#include "Platform/Clock.h"
#include "Platform/DesktopEntry.h"
#include "Platform/LastingQueue.h"
#include "Platform/RunningPlayers.h"
#include "Platform/SleepWatch.h"
#include "Services/Activity.h"
#include "Services/CoverImage.h"
#include "Services/CoverPalette.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QThreadPool>
#include <QUrl>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

const QString title = QStringLiteral("title");
const QString artworkData = QStringLiteral("artworkData");
const Curve coverFade = Curve::easeInOut(0.6);
const QString musicApp = QStringLiteral("com.apple.Music");

QString bundleOf(const QJsonObject& payload)
{
    const QJsonValue parent = payload.value(QStringLiteral("parentApplicationBundleIdentifier"));
    if (parent.isString())
        return parent.toString();
    return payload.value(QStringLiteral("bundleIdentifier")).toString();
}

double number(const QJsonObject& payload, const QString& key, double otherwise)
{
    const QJsonValue value = payload.value(key);
    return value.isDouble() ? value.toDouble() : otherwise;
}

bool before(const QDateTime& now, const QDateTime& moment) { return moment.isValid() && now < moment; }

// One JSON value, a bare null or number included.
std::optional<QJsonValue> parseValue(const QByteArray& text)
{
    QJsonParseError error;
    // QJsonDocument reads objects and arrays, so the text is wrapped in an array first. Null then
    // gives one element; empty output gives none and 1,2 gives two, and both are refused.
    const QJsonDocument document = QJsonDocument::fromJson("[" + text + "]", &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

// A snapshot's answer, with its cover lifted out.
struct Snapshotted {
    // Empty when the output is not one JSON value. That differs from a JSON null, which
    // reconcile() takes as a proper answer: nothing holds a track.
    std::optional<QJsonValue> value;
    std::optional<QByteArray> cover;
};
Snapshotted snapshotted(const QByteArray& output)
{
    Snapshotted answer{parseValue(output), std::nullopt};
    if (answer.value && answer.value->isObject()) {
        QJsonObject payload = answer.value->toObject();
        answer.cover = Media::liftCover(payload);
        if (answer.cover)
            answer.value = payload;
    }
    return answer;
}

// Covers are decoded one at a time, the scripted players' included (with their downloads), and
// long lines are parsed here too. The queue lives as long as the process: a download under way
// when the service ends is never waited for, and what it answers finds no one and is dropped.
QThreadPool& covers()
{
    static QThreadPool& queue = LastingQueue::make("quillmere.covers");
    return queue;
}

} // namespace

// The place is worked out from the last report, not counted up: elapsed 102 with a timestamp 4
// seconds old and a rate of 1.5 gives 108. A rate of 0 while playing counts as 1. A duration of 0
// sets no upper bound.
double Media::Track::position(const QDateTime& now) const
{
    double seconds = elapsed;
    if (playing)
        seconds += timestamp.msecsTo(now) / 1000.0 * (rate == 0 ? 1 : rate);
    seconds = std::max(seconds, 0.0);
    if (duration > 0)
        seconds = std::min(seconds, duration);
    return seconds;
}

Media& Media::shared()
{
    static Media* instance = new Media;
    return *instance;
}

Media::Media(QObject* parent)
    : QObject(parent), scripts_(new ScriptedPlayers(covers(), this))
{
    connect(scripts_, &ScriptedPlayers::answered, this, &Media::sideAnswered);
    connect(scripts_, &ScriptedPlayers::coverFetched, this, &Media::sideCovered);
}

Media::~Media()
{
    stop();
    if (snapshot_) {
        // Disconnected before the kill, or its finished signal would call endSnapshot() on an
        // object being torn down.
        snapshot_->disconnect(this);
        snapshot_->kill();
        snapshot_->waitForFinished(1000);
    }
}

QColor Media::tint() const { return palette_.isEmpty() ? QColor(Qt::white) : palette_.first(); }

template <typename Change>
void Media::publish(std::optional<Curve> curve, Change&& change)
{
    // Stays open until the function returns, so slots called directly by changed() still run
    // inside it. pace() comes after the change because it reads the new state.
    Transaction transaction(curve);
    change();
    pace();
    Q_EMIT changed();
}

// True for 900 ms after togglePlayPause(). The state was flipped on the spot then, and reports
// still carrying the old one must not flip it back.
bool Media::trusted() const { return before(Clock::now(), trustAfter_); }

QString Media::adapter() const
{
    const QString program = adapter_.isEmpty()
        ? QCoreApplication::applicationDirPath() + QStringLiteral("/quillmere-nowplaying")
        : adapter_;
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

// The adapter passes over the same players while one it shows plays.
bool Media::ignored(const QString& bundleID) { return AppTable::neverShown(bundleID.toStdString()); }

QString Media::signature(const QByteArray& base64)
{
    // Stands in for the cover's long text: 120000 characters become #120000- and the last 48 of
    // them. The # is no base64 character, so liftCover() can tell a mark from a cover. Two covers
    // with the same length and ending count as one.
    return '#' + QString::number(base64.size()) + '-' + QString::fromLatin1(base64.right(48));
}

// Moves the cover's text out of the payload and leaves its signature there. A payload already
// holding a mark is left alone and gives nothing, so apply() can call this again on a message
// lifted on the queue.
std::optional<QByteArray> Media::liftCover(QJsonObject& payload)
{
    const auto data = payload.constFind(artworkData);
    if (data == payload.constEnd() || !data->isString())
        return std::nullopt;
    const QString text = data->toString();
    if (text.startsWith('#'))
        return std::nullopt;
    QByteArray base64 = text.toLatin1();
    payload.insert(artworkData, signature(base64));
    return base64;
}

// Has to be called before apply() for the same message: applyCover() starts decoding only when the
// payload's mark equals the one kept here. There is room for one cover; a newer one replaces it.
void Media::keepCover(const QByteArray& base64)
{
    keptMark_ = signature(base64);
    keptCover_ = base64;
}

void Media::start()
{
    if (process_)
        return;
    const QString program = adapter();
    if (program.isEmpty())
        return;
    stopping_ = false;
    // Each stream gets its own number. Output and parse results bearing an older one are dropped,
    // so nothing from a former stream mixes with the fresh buffer.
    const int generation = ++generation_;
    buffer_ = {};
    skipping_ = false;
    parsing_ = false;
    waitingLines_.clear();

    auto* process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(
        withShown({QStringLiteral("stream"), QStringLiteral("--micros"), QStringLiteral("--debounce=50")}));
    ChildTie::tie(*process);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process, generation] {
        const QByteArray bytes = process->readAllStandardOutput();
        if (generation == generation_)
            take(bytes);
    });
    // Serves both ways a process can go. One that ran and ended is started again after 2 seconds;
    // one that failed to start emits no finished signal and is not tried again. A process already
    // replaced is only deleted.
    const auto ended = [this, process, generation](bool restart) {
        process->deleteLater();
        if (generation != generation_ || process_ != process)
            return;
        process_ = nullptr;
        if (restart && !stopping_)
            restartWork_ = Scheduler::shared().after(2.0, [this] { start(); });
    };
    connect(process, &QProcess::finished, this, [ended] { ended(true); });
    connect(process, &QProcess::errorOccurred, this, [ended](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            ended(false);
    });
    // Set before start(), as a failure may be reported from inside that call and ended() must find
    // the process here.
    process_ = process;
    process->start();
    watch();
}

void Media::stop()
{
    stopping_ = true;
    ++generation_;
    parsing_ = false;
    waitingLines_.clear();
    // A restart already on its way would undo the stop.
    restartWork_.cancel();
    if (!process_)
        return;
    QProcess* process = process_;
    process_ = nullptr;
    process->disconnect(this);
    // Killed, it is collected and let go when it has ended: the main thread never waits for it
    // (a process stuck in the kernel can take any time to end).
    if (process->state() == QProcess::NotRunning) {
        // It will emit no finished signal any more, so the connection made below would not delete
        // it.
        process->deleteLater();
        return;
    }
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->kill();
}

void Media::send(const QStringList& arguments)
{
    const QString program = adapter();
    if (program.isEmpty())
        return;
    QStringList command = arguments;
    const QString verb = arguments.value(0);
    if ((verb == u"send" || verb == u"seek") && track_ && !track_->bundleID.isEmpty())
        command.append(QStringLiteral("--player=") + track_->bundleID);
    ChildTie::startCommand(program, command, this);
}

QStringList Media::withShown(QStringList arguments) const
{
    if (track_ && !track_->bundleID.isEmpty())
        arguments.append(QStringLiteral("--shown=") + track_->bundleID);
    return arguments;
}

// Cuts the output into lines; buffer_ carries an unfinished one over to the next call. From ab,
// line feed, cd, the line ab goes out and cd waits. Handling a line can lead to a stop or restart,
// so the generation is checked each round and the rest of the bytes let go.
void Media::take(const QByteArray& bytes)
{
    const int generation = generation_;
    qsizetype from = 0;
    while (from < bytes.size() && generation == generation_) {
        const qsizetype feed = bytes.indexOf('\n', from);
        const qsizetype end = feed < 0 ? bytes.size() : feed;
        if (skipping_) {
            skipping_ = feed < 0;
        } else if (buffer_.size + (end - from) > lineCap) {
            // A line this long is no message: dropped up to its line feed.
            buffer_ = {};
            skipping_ = feed < 0;
        } else {
            buffer_.append(from == 0 && end == bytes.size() ? bytes : bytes.sliced(from, end - from));
            if (feed >= 0)
                message(std::exchange(buffer_, {}));
        }
        if (feed < 0)
            break;
        from = feed + 1;
    }
}

void Media::message(const Pieces& line)
{
    if (parsing_) {
        // Lines can be differences that build on one another, so while a long one is parsed
        // elsewhere the later ones must queue up behind it.
        waitingLines_.append(line);
        return;
    }
    if (line.size <= parsedAway) {
        const QJsonDocument document = QJsonDocument::fromJson(line.joined());
        if (document.isObject())
            apply(document.object());
        return;
    }
    // Megabytes of a cover in base64 take the main thread tens of milliseconds to parse, and as
    // long again to copy and convert: the cover is lifted out of the message there too.
    parsing_ = true;
    QPointer<Media> self(this);
    covers().start([self, generation = generation_, line] {
        // A line that is not valid JSON gives an empty object here. It is sent back all the same,
        // since parsed() is what clears parsing_ and frees the waiting lines; apply() then ignores
        // it for want of a type.
        QJsonObject received = QJsonDocument::fromJson(line.joined()).object();
        QJsonObject payload = received.value(QStringLiteral("payload")).toObject();
        const std::optional<QByteArray> cover = liftCover(payload);
        if (cover)
            received.insert(QStringLiteral("payload"), payload);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, generation, received, cover] {
            if (self)
                self->parsed(generation, received, cover);
        }, Qt::QueuedConnection);
    });
}

void Media::parsed(int generation, const QJsonObject& received, const std::optional<QByteArray>& cover)
{
    // A stream started or stopped since: its lines were let go then.
    if (generation != generation_)
        return;
    parsing_ = false;
    if (cover)
        keepCover(*cover);
    apply(received);
    // The list is emptied first because message() may fill it again. With three lines waiting and
    // the second one long, the first is applied, the second goes to the queue and the third is
    // appended anew, in the right order.
    const QList<Pieces> waiting = std::exchange(waitingLines_, {});
    for (const Pieces& line : waiting) {
        if (generation != generation_)
            break;
        message(line);
    }
}

void Media::apply(const QJsonObject& message)
{
    if (message.value(QStringLiteral("type")) != QJsonValue(QStringLiteral("data")))
        return;
    const bool diff = message.value(QStringLiteral("diff")).toBool(false);
    const QJsonValue payload = message.value(QStringLiteral("payload"));
    if (payload.isObject() && !payload.toObject().isEmpty()) {
        QJsonObject changes = payload.toObject();
        if (const auto cover = liftCover(changes))
            keepCover(*cover);
        // A difference changes only the keys it names, and null removes one: {"playing": false}
        // leaves title and cover as they were. A full message replaces everything, so keys it
        // lacks are gone.
        if (diff) {
            for (auto it = changes.begin(); it != changes.end(); ++it) {
                if (it->isNull())
                    payload_.remove(it.key());
                else
                    payload_.insert(it.key(), *it);
            }
        } else {
            payload_ = changes;
        }
    } else {
        // An empty full message means that nothing holds a track; an empty difference means that
        // nothing changed.
        if (!diff)
            clear();
        return;
    }

    const QString name = payload_.value(title).toString();
    if (name.isEmpty()) {
        clear();
        return;
    }
    const QString bundle = bundleOf(payload_);
    // The adapter names a player that never shows only when no other holds a track: the one
    // shown has quit or let its track go. Its payload stays, for the differences that follow.
    if (ignored(bundle)) {
        letGo();
        return;
    }
    const QDateTime now = Clock::now();
    bool playing = payload_.value(QStringLiteral("playing")).toBool(false);
    if (trusted() && track_ && track_->title == name)
        playing = track_->playing;
    // A scripted player keeps the display until the stream reports something playing. payload_ has
    // been updated by now, so returning loses none of the message.
    if (sideApp_) {
        if (!playing)
            return;
        sideApp_.reset();
        pace();
    }

    Track next;
    next.title = name;
    next.artist = payload_.value(QStringLiteral("artist")).toString();
    next.album = payload_.value(QStringLiteral("album")).toString();
    next.bundleID = bundle;
    next.playing = playing;
    next.duration = number(payload_, QStringLiteral("durationMicros"), 0) / 1e6;
    next.elapsed = number(payload_, QStringLiteral("elapsedTimeMicros"), 0) / 1e6;
    const QJsonValue stamp = payload_.value(QStringLiteral("timestampEpochMicros"));
    // Without a stamp the elapsed time is taken as measured now. Otherwise microseconds are cut to
    // milliseconds: 1500999 becomes 1500.
    next.timestamp = stamp.isUndefined() ? now
                                         : QDateTime::fromMSecsSinceEpoch(qint64(std::floor(stamp.toDouble(0) / 1000)),
                                                                          Qt::UTC);
    next.rate = number(payload_, QStringLiteral("playbackRate"), 1);

    // A gap between two tracks ends here: the clearing that letGo() put off is cancelled before
    // the display is emptied.
    clearWork_.cancel();
    if (!track_ || track_->bundleID != bundle)
        updateApp(bundle);
    if (track_ && playing && (track_->title != next.title || track_->artist != next.artist))
        Activity::shared().songChanged(next.title, next.artist);
    if (!track_ || *track_ != next)
        publish(Motion::soft, [&] { track_ = next; });
    follow(playing);
    applyCover();
}

void Media::applyCover()
{
    const QJsonValue data = payload_.value(artworkData);
    if (data.isString()) {
        const QString mark = data.toString();
        const QString kept = std::exchange(keptMark_, QString());
        const QByteArray text = std::exchange(keptCover_, QByteArray());
        // A mark without its text was decoded, or given up, already.
        if (mark == artworkSignature_ || mark == decoding_ || mark != kept)
            return;
        // The latest mark alone is awaited. When B is started while A is still decoding, A's
        // result comes back to a decoding_ of B and coverDecoded() drops it.
        decoding_ = mark;
        // On the cover queue: a cover can be thousands of pixels a side.
        QPointer<Media> self(this);
        covers().start([self, text, mark] {
            const auto bytes = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
            const QImage image = bytes ? CoverImage::decode(*bytes) : QImage();
            const QList<QColor> colors = CoverPalette::extract(image);
            QMetaObject::invokeMethod(QCoreApplication::instance(), [self, mark, image, colors] {
                if (self)
                    self->coverDecoded(mark, image, colors);
            }, Qt::QueuedConnection);
        });
        return;
    }
    // A new track may arrive before its cover, so the old one stays 1.6 seconds and goes only if
    // the payload still has none. Further messages do not prolong the wait while it is pending.
    if (artwork_.isNull() || coverWork_.pending())
        return;
    coverWork_ = Scheduler::shared().after(1.6, [this] {
        if (payload_.contains(artworkData))
            return;
        artworkSignature_.clear();
        publish(coverFade, [this] {
            artwork_ = QImage();
            palette_.clear();
        });
    });
}

// Switches active_ on at once but off only after 2.2 seconds, and then only if nothing plays
// again, so a short pause changes nothing. Playing also puts the idle polling back to its shortest
// gap.
void Media::follow(bool playing)
{
    if (playing) {
        pollGap_ = 2.0;
        nextPoll_ = QDateTime();
        quietWork_.cancel();
        if (!active_)
            publish(std::nullopt, [this] { active_ = true; });
        return;
    }
    if (!active_ || quietWork_.pending())
        return;
    quietWork_ = Scheduler::shared().after(2.2, [this] {
        if (!track_ || !track_->playing)
            publish(Curve::easeInOut(0.6), [this] { active_ = false; });
    });
}

void Media::coverDecoded(const QString& mark, const QImage& image, const QList<QColor>& colors)
{
    if (mark != decoding_)
        return;
    decoding_.clear();
    // No picture, or the track moved on meanwhile: the cover shown stays until the payload says.
    if (image.isNull() || payload_.value(artworkData).toString() != mark)
        return;
    artworkSignature_ = mark;
    coverWork_.cancel();
    publish(coverFade, [&] {
        artwork_ = image;
        palette_ = colors;
    });
}

void Media::clear()
{
    payload_ = QJsonObject();
    letGo();
}

// Gives a player 1.2 seconds to come up with another track before the display is emptied. Whether
// it did is read from payload_ when the time is over. A scripted player's track is not the
// stream's to clear.
void Media::letGo()
{
    if (sideApp_ || !track_ || clearWork_.pending())
        return;
    clearWork_ = Scheduler::shared().after(1.2, [this] {
        const QString name = payload_.value(title).toString();
        if (!name.isEmpty() && !ignored(bundleOf(payload_)))
            return;
        coverWork_.cancel();
        artworkSignature_.clear();
        publish(Motion::soft, [this] {
            track_.reset();
            artwork_ = QImage();
            palette_.clear();
            active_ = false;
        });
    });
}

// The first identifier that has a desktop entry gives the name. With none the name becomes empty
// instead of keeping that of the previous application.
void Media::updateApp(const QString& bundleID)
{
    QString name;
    const QStringList folders = DesktopEntry::applicationFolders();
    for (const QString& id : AppIds::desktopEntries(bundleID)) {
        if (!DesktopEntry::validId(id))
            continue;
        if (const auto entry = DesktopEntry::find(id, folders)) {
            name = entry->name;
            break;
        }
    }
    if (name != appName_)
        publish(std::nullopt, [&] { appName_ = name; });
}

void Media::setShowcase(const std::optional<Track>& track, const QImage& cover, const QList<QColor>& colors)
{
    publish(std::nullopt, [&] {
        track_ = track;
        artwork_ = cover;
        palette_ = colors;
        appName_ = QStringLiteral("Music");
        active_ = track.has_value();
    });
}

void Media::showcase()
{
    Track track;
    track.title = QStringLiteral("Midnight Drive");
    track.artist = QStringLiteral("Neon Harbor");
    track.album = QStringLiteral("After Hours");
    track.bundleID = musicApp;
    track.playing = true;
    track.duration = 218;
    track.elapsed = 102;
    track.timestamp = Clock::now();
    track.rate = 1;
    setShowcase(track, sampleCover(), {QColor::fromRgbF(1.0, 0.42, 0.24), QColor::fromRgbF(0.48, 0.12, 0.42)});
}

QImage Media::sampleCover()
{
    constexpr int side = 400;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // At −50° (y up) the gradient runs right and down; its ends lie where the lines across it
    // touch the far corners, so the whole square is covered from the first colour to the last.
    const double angle = qDegreesToRadians(50.0);
    const QPointF direction(std::cos(angle), std::sin(angle));
    const double reach = side * (std::abs(direction.x()) + std::abs(direction.y())) / 2;
    const QPointF centre(side / 2.0, side / 2.0);
    QLinearGradient gradient(centre - direction * reach, centre + direction * reach);
    gradient.setColorAt(0, QColor::fromRgbF(1.0, 0.83, 0.42));
    gradient.setColorAt(0.5, QColor::fromRgbF(1.0, 0.42, 0.24));
    gradient.setColorAt(1, QColor::fromRgbF(0.48, 0.12, 0.42));
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    return image;
}

void Media::openYouTubeMusic()
{
    const QUrl address(QStringLiteral("https://music.youtube.com/"), QUrl::StrictMode);
    if (address.isValid())
        QDesktopServices::openUrl(address);
}

void Media::watch()
{
    if (watching_)
        return;
    watching_ = true;
    AudioWatch& audio = AudioWatch::shared();
    audio.onChange = [this] {
        pollGap_ = 2.0;
        nextPoll_ = QDateTime();
        ignoredSound_ = false;
        // Asked twice, as a player may make its sound before its track is known. The two wait in
        // separate members, so the later does not replace the earlier.
        resync(0.8, false);
        resync(2.5, true);
        pace();
    };
    audio.start();
    // The players' watch may outlive this service.
    RunningPlayers::shared().onChange = [self = QPointer(this)] {
        if (self)
            self->pace();
    };
    connect(&SleepWatch::shared(), &SleepWatch::woke, this, &Media::woke);
    idlePoll_.begin(2.0, [this] { idlePoll(); });
    sidePoll_.begin(2.5, [this] { sideCheck(); });
    playingPoll_.begin(3.0, [this] {
        if (track_ && track_->playing && !trusted())
            check();
    });
    pace();
}

// Works out afresh which timers run, so it has to be called whenever something it reads changes;
// publish() does so for the track. Snapshots while idle are asked for only when something sounds
// that is not put down to an ignored player.
void Media::pace()
{
    if (!watching_)
        return;
    const bool playing = track_ && track_->playing;
    idlePoll_.run(!playing && AudioWatch::shared().anyPlaying() && !ignoredSound_);
    playingPoll_.run(playing);
    const bool sidePlayer = ScriptedPlayers::anyRunning();
    sidePoll_.run(sideApp_ || (!playing && sidePlayer));
}

void Media::woke()
{
    wakeWork_ = Scheduler::shared().after(2.0, [this] {
        stop();
        start();
    });
}

void Media::idlePoll()
{
    if (track_ && track_->playing)
        return;
    const QDateTime now = Clock::now();
    if (before(now, nextPoll_) || !AudioWatch::shared().anyPlaying())
        return;
    // The gap grows from 2.0 to 2.8, 3.92 and then 5.0, where it stays, so a sound without a track
    // is asked about less and less often. follow() and a change of sound set it back.
    pollGap_ = std::min(pollGap_ * 1.4, 5.0);
    nextPoll_ = now.addMSecs(qint64(std::llround(pollGap_ * 1000)));
    check();
}

void Media::resync(double after, bool again)
{
    if (Showcase::folder())
        return;
    auto work = [this] { check(); };
    if (again) {
        laterWork_ = Scheduler::shared().after(after, work);
        return;
    }
    // secondsUntil() is negative for the past: a check 0.5 seconds ago gives -0.5, above -1.2, and
    // an immediate one is dropped. Delayed ones are not held back.
    if (after == 0 && lastResync_.isValid() && Clock::secondsUntil(lastResync_) > -1.2)
        return;
    resyncWork_ = Scheduler::shared().after(after, work);
}

void Media::check()
{
    lastResync_ = Clock::now();
    fetch([this](const QJsonValue& value) { reconcile(value); });
}

// done is called at most once, and not at all when there is no adapter or the snapshot fails, so a
// caller must not count on it to finish something.
void Media::fetch(Snapshot done)
{
    const QString program = adapter();
    if (program.isEmpty())
        return;
    // A request made while a snapshot runs takes that snapshot's answer.
    waiting_.append(std::move(done));
    if (snapshot_)
        return;
    auto* process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(withShown({QStringLiteral("get"), QStringLiteral("--micros")}));
    ChildTie::tie(*process);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    snapshot_ = process;
    snapshotOut_ = {};
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
        snapshotOut_.append(process->readAllStandardOutput());
        if (snapshotOut_.size > lineCap)
            process->kill();
    });
    connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus status) {
        if (snapshot_ == process)
            snapshotOut_.append(process->readAllStandardOutput());
        endSnapshot(process, status == QProcess::NormalExit && code == 0 && snapshotOut_.size <= lineCap);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            endSnapshot(process, false);
    });
    // A snapshot that hangs would hold every later one back.
    snapshotWatch_ = Scheduler::shared().after(snapshotLimit, [process] { process->kill(); });
    process->start();
}

void Media::endSnapshot(QProcess* process, bool ok)
{
    if (snapshot_ != process)
        return;
    snapshot_ = nullptr;
    // The watch holds the bare process pointer, so it is cancelled before the process is deleted.
    snapshotWatch_.cancel();
    process->deleteLater();
    // Taken out before anyone is called: with snapshot_ null too, a waiting function may call
    // fetch() again and start a new process.
    const QList<Snapshot> waiting = std::move(waiting_);
    waiting_.clear();
    const Pieces output = std::exchange(snapshotOut_, {});
    if (!ok)
        return;
    const auto answer = [this, waiting](const Snapshotted& snapshot) {
        if (!snapshot.value)
            return;
        if (snapshot.cover)
            keepCover(*snapshot.cover);
        for (const Snapshot& done : waiting)
            done(*snapshot.value);
    };
    if (output.size <= parsedAway) {
        answer(snapshotted(output.joined()));
        return;
    }
    // A snapshot with a cover is megabytes, parsed as the stream's long lines are.
    QPointer<Media> self(this);
    covers().start([self, output, answer] {
        const Snapshotted snapshot = snapshotted(output.joined());
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, snapshot, answer] {
            if (self)
                answer(snapshot);
        }, Qt::QueuedConnection);
    });
}

void Media::reconcile(const QJsonValue& value)
{
    if (value.isObject() && !value.toObject().value(title).toString().isEmpty()) {
        const QJsonObject payload = value.toObject();
        const QString bundle = bundleOf(payload);
        const bool playing = payload.value(QStringLiteral("playing")).toBool(false);
        if (trusted())
            return;
        // While a player the program ignores plays (a video beside the music), the other sound
        // may be its, and polling again would find it again until the sound changes.
        if (payload.value(QStringLiteral("neverShownPlaying")).toBool() && !ignoredSound_) {
            ignoredSound_ = true;
            pace();
        }
        if (!ignored(bundle)) {
            if (track_ && track_->title == payload.value(title).toString() && track_->bundleID == bundle
                && track_->playing == playing)
                return;
            // The snapshot differs from what is shown, so it is applied as if it were a full
            // message and the stream begun anew. The order matters: start() passes the shown
            // player on, which apply() may just have changed.
            apply(QJsonObject{{"type", "data"}, {"diff", false}, {"payload", payload}});
            stop();
            start();
            return;
        }
        // The adapter names such a player only when none it shows holds a track: as good as none.
    } else if (!value.isNull()) {
        // An object without a title, or any other odd value, proves nothing, so the track stays.
        // Only null, or an ignored player, clears it.
        return;
    }
    if (track_) {
        clear();
        stop();
        start();
    }
}

void Media::togglePlayPause()
{
    if (sideApp_)
        scripts_->command(*sideApp_, QStringLiteral("playpause"));
    else
        send({QStringLiteral("send"), QStringLiteral("2")});
    const QDateTime now = Clock::now();
    trustAfter_ = now.addMSecs(900);
    if (!track_)
        return;
    Track flipped = *track_;
    // Worked out while playing still has its old value: at a rate of 1, pausing 4 seconds after a
    // report of 102 freezes the place at 106. Flipped first, it would fall back to 102.
    flipped.elapsed = flipped.position(now);
    flipped.timestamp = now;
    flipped.playing = !flipped.playing;
    publish(std::nullopt, [&] { track_ = flipped; });
    follow(flipped.playing);
}

void Media::next()
{
    if (sideApp_) {
        scripts_->command(*sideApp_, QStringLiteral("next track"));
        sideWork_ = Scheduler::shared().after(0.5, [this] { sideCheck(); });
        return;
    }
    send({QStringLiteral("send"), QStringLiteral("4")});
    fallBack(true);
}

void Media::previous()
{
    if (sideApp_) {
        scripts_->command(*sideApp_, QStringLiteral("previous track"));
        sideWork_ = Scheduler::shared().after(0.5, [this] { sideCheck(); });
        return;
    }
    send({QStringLiteral("send"), QStringLiteral("5")});
    fallBack(false);
}

void Media::fallBack(bool forward)
{
    if (!track_)
        return;
    const QString name = track_->title;
    const QString bundle = track_->bundleID;
    // For players that do not act on the skip. If the same track is still there after 1.4 seconds,
    // by display and by a snapshot, going back becomes a seek to 0 and going forward one to 0.35
    // seconds before the end, 217.65 for 218, from where it can run out by itself. Tracks of 8
    // seconds or less, or of unknown length, are left alone when going forward.
    skipWork_ = Scheduler::shared().after(1.4, [this, name, bundle, forward] {
        if (!track_ || track_->title != name || track_->bundleID != bundle)
            return;
        fetch([this, name, forward](const QJsonValue& value) {
            if (!value.isObject() || value.toObject().value(title).toString() != name)
                return;
            if (!track_ || track_->title != name)
                return;
            if (!forward)
                seek(0);
            else if (track_->duration > 8)
                seek(std::max(0.0, track_->duration - 0.35));
        });
    });
}

// Microseconds go to the adapter, 12.5 as 12500000, and nothing below 0. The shown track is moved
// at once instead of waiting for a report.
void Media::seek(double seconds)
{
    send({QStringLiteral("seek"), QString::number(qint64(std::max(0.0, seconds * 1e6)))});
    if (!track_)
        return;
    Track moved = *track_;
    moved.elapsed = seconds;
    moved.timestamp = Clock::now();
    publish(std::nullopt, [&] { track_ = moved; });
}

// Scripted players are asked only while the stream has nothing playing or one of them already
// holds the display. The answer comes later, through sideAnswered().
void Media::sideCheck()
{
    if (!sideApp_ && track_ && track_->playing)
        return;
    if (trusted())
        return;
    if (!ScriptedPlayers::anyRunning()) {
        if (sideApp_)
            sideEnded();
        return;
    }
    scripts_->poll();
}

void Media::sideAnswered(const std::optional<ScriptedPlayers::Answer>& answer)
{
    if (!answer) {
        if (sideApp_)
            sideEnded();
        return;
    }
    if (!sideApp_ && track_ && track_->playing)
        return;
    const QString& app = answer->app;
    const QDateTime now = Clock::now();
    Track next;
    next.title = answer->title;
    next.artist = answer->artist;
    next.album = answer->album;
    next.bundleID = app;
    next.playing = true;
    next.duration = answer->duration;
    next.elapsed = answer->elapsed;
    next.timestamp = now;
    next.rate = 1;

    const bool change = !sideApp_ || *sideApp_ != app || sideTitle_ != next.title;
    if (change) {
        // Set before publish(), because pace() reads it to keep the side timer going.
        sideApp_ = app;
        sideTitle_ = next.title;
        clearWork_.cancel();
        Activity::shared().songChanged(next.title, next.artist);
        publish(Motion::soft, [&] { track_ = next; });
        scripts_->fetchCover(app);
    } else if (track_) {
        // Small differences are left alone to keep the display steady: with 100 shown, an answer
        // of 101 changes nothing and one of 104 does.
        if (std::abs(track_->position(now) - next.elapsed) > 2.5 || !track_->playing)
            publish(std::nullopt, [&] { track_ = next; });
    }
    follow(true);
}

void Media::sideCovered(const QString& app, const QImage& image, const QList<QColor>& colors)
{
    if (sideApp_ != app)
        return;
    // Equals no signature, as those begin with #, so a cover from the stream is decoded when its
    // turn comes.
    artworkSignature_ = QStringLiteral("side");
    publish(coverFade, [&] {
        artwork_ = image;
        palette_ = colors;
    });
}

void Media::sideEnded()
{
    // Let go first: while it is set, letGo() refuses to clear the track, and the check below could
    // then not remove it.
    sideApp_.reset();
    sideTitle_.clear();
    artworkSignature_.clear();
    pace();
    check();
}
