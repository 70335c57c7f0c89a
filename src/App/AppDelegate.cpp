#include "App/AppDelegate.h"

#include "App/Config.h"
#include "App/Installer.h"
#include "App/MenuBarItem.h"
#include "App/Showcase.h"
#include "Island/NotchManager.h"
#include "Services/Battery.h"
#include "Services/LockWatch.h"
#include "Services/SiriWatch.h"
#include "Settings/SettingsWindow.h"

std::vector<AppDelegate::Step> AppDelegate::launchSteps(bool demo)
{
    if (demo)
        return {{"notchManager", [] { NotchManager::shared().start(); }}};
    return {
        {"battery", [] { Battery::shared(); }},
        {"settings", [] { Config::shared(); }},
        {"notchManager", [] { NotchManager::shared().start(); }},
        {"siriWatch", [] { SiriWatch::shared().apply(); }},
        {"lockWatch", [] { LockWatch::shared().apply(); }},
        {"menuBarItem", [] { MenuBarItem::shared().install(); }},
        {"installer", [] { Installer::shared().offerIfNeeded(); }},
    };
}

void AppDelegate::applicationDidFinishLaunching()
{
    for (const auto& step : launchSteps(Showcase::folder().has_value()))
        step.run();
}

void AppDelegate::applicationWillTerminate() {}

void AppDelegate::applicationShouldHandleReopen() { SettingsWindow::shared().show(); }
