#pragma once

#include "Island/Live.h"
#include "Model/Choices.h"
#include "Model/DropZone.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QUrl>

#include <functional>
#include <optional>

class Config;
class Defaults;
class QScreen;

// Published fields of one island: type, name, setter, initial value.
#define QUILLMERE_NOTCH_FIELDS(X)                                 \
    X(bool, isOpen, setOpen, false)                               \
    X(Pane, pane, setPane, Pane::home)                            \
    X(QSizeF, notch, setNotch, QSizeF(0, 28))                     \
    X(bool, hasNotch, setHasNotch, false)                         \
    X(double, centerX, setCenterX, 620.0)                         \
    X(Peek, peek, setPeek, Peek::none)                            \
    X(double, screenWidth, setScreenWidth, 1240.0)                \
    X(bool, liftRemoving, setLiftRemoving, false)                 \
    X(int, monthOffset, setMonthOffset, 0)                        \
    X(std::optional<Widget>, pending, setPending, std::nullopt)   \
    X(int, pendingIndex, setPendingIndex, 0)                      \
    X(std::optional<Widget>, lifted, setLifted, std::nullopt)     \
    X(QSizeF, liftOffset, setLiftOffset, QSizeF(0, 0))            \
    X(int, liftTarget, setLiftTarget, 0)                          \
    X(bool, liftLanding, setLiftLanding, false)                   \
    X(std::optional<Widget>, picked, setPicked, std::nullopt)     \
    X(bool, trayHot, setTrayHot, false)                           \
    X(bool, dropping, setDropping, false)                         \
    X(std::optional<DropZone>, dropZone, setDropZone, std::nullopt) \
    X(std::optional<QUrl>, converting, setConverting, std::nullopt) \
    X(bool, editing, setEditing, false)

// The state of one island: what it is doing, the actions through which its views reach the
// controller, and the sizes derived from both and from the settings. Derived values are
// computed on every read; nothing is cached. Main thread only.
class NotchState : public QObject {
    Q_OBJECT
public:
    explicit NotchState(Config& config, Defaults& defaults, QObject* parent = nullptr);
    NotchState();

#define QUILLMERE_NOTCH_ACCESSORS(type, name, setter, initial) \
    const type& name() const { return name##_; }              \
    void setter(const type& value);
    QUILLMERE_NOTCH_FIELDS(QUILLMERE_NOTCH_ACCESSORS)
#undef QUILLMERE_NOTCH_ACCESSORS

    // Whether the Music section's sound panel is expanded; every assignment is stored at once,
    // so that islands created later start with it.
    bool soundPanel() const { return soundPanel_; }
    void setSoundPanel(bool on);
    // What the Music section's sound button does: keeps the island open 0.8 s (the panel grows
    // under the pointer) and opens or closes the sound panel along the pane curve.
    void flipSoundPanel();

    // Plain fields: written directly, no change signal.
    QPointF liftOrigin;
    QRectF rowFrame;
    bool dropHover = false;
    quint32 displayID = 0;
    QPointer<QScreen> screen;
    // Until this moment the island does not close when the pointer leaves it.
    QDateTime holdUntil = QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    // Installed by the island's controller; they do nothing until then.
    std::function<void()> close = [] {};
    std::function<void()> beginEditing = [] {};
    std::function<void()> endEditing = [] {};
    std::function<void()> openSettings = [] {};
    std::function<void()> dropLeft = [] {};

    Pane activePane() const;
    QList<Widget> homeWidgets() const;
    bool homeSolo() const;
    double maxContent() const;
    double barWidth() const;
    double paneWidth() const;
    double topInset() const;
    QSizeF musicSize() const;
    QSizeF contentSize() const;
    QSizeF openSize() const;
    QSizeF closedSize() const { return closedSize(live()); }
    QSizeF closedSize(Live live) const;
    double radius() const { return radius(live()); }
    double radius(Live live) const;
    QSizeF outerSize() const { return outerSize(live()); }
    QSizeF outerSize(Live live) const;
    QSizeF hitSize() const;
    bool showsBar() const;
    bool showsMenu() const;

    Live live() const { return chooseLive(liveSnapshot()); }
    LiveSnapshot liveSnapshot() const;

Q_SIGNALS:
    // Emitted after a published field changed.
    void changed();

private:
    double margin() const;
    int paneCount() const;

    Config& config_;
    Defaults& defaults_;
#define QUILLMERE_NOTCH_FIELD(type, name, setter, initial) type name##_ = initial;
    QUILLMERE_NOTCH_FIELDS(QUILLMERE_NOTCH_FIELD)
#undef QUILLMERE_NOTCH_FIELD
    bool soundPanel_ = false;
};
