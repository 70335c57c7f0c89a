#include "App/AppDelegate.h"

#include "App/AfterIslands.h"
#include "App/Hotkeys.h"
#include "App/Installer.h"
#include "App/MenuBarItem.h"
#include "App/SectionMaker.h"
#include "App/ShowcaseRun.h"
#include "App/ShowcaseScreen.h"
#include "Island/LockWatch.h"
#include "Island/NotchController.h"
#include "Island/NotchManager.h"
#include "Island/NotchPanel.h"
#include "Island/SectionViews.h"
#include "Island/SiriWatch.h"
#include "Model/Config.h"
#include "Model/Showcase.h"
#include "Motion/Transaction.h"
#include "Platform/Defaults.h"
#include "Platform/LoginItem.h"
#include "Platform/SessionBus.h"
#include "Platform/WholeFile.h"
#include "Platform/WindowSystem.h"
#include "Sections/Clipboard/ClipStrip.h"
#include "Sections/Terminal/TerminalShellView.h"
#include "Sections/Tray/Pocket.h"
#include "Services/Agenda.h"
#include "Services/AudioOutput.h"
#include "Services/Battery.h"
#include "Services/Clipboard.h"
#include "Services/Downloads.h"
#include "Services/Inbox.h"
#include "Services/Media.h"
#include "Services/Mixer.h"
#include "Services/Pomodoro.h"
#include "Services/Shelf.h"
#include "Services/Shell.h"
#include "Services/TaskFile.h"
#include "Services/TapRecord.h"
#include "Services/Tasks.h"
#include "Settings/Pages/PageActions.h"
#include "Settings/Window/SettingsWindow.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// Work of a step that the first island does without: it runs once the islands are drawn, in
// the order the steps gave it.
void afterIslands(std::function<void()> work) { AfterIslands::shared().add(std::move(work)); }

void startIslands()
{
    SectionViews::install(SectionMaker::make);
    Shell::installViewMaker([] { return std::make_unique<TerminalShellView>(); });
    NotchManager& islands = NotchManager::shared();
    QObject::connect(&islands, &NotchManager::settingsRequested, [] { SettingsWindow::shared().show(); });
    QObject::connect(&islands, &NotchManager::clipStripToggled, [] { ClipStrip::shared().toggle(); });
    islands.start();
    // The islands reach the screen now, not after the rest of the start-up.
    WindowSystem::shared().flush();
    QList<QWindow*> shown;
    for (NotchController* controller : islands.controllers())
        if (controller->panel().isVisible())
            shown.append(controller->panel().windowHandle());
    AfterIslands::shared().watch(shown);
    QObject::connect(&Config::shared(), &Config::switchedOff, [](Widget widget) {
        if (widget == Widget::tasks)
            withoutAnimation([] { Tasks::shared().setItems({}); });
        if (widget == Widget::timer)
            Pomodoro::shared().startOver();
    });
}

// What writes cut short by the program's end (kill -9, a crash) left beside its state files.
void removeStateLeftovers()
{
    const QStringList files{Defaults::standardPath(), TaskFile::path(Defaults::standardPath()), TapRecord::standardPath(),
        AutostartEntry::standardPath(), Installer::standardFolder() + QLatin1Char('/') + Installer::targetName()};
    QThread* sweep = QThread::create([files] {
        for (const QString& file : files)
            WholeFile::removeLeftovers(file);
    });
    QObject::connect(sweep, &QThread::finished, sweep, &QObject::deleteLater);
    sweep->start(QThread::LowPriority);
}

} // namespace

std::vector<AppDelegate::Step> AppDelegate::launchSteps(bool demo)
{
    if (demo)
        return {{"notchManager",
                    [] {
                        static ShowcaseScreen screen;
                        ScreenInfo::install(&screen);
                        startIslands();
                    }},
            {"showcase", [] { ShowcaseRun::shared().start(); }}};
    return {
        {"battery", [] { Battery::shared(); }},
        // The now-playing adapter's tracks and the pasteboard's copies come in later anyway: the
        // first closed island shows neither.
        {"media", [] { afterIslands([] { Media::shared().start(); }); }},
        {"clipboard", [] { afterIslands([] { Clipboard::shared().start(); }); }},
        {"notchManager", startIslands},
        // The sound server and the calendar are read through modules whose loading costs more
        // than the whole start before the islands; the hot keys, the tray icon (whose drawing
        // too costs more), the move offer and the sweep also wait until the islands are drawn.
        {"audioOutput",
         [] {
             afterIslands([] {
                 AudioOutput::shared().refresh();
                 Mixer::shared().recover();
             });
         }},
        {"hotkeyHandler",
         [] {
             afterIslands([] {
                 Hotkeys& hotkeys = Hotkeys::shared();
                 if (hotkeys.handlerInstalled())
                     return;
                 hotkeys.installHandler();
                 QObject::connect(&hotkeys, &Hotkeys::pressed, &NotchManager::shared(), &NotchManager::toggle);
             });
         }},
        {"hotkeys",
         [] {
             afterIslands([] {
                 Hotkeys::shared().registerKeys();
                 PageActions::live().registerHotkeys = [] { Hotkeys::shared().registerKeys(); };
             });
         }},
        {"agenda", [] { afterIslands([] { Agenda::shared().start(); }); }},
        {"downloads",
         [] {
             if (Config::shared().liveDownloads())
                 Downloads::shared().start();
             else
                 Downloads::shared().stop();
         }},
        {"inbox", [] { Inbox::shared().apply(); }},
        {"siriWatch", [] { SiriWatch::shared().apply(); }},
        {"pocket", [] { Pocket::shared().apply(); }},
        // The screen lock is followed, and the tray icon placed, over the session bus.
        {"lockWatch", [] { SessionBus::whenAnswering(QCoreApplication::instance(), [] { LockWatch::shared().apply(); }); }},
        // The menu's keys work in the settings window whether or not the bus answers.
        {"menuBarItem",
         [] {
             afterIslands([] {
                 MenuBarItem::shared();
                 SessionBus::whenAnswering(QCoreApplication::instance(), [] { MenuBarItem::shared().install(); });
             });
         }},
        {"installer", [] { afterIslands([] { Installer::shared().offerIfNeeded(); }); }},
        {"leftovers",
         [] {
             afterIslands([] {
                 Shelf::shared().removeLeftovers();
                 removeStateLeftovers();
             });
         }},
    };
}

void AppDelegate::applicationDidFinishLaunching()
{
    for (const auto& step : launchSteps(Showcase::folder().has_value()))
        step.run();
}

std::vector<AppDelegate::Step> AppDelegate::terminateSteps()
{
    // The settings last: they are written on a worker, and the program ends after these steps.
    return {{"media", [] { Media::shared().stop(); }}, {"mixer", [] { Mixer::shared().resetNow(); }},
            {"tasks",
             [] {
                 if (Tasks* tasks = Tasks::made())
                     tasks->waitForSaves();
             }},
            {"settings", [] { Config::shared().waitForSaves(); }}};
}

void AppDelegate::applicationWillTerminate()
{
    for (const auto& step : terminateSteps())
        step.run();
}

void AppDelegate::applicationShouldHandleReopen() { SettingsWindow::shared().show(); }
