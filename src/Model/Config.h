#pragma once

#include "Model/Choices.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>

class Defaults;
class LoginItem;
class QThreadPool;
class WriteBehind;

// Every stored setting: type, property name (also its key in the defaults), setter and default.
// This table is the only place a setting is declared: Config's getter `name()`, setter
// `setter(value)`, field `name_` and `Key::name` are all generated from it (see the
// QUILLMERE_* expansions below), so a reader looking for `Config::style()` finds it here.
#define QUILLMERE_SETTINGS(X)                                                                 \
    X(NotchStyle, style, setStyle, NotchStyle::glass)                                         \
    X(double, glassLevel, setGlassLevel, 0.65)                                                \
    X(MotionSpeed, speed, setSpeed, MotionSpeed::normal)                                      \
    X(MenuStyle, menuStyle, setMenuStyle, MenuStyle::notch)                                   \
    X(bool, menuTitle, setMenuTitle, true)                                                    \
    X(bool, openOnHover, setOpenOnHover, true)                                                \
    X(bool, haptics, setHaptics, true)                                                        \
    X(bool, stayOpen, setStayOpen, false)                                                     \
    X(bool, liveMusic, setLiveMusic, true)                                                    \
    X(bool, songChange, setSongChange, true)                                                  \
    X(bool, liveCharging, setLiveCharging, true)                                              \
    X(bool, liveTimer, setLiveTimer, true)                                                    \
    X(QList<Widget>, widgets, setWidgets, Config::defaultWidgets())                           \
    X(QStringList, shortcuts, setShortcuts, QStringList())                                    \
    X(QString, notes, setNotes, QString())                                                    \
    X(bool, showAgents, setShowAgents, true)                                                  \
    X(bool, showTerminal, setShowTerminal, true)                                              \
    X(QString, weatherCity, setWeatherCity, QString())                                        \
    X(bool, hideInFullscreen, setHideInFullscreen, false)                                     \
    X(bool, weatherAuto, setWeatherAuto, true)                                                \
    X(QString, language, setLanguage, QStringLiteral("en"))                                   \
    X(bool, lockScreen, setLockScreen, false)                                                 \
    X(bool, liveSiri, setLiveSiri, false)                                                     \
    X(bool, liquidGlass, setLiquidGlass, true)                                                \
    X(double, extraWidth, setExtraWidth, 0.0)                                                 \
    X(double, extraHeight, setExtraHeight, 0.0)                                               \
    X(bool, hotkeys, setHotkeys, true)                                                        \
    X(bool, liveVolume, setLiveVolume, true)                                                  \
    X(bool, liveDevices, setLiveDevices, true)                                                \
    X(bool, liveCalendar, setLiveCalendar, true)                                              \
    X(bool, liveDownloads, setLiveDownloads, false)                                           \
    X(bool, liveMessages, setLiveMessages, false)                                             \
    X(bool, gestures, setGestures, true)                                                      \
    X(bool, clipCompact, setClipCompact, false)                                               \
    X(bool, clipStrip, setClipStrip, false)                                                   \
    X(bool, clipStripHides, setClipStripHides, true)                                          \
    X(bool, pocket, setPocket, true)                                                          \
    X(int, noticeSeconds, setNoticeSeconds, 6)                                                \
    X(QSet<QString>, mutedApps, setMutedApps, QSet<QString>{QStringLiteral("others")})        \
    X(int, focusMinutes, setFocusMinutes, 25)                                                 \
    X(int, breakMinutes, setBreakMinutes, 5)                                                  \
    X(bool, showMusic, setShowMusic, true)                                                    \
    X(bool, showCalendar, setShowCalendar, true)                                              \
    X(bool, showTray, setShowTray, true)                                                      \
    X(bool, playerExtended, setPlayerExtended, true)                                          \
    X(bool, homeBigPlayer, setHomeBigPlayer, true)                                            \
    X(bool, showClipboard, setShowClipboard, true)                                            \
    X(bool, playerGlow, setPlayerGlow, true)                                                  \
    X(bool, timerSound, setTimerSound, true)                                                  \
    X(QSet<QString>, hiddenDisplays, setHiddenDisplays, QSet<QString>())                      \
    X(bool, showMarker, setShowMarker, true)                                                  \
    X(double, markerWidth, setMarkerWidth, 150.0)                                             \
    X(double, markerHeight, setMarkerHeight, 12.0)

// The settings model: one instance, loaded (and migrated) on first use, every write published
// and stored at once under the property's own name.
class Config : public QObject {
    Q_OBJECT
public:
    enum class Key {
#define QUILLMERE_KEY(type, name, setter, initial) name,
        QUILLMERE_SETTINGS(QUILLMERE_KEY)
#undef QUILLMERE_KEY
        launchAtLogin
    };
    Q_ENUM(Key)

    static Config& shared();
    Config(Defaults& store, LoginItem& loginItem, QObject* parent = nullptr);
    // Waits for the login item's writes under way.
    ~Config() override;

    static QString keyName(Key key);
    static QList<Widget> defaultWidgets() { return {Widget::player, Widget::pulse, Widget::week}; }
    // The program never puts a widget in the row twice, so a longer stored list was made by
    // hand: it loads as its first this many widgets, and is stored so.
    static constexpr qsizetype mostWidgets = qsizetype(ChoiceTable<Widget>::cases.size());

    // A getter and a setter for every row of QUILLMERE_SETTINGS; the setters are defined in
    // Config.cpp by the same table.
#define QUILLMERE_ACCESSORS(type, name, setter, initial) \
    const type& name() const { return name##_; }                \
    void setter(const type& value);
    QUILLMERE_SETTINGS(QUILLMERE_ACCESSORS)
#undef QUILLMERE_ACCESSORS

    // Whether the login item is there, as last seen. Setting it changes the item on a worker
    // (finding the program reads every application folder, and the write is synced); once done,
    // the setting says whether the item is there now and emits changed(), also when that is still
    // the old value. A change that fails (a full disk) stays pending and is tried again as the
    // settings file's writes are: after a growing pause, with the next change, and at the end.
    bool launchAtLogin() const { return launchAtLogin_; }
    void setLaunchAtLogin(bool on);
    // Looks at the login item again on a worker, as it may have been removed or made by hand
    // since; a difference found sets the setting and emits changed(). A change asked for
    // meanwhile has the last word.
    void lookAtLoginItem();
    // Waits until the settings and the login item hold every change made so far, trying a
    // change that failed once more: for the program's end.
    void waitForSaves();

    // The island's extra size and glass level as they are used. They load as stored, but a
    // hand-edited file may hold anything, so users take them within the ranges the settings
    // pages offer (width 0...40, height 0...30, glass 0...1); a value that is not a finite
    // number counts as the default.
    double usedExtraWidth() const { return within(extraWidth_, 0, 40, 0); }
    double usedExtraHeight() const { return within(extraHeight_, 0, 30, 0); }
    double usedGlassLevel() const { return within(glassLevel_, 0, 1, 0.65); }
    static double within(double value, double low, double high, double fallback);

    bool isOn(Widget widget) const { return widgets_.contains(widget); }
    void set(Widget widget, bool on);
    void place(Widget widget, int index);
    QList<Pane> panes() const;
    // Restores every setting but shortcuts, notes, weatherCity, weatherAuto, hideInFullscreen,
    // language and launchAtLogin, one ordinary write each, in a fixed order of its own.
    void reset();

Q_SIGNALS:
    // Emitted after every write of a setting, before it is stored; a new language is already
    // the process's language, so views rebuilt on it show it.
    void changed(Config::Key key);
    // A widget left the Home row through set(widget, false), after the list was stored. Its
    // data lives in services above the model, which the composition root clears on this.
    void switchedOff(Widget widget);

private:
    void migrate();
    void load();
    template <typename T>
    void assign(T& field, const T& value, Key key);
    void restore(Key key);
    void loginItemSeen(bool there);

    Defaults& store_;
    LoginItem& loginItem_;
#define QUILLMERE_FIELD(type, name, setter, initial) type name##_ = initial;
    QUILLMERE_SETTINGS(QUILLMERE_FIELD)
#undef QUILLMERE_FIELD
    bool launchAtLogin_ = false;
    // Changes of the login item asked for, so that a look begun before one is not taken.
    quint64 loginChanges_ = 0;
    // Last, so that its writes are done before the rest goes.
    std::unique_ptr<WriteBehind> loginWrites_;
    // After the writes, so that it ends first.
    std::unique_ptr<QThreadPool> loginLooks_;
};
