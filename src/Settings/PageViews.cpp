#include "Settings/PageViews.h"

#include "Settings/SettingsCard.h"

QWidget* PageViews::make(SettingsPage page, QWidget* parent)
{
    // Each page's settings take this card's place as they are built.
    return new SettingsCard(SettingsPages::title(page), QString(), parent);
}
