#pragma once

#include "Model/Choices.h"
#include "Platform/GlobalInput.h"
#include "Platform/Scheduler.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <memory>
#include <vector>

class Config;
class Defaults;
class NotchController;
class QScreen;
class ScreenInfo;

// The owner of the islands: one controller per screen the user has not hidden, rebuilt when
// the screens or the hidden-screens setting change. It is where input enters the islands:
// pointer events from the whole desktop, scroll and Escape keys that reach our windows, and a
// drag watch that notices a file drag heading for a notch, ticking while the button is held.
// Runs for the life of the process.
class NotchManager final : public QObject {
    Q_OBJECT
public:
    static NotchManager& shared();
    NotchManager(Config& config, Defaults& defaults, ScreenInfo& screens, GlobalInput& input, QObject* parent = nullptr);
    ~NotchManager() override;

    // Builds the islands, then follows screens, the setting, the pointer and drags, and once
    // start-up is over loads the image plugins a drag needs and rehearses each island's first
    // opening. Once.
    void start();
    void rebuild();
    // The action of the section hot keys: opens the island under the pointer on `pane`, or
    // closes it when it already shows `pane`.
    void toggle(Pane pane);
    // Starts Home widget editing on the island under the pointer.
    void edit();
    // The Escape key: closes every island unless one shows the Terminal, whose shell takes the
    // key. Returns whether the key was used up.
    bool escape();
    void lookForDrag();

    QList<NotchController*> controllers() const;
    static quint32 displayID(const QScreen* screen);

    // The application's scroll and key events: scrolls go to every island, Escape by its rule.
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // Any island's settings command; the composition root opens the window.
    void settingsRequested();
    // The Clipboard key while the strip stands in for the section; the composition root toggles it.
    void clipStripToggled();

private:
    void pointerEvent(PointerEvent event);
    NotchController* underPointer() const;

    Config& config_;
    Defaults& defaults_;
    ScreenInfo& screens_;
    GlobalInput& input_;
    std::vector<std::unique_ptr<NotchController>> controllers_;
    Scheduler::Handle dragTimer_;
    Scheduler::Handle hiddenWork_;
    // Seconds after the start: its work is over by then, and a user rarely opens an island sooner.
    static constexpr double rehearseAfter = 2;
    Scheduler::Handle rehearsal_;
    int restCount_;
    QDateTime lastScroll_;
};
