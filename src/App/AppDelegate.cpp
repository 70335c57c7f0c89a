#include "App/AppDelegate.h"

#include "App/Config.h"
#include "App/Hotkeys.h"
#include "App/Installer.h"
#include "App/MenuBarItem.h"
#include "App/Showcase.h"
#include "Services/Battery.h"
#include "Services/Downloads.h"
#include "Services/Inbox.h"
#include "Settings/SettingsWindow.h"

std::vector<AppDelegate::Step> AppDelegate::launchSteps(bool demo)
{
    if (demo)
        return {};
    return {
        {"battery", [] { Battery::shared(); }},
        {"settings", [] { Config::shared(); }},
        {"hotkeyHandler", [] { Hotkeys::shared().installHandler(); }},
        {"hotkeys", [] { Hotkeys::shared().registerKeys(); }},
        {"downloads",
         [] {
             if (Config::shared().liveDownloads())
                 Downloads::shared().start();
             else
                 Downloads::shared().stop();
         }},
        {"inbox", [] { Inbox::shared().apply(); }},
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
