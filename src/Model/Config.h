#pragma once

#include "Model/Choices.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

class Defaults;
class LoginItem;

// Every stored setting: type, property name (also its key in the defaults), setter, default,
// and whether reset() restores it.
#define QUILLMERE_SETTINGS(X)                                                                 \
    X(NotchStyle, style, setStyle, NotchStyle::glass, true)                                   \
    X(double, glassLevel, setGlassLevel, 0.65, true)                                          \
    X(MotionSpeed, speed, setSpeed, MotionSpeed::normal, true)                                \
    X(MenuStyle, menuStyle, setMenuStyle, MenuStyle::notch, true)                             \
    X(bool, menuTitle, setMenuTitle, true, true)                                              \
    X(bool, openOnHover, setOpenOnHover, true, true)                                          \
    X(bool, haptics, setHaptics, true, true)                                                  \
    X(bool, stayOpen, setStayOpen, false, true)                                               \
    X(bool, liveMusic, setLiveMusic, true, true)                                              \
    X(bool, songChange, setSongChange, true, true)                                            \
    X(bool, liveCharging, setLiveCharging, true, true)                                        \
    X(bool, liveTimer, setLiveTimer, true, true)                                              \
    X(QList<Widget>, widgets, setWidgets, Config::defaultWidgets(), true)                     \
    X(QStringList, shortcuts, setShortcuts, QStringList(), false)                             \
    X(QString, notes, setNotes, QString(), false)                                             \
    X(bool, showAgents, setShowAgents, true, true)                                            \
    X(bool, showTerminal, setShowTerminal, true, true)                                        \
    X(QString, weatherCity, setWeatherCity, QString(), false)                                 \
    X(bool, hideInFullscreen, setHideInFullscreen, false, false)                              \
    X(bool, weatherAuto, setWeatherAuto, true, false)                                         \
    X(QString, language, setLanguage, QStringLiteral("en"), false)                            \
    X(bool, lockScreen, setLockScreen, false, true)                                           \
    X(bool, liveSiri, setLiveSiri, false, true)                                               \
    X(bool, liquidGlass, setLiquidGlass, true, true)                                          \
    X(double, extraWidth, setExtraWidth, 0.0, true)                                           \
    X(double, extraHeight, setExtraHeight, 0.0, true)                                         \
    X(bool, hotkeys, setHotkeys, true, true)                                                  \
    X(bool, liveVolume, setLiveVolume, true, true)                                            \
    X(bool, liveDevices, setLiveDevices, true, true)                                          \
    X(bool, liveCalendar, setLiveCalendar, true, true)                                        \
    X(bool, liveDownloads, setLiveDownloads, false, true)                                     \
    X(bool, liveMessages, setLiveMessages, false, true)                                       \
    X(bool, gestures, setGestures, true, true)                                                \
    X(bool, clipCompact, setClipCompact, false, true)                                         \
    X(bool, clipStrip, setClipStrip, false, true)                                             \
    X(bool, clipStripHides, setClipStripHides, true, true)                                    \
    X(bool, pocket, setPocket, true, true)                                                    \
    X(int, noticeSeconds, setNoticeSeconds, 6, true)                                          \
    X(QSet<QString>, mutedApps, setMutedApps, QSet<QString>{QStringLiteral("others")}, true)  \
    X(int, focusMinutes, setFocusMinutes, 25, true)                                           \
    X(int, breakMinutes, setBreakMinutes, 5, true)                                            \
    X(bool, showMusic, setShowMusic, true, true)                                              \
    X(bool, showCalendar, setShowCalendar, true, true)                                        \
    X(bool, showTray, setShowTray, true, true)                                                \
    X(bool, playerExtended, setPlayerExtended, true, true)                                    \
    X(bool, homeBigPlayer, setHomeBigPlayer, true, true)                                      \
    X(bool, showClipboard, setShowClipboard, true, true)                                      \
    X(bool, playerGlow, setPlayerGlow, true, true)                                            \
    X(bool, timerSound, setTimerSound, true, true)                                            \
    X(QSet<QString>, hiddenDisplays, setHiddenDisplays, QSet<QString>(), true)                \
    X(bool, showMarker, setShowMarker, true, true)                                            \
    X(double, markerWidth, setMarkerWidth, 150.0, true)                                       \
    X(double, markerHeight, setMarkerHeight, 12.0, true)

// The settings model: one instance, loaded (and migrated) on first use, every write published
// and stored at once under the property's own name.
class Config : public QObject {
    Q_OBJECT
public:
    enum class Key {
#define QUILLMERE_KEY(type, name, setter, initial, resets) name,
        QUILLMERE_SETTINGS(QUILLMERE_KEY)
#undef QUILLMERE_KEY
        launchAtLogin
    };
    Q_ENUM(Key)

    static Config& shared();
    Config(Defaults& store, LoginItem& loginItem, QObject* parent = nullptr);

    static QString keyName(Key key);
    static QList<Widget> defaultWidgets() { return {Widget::player, Widget::pulse, Widget::week}; }

#define QUILLMERE_ACCESSORS(type, name, setter, initial, resets) \
    const type& name() const { return name##_; }                \
    void setter(const type& value);
    QUILLMERE_SETTINGS(QUILLMERE_ACCESSORS)
#undef QUILLMERE_ACCESSORS

    bool launchAtLogin() const { return launchAtLogin_; }
    void setLaunchAtLogin(bool on);

    bool isOn(Widget widget) const { return widgets_.contains(widget); }
    void set(Widget widget, bool on);
    void place(Widget widget, int index);
    QList<Pane> panes() const;
    void reset();

Q_SIGNALS:
    // Emitted after every write of a setting, before it is stored.
    void changed(Config::Key key);

private:
    void migrate();
    void load();
    template <typename T>
    void assign(T& field, const T& value, Key key);

    Defaults& store_;
    LoginItem& loginItem_;
#define QUILLMERE_FIELD(type, name, setter, initial, resets) type name##_ = initial;
    QUILLMERE_SETTINGS(QUILLMERE_FIELD)
#undef QUILLMERE_FIELD
    bool launchAtLogin_ = false;
};
