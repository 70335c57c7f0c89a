/*
 * Ties the screen lock to the island panels and the locked flag: apply() connects to the lock on
 * its first call, and with the setting on each lock adopts the panels again before the flag is
 * raised.
 */
#include "Island/LockWatch.h"

#include "Island/LockScreen.h"
#include "Island/NotchPanel.h"
#include "Model/Config.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Platform/ScreenLock.h"
#include "Services/Activity.h"

#include <QApplication>

LockWatch& LockWatch::shared()
{
    static auto* instance = new LockWatch(Config::shared(), Activity::shared(), ScreenLock::shared());
    return *instance;
}

LockWatch::LockWatch(Config& config, Activity& activity, ScreenLock& lock, QObject* parent)
    : QObject(parent), config_(config), activity_(activity), lock_(lock)
{
}

void LockWatch::apply()
{
    // Comes before the started check, so a later call still adopts panels once the setting is on,
    // without connecting twice.
    if (config_.lockScreen())
        adoptAll();
    if (started_)
        return;
    started_ = true;
    connect(&lock_, &ScreenLock::locked, this, [this] {
        if (!config_.lockScreen())
            return;
        adoptAll();
        withAnimation(Motion::live, [this] { activity_.setLocked(true); });
    });
    // Unlocking clears the flag whatever the setting, so switching it off while locked cannot
    // leave the flag raised.
    connect(&lock_, &ScreenLock::unlocked, this,
            [this] { withAnimation(Motion::live, [this] { activity_.setLocked(false); }); });
}

void LockWatch::adoptAll()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* panel = qobject_cast<NotchPanel*>(window))
            LockScreen::adopt(panel);
    // Brought to the front by level, so the drop surfaces stay above the panels.
    IslandWindow::restack();
}
