/*
 * Connects the settings pages to the services of the running program. Each entry looks up its
 * service only when it is called, so making the set starts none of them.
 */
#include "Settings/Pages/PageActions.h"

#include "Island/LockWatch.h"
#include "Island/NotchManager.h"
#include "Platform/SessionBus.h"
#include "Sections/Clipboard/ClipStrip.h"
#include "Sections/Home/Widgets/Shortcuts.h"
#include "Sections/Tray/Pocket.h"
#include "Services/Agenda.h"
#include "Services/Camera.h"
#include "Services/Downloads.h"
#include "Services/Inbox.h"
#include "Services/Pomodoro.h"
#include "Services/Shell.h"
#include "Services/Weather.h"

#include <QCoreApplication>

PageActions& PageActions::live()
{
    // Made once, on the first call. The hot key entry is an empty lambda and not an unset
    // function, because calling an unset std::function throws; it does nothing until it is
    // replaced.
    static PageActions actions{
        .applyLockScreen = [] { SessionBus::whenAnswering(QCoreApplication::instance(), [] { LockWatch::shared().apply(); }); },
        .quit = [] { QCoreApplication::quit(); },
        .editWidgets = [] { NotchManager::shared().edit(); },
        .refreshWeather = [] { Weather::shared().refresh(true); },
        .chooseShortcuts = [] { Shortcuts::choose(); },
        .timerLengthsChanged =
            [] {
                // A timer at rest takes its new total at once: going from 25 to 30 minutes shows
                // 30. A running one keeps its remaining time.
                Pomodoro& timer = Pomodoro::shared();
                if (!timer.running())
                    timer.setRemaining(timer.total());
            },
        .restartShell = [] { Shell::shared().restart(); },
        .applyPocket = [] { Pocket::shared().apply(); },
        .showPocket = [] { Pocket::shared().show(); },
        .requestCalendar = [] { Agenda::shared().requestAccess(); },
        .requestCamera = [] { Camera::shared().requestAccess([] {}); },
        .showClipStrip = [] { ClipStrip::shared().show(); },
        .registerHotkeys = [] {},
        .watchDownloads =
            [](bool on) {
                if (on)
                    Downloads::shared().start();
                else
                    Downloads::shared().stop();
            },
        .applyInbox = [] { Inbox::shared().apply(); },
        .probeInbox = [] { Inbox::shared().probe(); },
        .showExampleNotice = [] { Inbox::shared().showExample(); },
    };
    // Returned as a changeable reference, so an entry replaced by the caller is seen by later
    // users. Pages copy most entries while they are built, so a replacement has to come before
    // that.
    return actions;
}
