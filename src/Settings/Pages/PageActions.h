#pragma once

#include <functional>

// What the settings pages start in the program's services, one call each. `live()` holds the
// running program's; a test builds a page with a set of its own that records the calls.
struct PageActions {
    std::function<void()> applyLockScreen;
    std::function<void()> quit;
    std::function<void()> editWidgets;
    std::function<void()> refreshWeather;
    std::function<void()> chooseShortcuts;
    // The focus or break length changed: a timer that is not running takes the new length.
    std::function<void()> timerLengthsChanged;
    std::function<void()> restartShell;
    std::function<void()> applyPocket;
    std::function<void()> showPocket;
    std::function<void()> requestCalendar;
    std::function<void()> requestCamera;
    std::function<void()> showClipStrip;
    std::function<void()> registerHotkeys;
    std::function<void(bool)> watchDownloads;
    std::function<void()> applyInbox;
    std::function<void()> probeInbox;
    std::function<void()> showExampleNotice;

    // Filled with the program's services on first use; the application fills in what lives
    // above the settings (the hot keys).
    static PageActions& live();
};
