#include "Services/Mixer.h"

#include "Model/Showcase.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Platform/AppIds.h"
#include "Platform/DesktopEntry.h"
#include "Services/AppIcons.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

const QString ownId = QStringLiteral("quillmere");

const QSet<QString>& players()
{
    static const QSet<QString> set{
        "com.apple.Music", "com.spotify.client", "ru.yandex.desktop.music", "com.apple.podcasts", "com.apple.TV",
        "com.google.Chrome", "com.apple.Safari", "org.mozilla.firefox", "company.thebrowser.Browser",
        "com.microsoft.edgemac", "com.brave.Browser", "com.operasoftware.Opera", "ru.yandex.desktop.yandex-browser",
        "org.videolan.vlc", "com.colliderli.iina", "com.tidal.desktop", "com.hnc.Discord", "ru.keepcoder.Telegram",
        "us.zoom.xos"};
    return set;
}

QString said(const QString& own) { return own.isEmpty() ? QString() : AppIds::fromDesktopEntry(own); }

// What a stream says it belongs to: the application it names (its id, else its name), else its
// program. Programs that share one binary (every Python or Java program, paplay and pacat) are
// told apart by the names they give.
QString streamId(const SoundStream& stream)
{
    return said(!stream.appId.isEmpty() ? stream.appId : !stream.appName.isEmpty() ? stream.appName : stream.binary);
}

// What earlier versions kept a stream's volume under: its application id, else its program.
QString programId(const SoundStream& stream) { return said(!stream.appId.isEmpty() ? stream.appId : stream.binary); }

} // namespace

Mixer& Mixer::shared()
{
    static auto* instance = new Mixer(SoundServer::shared(), RunningApps::shared(), TapRecord());
    return *instance;
}

Mixer::Mixer(SoundServer& server, RunningApps& running, TapRecord record, QObject* parent)
    : QObject(parent), server_(server), runningApps_(running), record_(std::move(record))
{
}

Mixer::~Mixer()
{
    // The writes below announce stream changes, which must not come back here.
    server_.disconnect(this);
    for (auto& [id, tap] : taps_)
        server_.writeVolumes(tap->restoring(), {});
}

bool Mixer::begins(const QString& id, const QString& prefix)
{
    return !prefix.isEmpty() && id.startsWith(prefix) && (id.size() == prefix.size() || id.at(prefix.size()) == '.');
}

QList<Mixer::Running> Mixer::running() const
{
    QList<Running> list;
    for (const RunningApp& app : runningApps_.list())
        list.append({app.pid, AppIds::fromDesktopEntry(app.desktopId), app.desktopId});
    return list;
}

QString Mixer::appOf(const SoundStream& stream, const QList<Running>& running, const Running** matched) const
{
    return owner(streamId(stream), stream.pid, running, matched);
}

QString Mixer::owner(const QString& bid, qint64 pid, const QList<Running>& running, const Running** matched) const
{
    const Running* match = nullptr;
    for (const Running& app : running)
        if (pid != 0 && app.pid == pid) {
            match = &app;
            break;
        }
    if (!match)
        for (const Running& app : running)
            if (!app.id.isEmpty() && begins(bid, app.id)) {
                match = &app;
                break;
            }
    if (matched)
        *matched = match;
    const QString id = match ? match->id : bid;
    if (id == ownId || begins(bid, ownId))
        return {};
    return id;
}

std::pair<QString, QIcon> Mixer::looks(const QString& desktopId)
{
    auto known = looks_.constFind(desktopId);
    if (known != looks_.cend())
        return *known;
    const auto entry = DesktopEntry::find(desktopId, DesktopEntry::applicationFolders());
    std::pair<QString, QIcon> result{entry ? entry->name : QString(), AppIcons::icon(desktopId)};
    looks_.insert(desktopId, result);
    return result;
}

void Mixer::watch()
{
    ++watchers_;
    if (timer_.pending())
        return;
    refresh();
    timer_ = Scheduler::shared().every(2.0, [this] { refresh(); });
}

void Mixer::unwatch()
{
    watchers_ = std::max(0, watchers_ - 1);
    if (watchers_ > 0 || !levels_.isEmpty())
        return;
    timer_.cancel();
}

void Mixer::rest()
{
    if (watchers_ == 0 && levels_.isEmpty())
        timer_.cancel();
}

void Mixer::listen()
{
    if (listening_)
        return;
    listening_ = true;
    connect(&server_, &SoundServer::streamsChanged, this, &Mixer::streamsChanged);
    server_.start();
}

void Mixer::streamsChanged()
{
    // A new stream of a turned-down application gets its gain as soon as it appears.
    if (watchers_ > 0 || !levels_.isEmpty())
        refresh();
    settle();
}

void Mixer::refresh()
{
    if (Showcase::folder() || showcased_)
        return;
    listen();
    const qint64 ownPid = QCoreApplication::applicationPid();
    const QList<Running> apps = running();
    struct Found {
        QString name;
        QIcon icon;
        QList<quint32> objects;
    };
    QHash<QString, Found> found;
    QHash<QString, double> heard;
    QSet<QString> sounding;
    QStringList order;
    for (const SoundStream& stream : server_.streams()) {
        if (stream.pid == ownPid)
            continue;
        const Running* match = nullptr;
        const QString id = appOf(stream, apps, &match);
        if (id.isEmpty())
            continue;
        const bool producing = !stream.corked;
        if (!producing && !match && !taps_.count(id) && !levels_.contains(id))
            continue;
        if (!found.contains(id)) {
            Found entry;
            if (match) {
                const auto [name, icon] = looks(match->desktopId);
                entry.name = name;
                entry.icon = icon;
            }
            // Else as the stream names itself, which is what the desktop's mixers show; its
            // program only when it says nothing.
            if (entry.name.isEmpty())
                entry.name = !stream.appName.isEmpty() ? stream.appName : id;
            if (entry.icon.isNull())
                entry.icon = AppIcons::themed(stream.iconName);
            if (entry.icon.isNull())
                entry.icon = AppIcons::themed(stream.mediaIcon);
            found.insert(id, entry);
            order.append(id);
        }
        found[id].objects.append(stream.index);
        if (!stream.volume.isEmpty())
            heard[id] = std::max(heard.value(id), SoundServer::loudest(stream.volume));
        if (producing)
            sounding.insert(id);
    }
    for (const QString& id : order)
        heard_.insert(id);
    for (const Running& app : apps) {
        if (app.id.isEmpty() || app.id == ownId || found.contains(app.id))
            continue;
        if (players().contains(app.id) || heard_.contains(app.id)) {
            const auto [name, icon] = looks(app.desktopId);
            found.insert(app.id, {name.isEmpty() ? app.id : name, icon, {}});
            order.append(app.id);
        }
    }
    QList<App> list;
    for (bool first : {true, false})
        for (const QString& id : order)
            if (sounding.contains(id) == first) {
                Found entry = found.value(id);
                std::sort(entry.objects.begin(), entry.objects.end());
                list.append({id, entry.name, entry.icon, entry.objects});
            }
    // A level changed elsewhere (pactl, another mixer) shows as well, and on a turned-down
    // application it is the level from then on, also for its next streams.
    bool changes = heard != heardLevels_;
    heardLevels_ = heard;
    QStringList tapped;
    for (const auto& [id, tap] : taps_)
        tapped.append(id);
    for (const QString& id : tapped) {
        const auto tap = taps_.find(id);
        const std::optional<double> taken = tap != taps_.end() ? tap->second->takeChanges() : std::nullopt;
        if (!taken)
            continue;
        changes = true;
        if (*taken >= AppTap::full) {
            levels_.remove(id);
            drop(id);
        } else {
            levels_.insert(id, *taken);
        }
    }
    if (list != apps_) {
        changes = false;
        withAnimation(Motion::soft, [&] { apps_ = list; });
        Q_EMIT changed();
        for (const App& app : list)
            if (levels_.contains(app.id) && levels_.value(app.id) < AppTap::full)
                rebuild(app, levels_.value(app.id));
    }
    for (const QString& id : levels_.keys())
        if (std::none_of(list.cbegin(), list.cend(), [&](const App& app) { return app.id == id; })) {
            levels_.remove(id);
            drop(id);
            changes = true;
        }
    if (changes)
        Q_EMIT changed();
    rest();
}

double Mixer::level(const App& app) const
{
    const auto set = levels_.constFind(app.id);
    const auto heard = heardLevels_.constFind(app.id);
    if (heard == heardLevels_.cend())
        return set != levels_.cend() ? *set : 1.0;
    // A level written is read back rounded to the server's unit.
    if (set != levels_.cend() && std::abs(*heard - *set) <= 1.0 / SoundServer::normal)
        return *set;
    return *heard;
}

void Mixer::setLevel(double level, const App& app)
{
    const double clamped = std::clamp(level, 0.0, 1.0);
    if (clamped >= AppTap::full) {
        levels_.remove(app.id);
        drop(app.id);
        rest();
        Q_EMIT changed();
        return;
    }
    levels_.insert(app.id, clamped);
    Q_EMIT changed();
    auto tap = taps_.find(app.id);
    if (tap != taps_.end()) {
        tap->second->setGain(float(clamped));
        return;
    }
    rebuild(app, clamped);
}

void Mixer::rebuild(const App& app, double level)
{
    // A tap outlives the application's streams: its next stream is turned down from the
    // volume the application had before, not from the one the server hands it.
    auto existing = taps_.find(app.id);
    if (existing != taps_.end()) {
        existing->second->follow(app.objects);
        return;
    }
    // Without streams or an output there is nothing to build on yet; the level stays stored.
    if (app.objects.isEmpty() || server_.defaultSink().isEmpty())
        return;
    const auto recorded = record_.entries().constFind(app.id);
    std::unique_ptr<AppTap> tap = AppTap::make(server_, app.objects, float(level),
                                               recorded != record_.entries().cend() ? std::optional(*recorded) : std::nullopt);
    if (!tap) {
        levels_.remove(app.id);
        problem_ = AppTap::failure;
        refused_ = true;
        Q_EMIT changed();
        return;
    }
    record_.remember(app.id, tap->original());
    taps_[app.id] = std::move(tap);
    if (refused_) {
        refused_ = false;
        Q_EMIT changed();
    }
}

void Mixer::drop(const QString& id)
{
    auto tap = taps_.find(id);
    if (tap == taps_.end())
        return;
    const VolumeWrites writes = tap->second->restoring();
    const int token = ++restores_;
    QStringList groups;
    for (const auto& [group, volume] : writes.remembered)
        groups.append(group);
    settling_.insert(id, {tap->second->original(), tap->second->gain(), token, groups});
    taps_.erase(tap);
    QPointer<Mixer> self(this);
    server_.writeVolumes(writes, [self, id, token](bool written) {
        if (self)
            self->settled(id, token, written);
    });
}

void Mixer::settled(const QString& id, int token, bool written)
{
    const auto settling = settling_.constFind(id);
    if (settling == settling_.cend() || settling->token != token)
        return;
    const QStringList groups = settling->groups;
    settling_.remove(id);
    if (taps_.count(id))
        return;
    if (written) {
        record_.forget(id);
        leftovers_.remove(id);
        leftoverGroups_.remove(id);
    } else {
        unsettled(id, groups);
    }
}

// A restore the server did not confirm stays on record for the next start, and is written again
// when the server answers or at the application's next stream, whichever comes first.
void Mixer::unsettled(const QString& id, const QStringList& groups)
{
    leftovers_.insert(id);
    if (!groups.isEmpty())
        leftoverGroups_.insert(id, groups);
}

void Mixer::outputChanged()
{
    for (const App& app : apps_)
        if (levels_.contains(app.id) && levels_.value(app.id) < AppTap::full)
            rebuild(app, levels_.value(app.id));
}

void Mixer::reset()
{
    withAnimation(Motion::soft, [&] { levels_.clear(); });
    QStringList ids;
    for (const auto& [id, tap] : taps_)
        ids.append(id);
    for (const QString& id : ids)
        drop(id);
    rest();
    Q_EMIT changed();
}

void Mixer::resetNow()
{
    // Streams the server gave the turned-down volume since the last look are written back too.
    if (!taps_.empty())
        refresh();
    VolumeWrites writes;
    for (const auto& [id, tap] : taps_) {
        const VolumeWrites own = tap->restoring();
        writes.streams += own.streams;
        writes.remembered += own.remembered;
    }
    // What could not be confirmed stays on record for the next start.
    if (server_.writeVolumesNow(writes, 1.0))
        for (const auto& [id, tap] : taps_)
            record_.forget(id);
    taps_.clear();
    record_.wait();
    withAnimation(Motion::soft, [&] { levels_.clear(); });
    rest();
    Q_EMIT changed();
}

void Mixer::recover()
{
    for (auto it = record_.entries().cbegin(); it != record_.entries().cend(); ++it)
        leftovers_.insert(it.key());
    if (leftovers_.isEmpty() && record_.programs().isEmpty())
        return;
    listen();
    settle();
}

// A volume an earlier version kept by program is what it took from every application playing
// through that program, as it turned them down together: each of them playing now is left over
// with that volume, and the program's entry is done with.
void Mixer::adoptPrograms(const QList<Running>& apps)
{
    if (record_.programs().isEmpty())
        return;
    QSet<QString> adopted;
    for (const SoundStream& stream : server_.streams()) {
        const QString program = owner(programId(stream), stream.pid, apps);
        const QString id = appOf(stream, apps);
        if (id.isEmpty() || !record_.programs().contains(program))
            continue;
        adopted.insert(program);
        if (!record_.entries().contains(id)) {
            record_.remember(id, record_.programs().value(program));
            leftovers_.insert(id);
        }
    }
    for (const QString& program : adopted)
        record_.forgetProgram(program);
}

void Mixer::settle()
{
    if (settling_.isEmpty() && leftovers_.isEmpty() && record_.programs().isEmpty())
        return;
    const QList<Running> apps = running();
    adoptPrograms(apps);
    VolumeWrites leftover;
    QSet<QString> restored;
    for (const SoundStream& stream : server_.streams()) {
        const QString id = appOf(stream, apps);
        if (id.isEmpty() || taps_.count(id) || levels_.contains(id) || stream.volume.isEmpty())
            continue;
        if (const auto settling = settling_.constFind(id); settling != settling_.cend()) {
            const ChannelVolumes original = AppTap::fitted(settling->original, stream.volume.size());
            if (stream.volume == SoundServer::leveled(original, settling->gain))
                server_.setStreamVolume(stream.index, original);
        } else if (leftovers_.contains(id) && record_.entries().contains(id)) {
            const ChannelVolumes volume = AppTap::fitted(record_.entries().value(id), stream.volume.size());
            leftover.streams.append({stream.index, volume});
            if (!stream.group.isEmpty())
                leftover.remembered.append({stream.group, volume});
            restored.insert(id);
        }
    }
    // Without a stream, what the server keeps for the application's next one is put right where
    // its keys are known.
    for (auto it = leftoverGroups_.cbegin(); it != leftoverGroups_.cend(); ++it) {
        const ChannelVolumes volume = record_.entries().value(it.key());
        if (restored.contains(it.key()) || taps_.count(it.key()) || levels_.contains(it.key()) || volume.isEmpty())
            continue;
        for (const QString& group : it.value())
            leftover.remembered.append({group, volume});
        restored.insert(it.key());
    }
    if (restored.isEmpty())
        return;
    // Writing a live stream's volume also settles what the server keeps for the application's
    // next stream, so one look settles the application. Taken off first: the writes announce
    // stream changes, which come back here.
    QHash<QString, QStringList> groups;
    for (const QString& id : restored)
        if (leftoverGroups_.contains(id))
            groups.insert(id, leftoverGroups_.take(id));
    leftovers_ -= restored;
    QPointer<Mixer> self(this);
    server_.writeVolumes(leftover, [self, restored, groups](bool written) {
        if (!self)
            return;
        for (const QString& id : restored) {
            if (self->taps_.count(id))
                continue;
            if (written)
                self->record_.forget(id);
            else
                self->unsettled(id, groups.value(id));
        }
    });
}

void Mixer::showcase()
{
    showcased_ = true;
    apps_ = {{"Chrome", "Chrome", {}, {}}, {"Discord", "Discord", {}, {}},
             {QString::fromUtf8("Музыка"), QString::fromUtf8("Музыка"), {}, {}}, {"Telegram", "Telegram", {}, {}}};
    levels_ = {{"Discord", 0.55}};
    Q_EMIT changed();
}
