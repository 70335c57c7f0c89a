#pragma once

#include <QColor>
#include <QList>
#include <QString>

// The topics the settings window shows, in sidebar order.
enum class SettingsPage {
    general,
    appearance,
    permissions,
    home,
    music,
    calendar,
    tray,
    clipboard,
    agents,
    terminal,
    live,
    notifications,
    hotkeys,
    about
};

namespace SettingsPages {

// One block of the sidebar: an optional heading over its pages.
struct Group {
    QString title; // empty when the group has no heading
    QList<SettingsPage> pages;
};

QList<SettingsPage> all();
QString id(SettingsPage page);
// Title and subtitle in the current language, built on each call.
QString title(SettingsPage page);
QString subtitle(SettingsPage page);
QString symbol(SettingsPage page);
QColor color(SettingsPage page);
// The sidebar's four groups; headings in the current language.
QList<Group> groups();

// Every page but permissions and about shows the live stage above its title.
bool hasStage(SettingsPage page);

} // namespace SettingsPages
