/*
 * Loads the settings from the defaults store, publishes and stores their changes, and keeps the
 * login item in step. Construction migrates, then loads through the read overload that fits each
 * field's type. The generated setters all go through assign, which updates the field, emits
 * changed() and stores with the matching write overload. The login item takes another path: worker
 * jobs make its calls after loading and post the results back as queued calls, so the jobs
 * themselves never touch launchAtLogin_ or loginChanges_.
 */
#include "Model/Config.h"

#include "Model/AppLanguage.h"
#include "Platform/Defaults.h"
#include "Platform/LoginItem.h"
#include "Platform/WriteBehind.h"

#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace {

// Typed reads: an absent value, or one the typed reader cannot give, falls back to `fallback`.
bool read(const Defaults& store, const QString& key, bool fallback)
{
    return store.holds(key, Defaults::Kind::boolean) ? store.boolValue(key) : fallback;
}

double read(const Defaults& store, const QString& key, double fallback)
{
    return store.holds(key, Defaults::Kind::real) ? store.real(key) : fallback;
}

int read(const Defaults& store, const QString& key, int fallback)
{
    if (!store.holds(key, Defaults::Kind::integer))
        return fallback;
    // Clamped before narrowing, so a stored 5000000000 loads as 2147483647 instead of wrapping to
    // an unrelated number.
    return int(std::clamp<qint64>(store.integer(key), INT_MIN, INT_MAX));
}

QString read(const Defaults& store, const QString& key, const QString& fallback)
{
    return store.string(key).value_or(fallback);
}

template <typename E>
E read(const Defaults& store, const QString& key, E fallback)
{
    const auto raw = store.string(key);
    // Falls back both when nothing is stored and when the string names no case of E.
    return raw ? fromRaw<E>(*raw).value_or(fallback) : fallback;
}

QStringList read(const Defaults& store, const QString& key, const QStringList& fallback)
{
    return store.stringArray(key).value_or(fallback);
}

QSet<QString> read(const Defaults& store, const QString& key, const QSet<QString>& fallback)
{
    const auto list = store.stringArray(key);
    // A list that is there but empty gives an empty set, not the fallback, so mutedApps can be
    // emptied without "others" coming back.
    return list ? QSet<QString>(list->begin(), list->end()) : fallback;
}

// Names that are no widget are skipped; repeats stay.
QList<Widget> read(const Defaults& store, const QString& key, const QList<Widget>& fallback)
{
    const auto list = store.stringArray(key);
    if (!list)
        return fallback;
    QList<Widget> widgets;
    for (const auto& raw : *list)
        if (const auto widget = fromRaw<Widget>(raw))
            widgets.append(*widget);
    // May be empty when no name was known; the fallback is only for a list that cannot be read.
    return widgets;
}

void write(Defaults& store, const QString& key, bool value) { store.setBool(key, value); }
void write(Defaults& store, const QString& key, double value) { store.setDouble(key, value); }
void write(Defaults& store, const QString& key, int value) { store.setInteger(key, value); }
void write(Defaults& store, const QString& key, const QString& value) { store.setString(key, value); }
void write(Defaults& store, const QString& key, const QStringList& value) { store.setStringArray(key, value); }

// Takes the choice enums; for the other setting types the plain overloads win. A new type without
// an overload ends up here and fails to compile for want of a ChoiceTable.
template <typename E>
void write(Defaults& store, const QString& key, E value)
{
    store.setString(key, rawValue(value));
}

void write(Defaults& store, const QString& key, const QSet<QString>& value)
{
    QStringList list(value.begin(), value.end());
    // A QSet has no fixed iteration order, so sorting makes equal sets store as equal lists.
    list.sort();
    store.setStringArray(key, list);
}

void write(Defaults& store, const QString& key, const QList<Widget>& value)
{
    QStringList list;
    for (const Widget widget : value)
        list.append(rawValue(widget));
    store.setStringArray(key, list);
}

} // namespace

Config& Config::shared()
{
    // Created on first use and never deleted, so the destructor does not run for it;
    // waitForSaves() is what completes its writes at the end.
    static Config* instance = new Config(Defaults::shared(), LoginItem::shared());
    return *instance;
}

Config::Config(Defaults& store, LoginItem& loginItem, QObject* parent)
    : QObject(parent), store_(store), loginItem_(loginItem),
      loginWrites_(std::make_unique<WriteBehind>(QStringLiteral("quillmere.login"))),
      loginLooks_(std::make_unique<QThreadPool>())
{
    // One thread, so looks at the login item run one after another in the order asked.
    loginLooks_->setMaxThreadCount(1);
    loginLooks_->setObjectName(QStringLiteral("quillmere.loginLook"));
    // Has to come before load(), which would otherwise read the values from before the migration.
    migrate();
    load();
}

Config::~Config() = default;

void Config::waitForSaves()
{
    loginWrites_->finish();
    store_.waitForSaves();
}

QString Config::keyName(Key key)
{
    // Expanded from the same table as Key, with launchAtLogin last in both, so a key's number is
    // its index here.
    static const char* const names[] = {
#define QUILLMERE_NAME(type, name, setter, initial) #name,
        QUILLMERE_SETTINGS(QUILLMERE_NAME)
#undef QUILLMERE_NAME
        "launchAtLogin"};
    return QString::fromLatin1(names[int(key)]);
}

void Config::migrate()
{
    // The marker set below makes this a one-time step: once look is 2, later starts return here
    // and the user's own choices are kept.
    if (store_.integer("look") > 1)
        return;
    Defaults::Batch batch(store_);
    store_.setInteger("look", 2);
    store_.setString("style", "glass");
    store_.setString("menuStyle", "notch");
    store_.setBool("playerExtended", true);
    store_.setBool("clipCompact", false);
}

void Config::load()
{
// type(initial) gives the fallback the field's exact type, which selects the read overload.
#define QUILLMERE_LOAD(type, name, setter, initial) name##_ = read(store_, #name, type(initial));
    QUILLMERE_SETTINGS(QUILLMERE_LOAD)
#undef QUILLMERE_LOAD

    const auto storedLanguage = store_.string("language");
    // Only "ru" and "uk" load as "ru"; an absent or different value becomes "en".
    language_ = storedLanguage == QStringLiteral("ru") || storedLanguage == QStringLiteral("uk") ? "ru" : "en";
    // The limits from here on correct the field alone: a stored 1 is used as 3 but stays 1 in the
    // store.
    if (store_.has("noticeSeconds"))
        noticeSeconds_ = std::max(noticeSeconds_, 3);
    if (store_.has("focusMinutes"))
        focusMinutes_ = std::max(focusMinutes_, 1);
    if (store_.has("breakMinutes"))
        breakMinutes_ = std::max(breakMinutes_, 1);
    // A stored 300 is used as 260, and 40 as 90.
    if (store_.has("markerWidth"))
        markerWidth_ = std::min(std::max(markerWidth_, 90.0), 260.0);
    if (store_.has("markerHeight"))
        markerHeight_ = std::min(std::max(markerHeight_, 5.0), 22.0);
    if (widgets_.size() > mostWidgets) {
        widgets_.resize(mostWidgets);
        // Written directly, not through setWidgets, so loading emits no changed().
        write(store_, keyName(Key::widgets), widgets_);
    }
    // The login item itself is asked, as this setting has no value in the store.
    launchAtLogin_ = loginItem_.enabled();
}

// The old value is not compared, so setting an equal value still emits and stores; callers that
// want to avoid that check first, as place() does.
template <typename T>
void Config::assign(T& field, const T& value, Key key)
{
    field = value;
    // Observers rebuild their texts on this change, so the language has to be in place first.
    if (key == Key::language)
        setAppLanguage(language_);
    Q_EMIT changed(key);
    // Stores the field, not the argument: if an observer set the same setting again during
    // changed(), its newer value is not overwritten by the older one.
    write(store_, keyName(key), field);
}

#define QUILLMERE_SETTER(type, name, setter, initial) \
    void Config::setter(const type& value) { assign(name##_, value, Key::name); }
QUILLMERE_SETTINGS(QUILLMERE_SETTER)
#undef QUILLMERE_SETTER

void Config::setLaunchAtLogin(bool on)
{
    // Counted before the job is queued, so a look already under way is recognised as outdated.
    ++loginChanges_;
    loginWrites_->write([this, on] {
        // An item already in the wanted state is not written again; a false result tells the
        // writer that the change is still pending.
        const bool done = on == loginItem_.enabled() || loginItem_.setEnabled(on);
        // The state is read on the worker, after the attempt. If switching on failed, it is false,
        // and the emitted change lets views return to off.
        QMetaObject::invokeMethod(
            this, [this, there = loginItem_.enabled()] { loginItemSeen(there); }, Qt::QueuedConnection);
        return done;
    });
}

void Config::lookAtLoginItem()
{
    // The count is copied by the caller and compared back on this object's thread. A look begun at
    // 4 is dropped if a change has since made it 5.
    loginLooks_->start([this, changes = loginChanges_] {
        QMetaObject::invokeMethod(this, [this, changes, there = loginItem_.enabled()] {
            if (changes == loginChanges_ && there != launchAtLogin_)
                loginItemSeen(there);
        }, Qt::QueuedConnection);
    });
}

void Config::loginItemSeen(bool there)
{
    // Bypasses assign, because that would also write the value to the defaults store.
    launchAtLogin_ = there;
    Q_EMIT changed(Key::launchAtLogin);
}

void Config::set(Widget widget, bool on)
{
    if (on) {
        if (widgets_.contains(widget))
            return;
        auto list = widgets_;
        list.append(widget);
        setWidgets(list);
        return;
    }
    auto list = widgets_;
    // Removes repeats too, which a hand-edited list may hold. Switching off a widget that is not
    // in the row still stores the list and emits switchedOff().
    list.removeAll(widget);
    setWidgets(list);
    if (widget == Widget::notes)
        setNotes(QString());
    Q_EMIT switchedOff(widget);
}

void Config::place(Widget widget, int index)
{
    auto list = widgets_;
    list.removeAll(widget);
    // The index counts in the list without the widget: place(player, 2) on player, pulse, week
    // gives pulse, week, player. An index of 9 would be clamped to 2 there, and a widget not yet
    // in the row is added.
    list.insert(std::clamp<qsizetype>(index, 0, list.size()), widget);
    if (list != widgets_)
        setWidgets(list);
}

double Config::within(double value, double low, double high, double fallback)
{
    // Checked first because clamp would let NaN through and turn infinity into a limit.
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

QList<Pane> Config::panes() const
{
    // Home has no switch, so the list is never empty; the others follow in the fixed order below.
    QList<Pane> list{Pane::home};
    const std::pair<bool, Pane> switches[] = {
        {showMusic_, Pane::music}, {showCalendar_, Pane::calendar}, {showTray_, Pane::tray},
        {showClipboard_, Pane::clipboard}, {showAgents_, Pane::agents}, {showTerminal_, Pane::terminal}};
    for (const auto& [on, pane] : switches)
        if (on)
            list.append(pane);
    return list;
}

void Config::restore(Key key)
{
    switch (key) {
// Goes through the ordinary setter, so a restored setting is published and stored like any other
// change.
#define QUILLMERE_RESTORE(type, name, setter, initial) \
    case Key::name: setter(type(initial)); break;
        QUILLMERE_SETTINGS(QUILLMERE_RESTORE)
#undef QUILLMERE_RESTORE
    case Key::launchAtLogin: break;
    }
}

// A new row in QUILLMERE_SETTINGS is not reset until its key is added to this list by hand.
void Config::reset()
{
    // Not the declaration order: liquidGlass comes before lockScreen and liveSiri, and observers
    // see the changes in this order.
    static constexpr Key order[] = {
        Key::style, Key::glassLevel, Key::speed, Key::menuStyle, Key::menuTitle, Key::openOnHover,
        Key::haptics, Key::stayOpen, Key::liveMusic, Key::songChange, Key::liveCharging, Key::liveTimer,
        Key::widgets, Key::showAgents, Key::showTerminal, Key::liquidGlass, Key::lockScreen, Key::liveSiri,
        Key::extraWidth, Key::extraHeight, Key::hotkeys, Key::liveVolume, Key::liveDevices, Key::liveCalendar,
        Key::liveDownloads, Key::liveMessages, Key::gestures, Key::clipCompact, Key::clipStrip,
        Key::clipStripHides, Key::pocket, Key::noticeSeconds, Key::mutedApps, Key::focusMinutes,
        Key::breakMinutes, Key::showMusic, Key::showCalendar, Key::showTray, Key::playerExtended,
        Key::homeBigPlayer, Key::showClipboard, Key::playerGlow, Key::timerSound, Key::hiddenDisplays,
        Key::showMarker, Key::markerWidth, Key::markerHeight};
    Defaults::Batch batch(store_);
    // Widgets are restored by setWidgets, not set(), so the notes text stays and switchedOff() is
    // not emitted.
    for (const Key key : order)
        restore(key);
}
