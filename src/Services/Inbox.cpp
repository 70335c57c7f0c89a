/*
 * Turns stored notification records into notices. A change signal from the log leads to check(),
 * which reads on the single worker thread; the result is queued back to this object's thread,
 * where finished() drops a stale one and take() shows at most one notice and moves `last_` on. The
 * state is touched only on the object's thread, and the worker gets copies of the paths, the id
 * and the generation. Nothing here listens to the messages setting, so apply() has to be called to
 * begin and again after each change of it.
 */
#include "Services/Inbox.h"

#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Platform/BinaryPropertyList.h"
#include "Platform/FrontApp.h"
#include "Platform/NoticeText.h"
#include "Platform/NotificationDatabase.h"
#include "Platform/NotificationLog.h"
#include "Services/Activity.h"

#include <QUrl>
#include <QVariantMap>

#include <limits>
#include <utility>

namespace {

// The value cut to what a card can show: another program may have written any length.
QString stringIn(const QVariantMap& map, const char* key)
{
    const QVariant value = map.value(QLatin1String(key));
    // A missing key and a value of another type both give an empty string, so callers need only
    // test for that.
    return value.typeId() == QMetaType::QString ? NoticeText::cut(value.toString()) : QString();
}

} // namespace

Inbox& Inbox::shared()
{
    static Inbox* instance = new Inbox(Config::shared(), Activity::shared(), NotificationLog::shared(), FrontApp::shared());
    return *instance;
}

Inbox::Inbox(Config& config, Activity& activity, NotificationLog& log, FrontApp& front, QObject* parent)
    : QObject(parent), config_(config), activity_(activity), log_(log), front_(front)
{
    queue_.setMaxThreadCount(1);
    queue_.setObjectName("quillmere.inbox");
}

Inbox::~Inbox() { queue_.waitForDone(); }

QList<Inbox::Source> Inbox::sources()
{
    // After the identifiers of the original table come the desktop-file ids the same
    // applications notify under on Linux: the distribution package, Flatpak and Snap ones, the
    // WhatsApp clients (WhatsApp ships none of its own there), and the phone's text messages and
    // calls as Chatty, Spacebar, GNOME Calls, Plasma Dialer and KDE Connect bring them.
    return {
        {"telegram", "Telegram",
         {"ru.keepcoder.Telegram", "com.tdesktop.Telegram", "org.telegram.desktop", "telegramdesktop",
          "telegram-desktop_telegram-desktop"}},
        {"whatsapp", "WhatsApp",
         {"net.whatsapp.WhatsApp", "WhatsApp", "com.github.eneshecan.WhatsAppForLinux", "com.github.xeco23.WasIstLos",
          "com.rtosta.zapzap", "com.ktechpit.whatsie"}},
        {"messages", L("Messages", "Сообщения"),
         {"com.apple.MobileSMS", "com.apple.iChat", "sm.puri.Chatty", "org.kde.spacebar", "org.kde.kdeconnect.sms"}},
        {"calls", L("Calls", "Звонки"),
         {"com.apple.FaceTime", "com.apple.TelephonyUtilities", "com.apple.mobilephone", "org.gnome.Calls",
          "org.kde.phone.dialer", "org.kde.kdeconnect.telephony"}},
        {"discord", "Discord", {"com.hnc.Discord", "discord", "com.discordapp.Discord", "discord_discord"}},
        {"mail", L("Mail", "Почта"),
         {"com.apple.mail", "thunderbird", "org.mozilla.Thunderbird", "thunderbird_thunderbird", "org.gnome.Evolution",
          "org.gnome.Geary", "org.kde.kmail2"}},
    };
}

// With title "Group", subtitle "Anna" and body "Hi" the notice reads "Group" over "Anna: Hi";
// without the title it reads "Anna" over "Hi", and with the body alone the application id becomes
// the title.
std::optional<Inbox::Entry> Inbox::entryOf(const QString& app, QByteArrayView data)
{
    const auto list = BinaryPropertyList::parse(data);
    if (!list || list->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant request = list->toMap().value("req");
    if (request.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap req = request.toMap();
    QString title = stringIn(req, "titl");
    QString subtitle = stringIn(req, "subt");
    const QString body = stringIn(req, "body");
    if (title.isEmpty()) {
        title = subtitle.isEmpty() ? NoticeText::cut(app) : subtitle;
        // Cleared so that it does not appear a second time in the detail below.
        subtitle.clear();
    }
    QStringList parts;
    for (const QString& part : {subtitle, body})
        if (!part.isEmpty())
            parts.append(part);
    // Each part was cut on its own, but the two joined can be too long again.
    const QString detail = parts.isEmpty() ? L("New notification", "Новое уведомление") : NoticeText::cut(parts.join(": "));
    return Entry{app, title, detail};
}

Inbox::Read Inbox::read(const QStringList& paths, qint64 after)
{
    const NotificationDatabase::Read stored = NotificationDatabase::read(paths, after);
    Read result{stored.top, std::nullopt};
    // Left without entries, the result says the database could not be read; an empty list says it
    // was read and held nothing new.
    if (!stored.records)
        return result;
    result.entries = QList<Entry>();
    // A record that makes no notice is skipped without failing the read.
    for (const NotificationDatabase::Record& record : *stored.records)
        if (const auto entry = entryOf(record.app, record.data))
            result.entries->append(*entry);
    return result;
}

bool Inbox::wanted(const QString& app, const QString& front, const QSet<QString>& muted)
{
    // An empty `front` means no known active application, and must not match an empty `app`.
    if (app == ownId() || (!front.isEmpty() && app == front))
        return false;
    for (const Source& source : sources())
        if (source.bundles.contains(app))
            return !muted.contains(source.id);
    return !muted.contains(QStringLiteral("others"));
}

qint64 Inbox::nextLast(qint64 after, qint64 top)
{
    // After 50, a top of 60 gives 60 and a top of 20 gives 20; a first read, after -1, gives the
    // top itself.
    if (after >= 0 && top < after)
        return top;
    return std::max(after, top);
}

void Inbox::apply()
{
    // Disconnecting first keeps a repeated call from connecting twice, which would run check()
    // twice for each change.
    disconnect(&log_, &NotificationLog::changed, this, &Inbox::check);
    // Makes a read under way stale. `reading_` stays set, because that read still occupies the
    // worker until finished() clears it.
    ++generation_;
    again_ = false;
    if (!config_.liveMessages()) {
        log_.setRecording(false);
        return;
    }
    connect(&log_, &NotificationLog::changed, this, &Inbox::check);
    log_.setRecording(true);
    // With -1 the next read only sets the baseline, so notifications already stored are not shown.
    // If an older read is still running, check() just sets `again_`, and finished() then starts
    // the fresh one.
    last_ = -1;
    check();
}

void Inbox::check()
{
    // However many changes arrive during a read, they lead to one more read.
    if (reading_) {
        again_ = true;
        return;
    }
    reading_ = true;
    // Captured now, as apply() may reset `last_` before the result is back.
    const qint64 after = last_;
    const int generation = generation_;
    const QStringList paths = log_.paths();
    queue_.start([this, paths, after, generation] {
        const Read result = read(paths, after);
        QMetaObject::invokeMethod(this, [this, result, after, generation] { finished(result, after, generation); },
                                  Qt::QueuedConnection);
    });
}

void Inbox::finished(const Read& result, qint64 after, int generation)
{
    // Cleared before check(), which would otherwise only set `again_` once more; take() comes
    // before it too, so the next read starts from the new `last_`.
    reading_ = false;
    if (generation == generation_)
        take(result, after);
    if (std::exchange(again_, false))
        check();
}

void Inbox::take(const Read& result, qint64 after)
{
    setAllowed(result.entries.has_value());
    // `last_` stays put, so the next read that succeeds resumes from the same id.
    if (!result.entries)
        return;
    if (after >= 0 && config_.liveMessages() && !result.entries->isEmpty()) {
        const QString front = front_.desktopId();
        // Entries come oldest first, so the walk goes from the end and stops at the newest wanted
        // one. Of five arriving together one is shown, and the others are passed over for good as
        // `last_` moves beyond them.
        for (auto entry = result.entries->crbegin(); entry != result.entries->crend(); ++entry) {
            if (wanted(entry->app, front, config_.mutedApps())) {
                activity_.show(entry->title, entry->body, QUrl(), false, QString(), entry->app, config_.noticeSeconds());
                break;
            }
        }
    }
    last_ = nextLast(after, result.top);
}

void Inbox::probe()
{
    const QStringList paths = log_.paths();
    queue_.start([this, paths] {
        // No id lies above the maximum, so this tests readability without fetching records, and
        // leaves `last_` alone.
        const bool readable = read(paths, std::numeric_limits<qint64>::max()).entries.has_value();
        QMetaObject::invokeMethod(this, [this, readable] { setAllowed(readable); }, Qt::QueuedConnection);
    });
}

void Inbox::setAllowed(bool allowed)
{
    // Starting from false, a first failed read emits nothing.
    if (allowed_ == allowed)
        return;
    allowed_ = allowed;
    Q_EMIT allowedChanged(allowed);
}

void Inbox::showExample()
{
    // Goes straight to the hub, past wanted(), so it shows even when this source is muted.
    activity_.show("Book club", L("Are you coming tonight?", "Ты придёшь сегодня вечером?"), QUrl(), false, QString(),
                   "com.apple.MobileSMS", config_.noticeSeconds());
}
