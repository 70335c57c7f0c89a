#include "Services/Activity.h"

#include "Model/Config.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Characters as a reader counts them: an accented letter or an emoji with modifiers is one.
int characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

template <typename Change>
void Activity::publish(Change&& change)
{
    withAnimation(Motion::live, [&] {
        change();
        Q_EMIT changed();
    });
}

template <typename Change>
void Activity::publishInPlace(Change&& change)
{
    withoutAnimation([&] {
        change();
        Q_EMIT changed();
    });
}

Activity& Activity::shared()
{
    static Activity* instance = new Activity(Config::shared());
    return *instance;
}

Activity::Activity(Config& config, QObject* parent) : QObject(parent), config_(config) {}

void Activity::setLocked(bool locked)
{
    locked_ = locked;
    Q_EMIT changed();
}

void Activity::setSiri(bool siri)
{
    siri_ = siri;
    Q_EMIT changed();
}

void Activity::show(const QString& title, const QString& detail, const QUrl& file, bool warning,
                    const QString& symbol, const QString& app, double seconds)
{
    publish([&] { notice_ = Notice{QUuid::createUuid(), title, detail, file, warning, symbol, app, false}; });
    noticeWork_ = Scheduler::shared().after(seconds, [this] { publish([this] { notice_.reset(); }); });
}

void Activity::showLoading(const QString& title, const QString& detail)
{
    noticeWork_.cancel();
    if (notice_ && notice_->loading) {
        // Same id: the card keeps its place and only its texts change.
        publishInPlace([&] {
            notice_->title = title;
            notice_->detail = detail;
        });
    } else {
        publish([&] {
            notice_ = Notice{QUuid::createUuid(), title, detail, QUrl(), false, "arrow.down", QString(), true};
        });
    }
    // A download that never reports its end must not leave the card up for good.
    noticeWork_ = Scheduler::shared().after(6, [this] {
        if (notice_ && notice_->loading)
            publish([this] { notice_.reset(); });
    });
}

void Activity::endLoading()
{
    if (!notice_ || !notice_->loading)
        return;
    noticeWork_.cancel();
    publish([this] { notice_.reset(); });
}

void Activity::dismissNotice()
{
    noticeWork_.cancel();
    publish([this] { notice_.reset(); });
}

void Activity::volumeChanged(double level)
{
    if (!config_.liveVolume())
        return;
    if (volume_)
        publishInPlace([&] { volume_ = level; });
    else
        publish([&] { volume_ = level; });
    volumeWork_ = Scheduler::shared().after(1.6, [this] { publish([this] { volume_.reset(); }); });
}

void Activity::songChanged(const QString& title, const QString& artist)
{
    if (!config_.liveMusic() || !config_.songChange() || title.isEmpty())
        return;
    if (song_ && song_->title == title) {
        // The showing track came back (a late artist, or a skip away and back within the
        // debounce): whatever was waiting to replace it is stale.
        pending_.reset();
        pendingWork_.cancel();
        if (!artist.isEmpty() && artist != song_->artist)
            publishInPlace([&] { song_->artist = artist; });
        return;
    }
    pending_ = std::make_pair(title, artist);
    // The first change of a burst starts the debounce; later ones only replace the pair.
    if (pendingWork_.pending())
        return;
    pendingWork_ = Scheduler::shared().after(0.35, [this] { announcePending(); });
}

void Activity::announcePending()
{
    if (!pending_)
        return;
    const auto [title, artist] = *std::exchange(pending_, std::nullopt);
    const Song song{QUuid::createUuid(), title, artist};
    publish([&] { song_ = song; });
    songWork_ = Scheduler::shared().after(songSeconds(title, artist), [this] { publish([this] { song_.reset(); }); });
}

void Activity::pluggedIn()
{
    if (!config_.liveCharging())
        return;
    publish([this] { charging_ = true; });
    chargeWork_ = Scheduler::shared().after(3, [this] { publish([this] { charging_ = false; }); });
}

double Activity::songSeconds(const QString& title, const QString& artist)
{
    const int characters = characterCount(title) + characterCount(artist);
    return std::min(std::max(0.2 * characters + 1.6, 3.5), 11.0);
}
