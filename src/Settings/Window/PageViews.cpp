/*
 * Turns a page value into a newly built widget with that page's controls. Three of the values join
 * two page widgets in one column, and the rest give a single widget. Config and the services come
 * from their shared() accessors, while the caller's parent owns the result. Nothing is kept
 * between calls, so showing a page again builds it again.
 */
#include "Settings/Window/PageViews.h"

#include "Platform/ScreenInfo.h"
#include "Services/Agenda.h"
#include "Services/Camera.h"
#include "Services/Clipboard.h"
#include "Services/Inbox.h"
#include "Services/Mixer.h"
#include "Services/Shelf.h"
#include "Services/Shell.h"
#include "Settings/Pages/AboutPage.h"
#include "Settings/Pages/AgentsPage.h"
#include "Settings/Pages/AppearancePage.h"
#include "Settings/Pages/BehaviorPage.h"
#include "Settings/Pages/CalendarPage.h"
#include "Settings/Pages/ClipboardPage.h"
#include "Settings/Pages/DisplaysPage.h"
#include "Settings/Pages/DownloadsPage.h"
#include "Settings/Pages/GeneralPage.h"
#include "Settings/Pages/HomePage.h"
#include "Settings/Pages/HotkeysPage.h"
#include "Settings/Pages/LivePage.h"
#include "Settings/Pages/MusicPage.h"
#include "Settings/Pages/NotificationsPage.h"
#include "Settings/Pages/PageActions.h"
#include "Settings/Pages/PermissionsPage.h"
#include "Settings/Pages/TerminalPage.h"
#include "Settings/Pages/TrayPage.h"

#include <QVBoxLayout>

namespace {

// Two pages shown as one, the second under the first.
QWidget* pair(QWidget* first, QWidget* second, QWidget* parent)
{
    // Adding the two pages to this layout makes them children of the new widget. That is why
    // callers can create them without a parent, and why both are deleted together with the pair.
    auto* both = new QWidget(parent);
    auto* column = new QVBoxLayout(both);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);
    column->addWidget(first);
    column->addWidget(second);
    return both;
}

} // namespace

QWidget* PageViews::make(SettingsPage page, QWidget* parent)
{
    Config& config = Config::shared();
    const PageActions& actions = PageActions::live();
    // There is no default case, so a compiler that checks enum switches can point out a page added
    // to SettingsPage without a view here.
    switch (page) {
    case SettingsPage::general:
        // BehaviorPage has no value of its own in SettingsPage and is reached through general;
        // DisplaysPage and DownloadsPage are likewise reached through appearance and live.
        return pair(new GeneralPage(config, actions), new BehaviorPage(config), parent);
    case SettingsPage::appearance:
        return pair(new AppearancePage(config), new DisplaysPage(config, ScreenInfo::shared()), parent);
    case SettingsPage::music:
        return new MusicPage(config, parent);
    case SettingsPage::calendar:
        return new CalendarPage(config, Agenda::shared(), actions, parent);
    case SettingsPage::tray:
        return new TrayPage(config, Shelf::shared(), actions, parent);
    case SettingsPage::agents:
        return new AgentsPage(config, parent);
    case SettingsPage::terminal:
        return new TerminalPage(config, Shell::shared(), actions, parent);
    case SettingsPage::live:
        return pair(new LivePage(config), new DownloadsPage(config, actions), parent);
    case SettingsPage::notifications:
        return new NotificationsPage(config, Inbox::shared(), actions, parent);
    case SettingsPage::hotkeys:
        return new HotkeysPage(config, actions, parent);
    case SettingsPage::about:
        return new AboutPage(parent);
    case SettingsPage::home:
        return new HomePage(config, actions, parent);
    case SettingsPage::permissions:
        return new PermissionsPage(Agenda::shared(), Camera::shared(), Inbox::shared(), Mixer::shared(), actions, parent);
    case SettingsPage::clipboard:
        return new ClipboardPage(config, Clipboard::shared(), actions, parent);
    }
    // Reached only by a value outside the enumerators, since all of them return above.
    return nullptr;
}
