/*
 * Builds one card with the section's switch and the state of calendar access. The switch goes
 * through Config, but access comes from Agenda: the button starts the request, and the row changes
 * when Agenda reports the outcome.
 */
#include "Settings/Pages/CalendarPage.h"

#include "Model/AppLanguage.h"
#include "Services/Agenda.h"
#include "Settings/Controls/PlateButton.h"
#include "Settings/Controls/SettingsCard.h"
#include "Settings/Controls/StatusLabel.h"
#include "Settings/Controls/SwitchRow.h"
#include "Settings/Pages/PageActions.h"

#include <QHBoxLayout>

CalendarPage::CalendarPage(Config& config, Agenda& agenda, const PageActions& actions, QWidget* parent)
    : PageColumn(config, parent)
{
    auto* card = new SettingsCard(L("Calendar", "Календарь"));
    card->addRow(toggle(L("Show the Calendar section", "Включить календарь"), QString(), false,
        &Config::showCalendar, &Config::setShowCalendar));
    auto* access = new QWidget;
    auto* row = new QHBoxLayout(access);
    // The pair sits inside a row as its control, so it adds no margins of its own.
    row->setContentsMargins(0, 0, 0, 0);
    auto* allowed = new StatusLabel(false, access);
    auto* allow = new PlateButton(L("Allow", "Разрешить"), false, access);
    row->addWidget(allowed);
    row->addWidget(allow);
    // Copies the action, as the click may come long after the actions reference has ended.
    connect(allow, &QAbstractButton::clicked, this, [request = actions.requestCalendar] { request(); });
    // Shows either the status or the button, never both. It runs once by hand because the signal
    // tells of later changes alone.
    auto showAccess = [&agenda, allowed, allow] {
        allowed->setVisible(agenda.granted());
        allow->setVisible(!agenda.granted());
    };
    showAccess();
    connect(&agenda, &Agenda::grantedChanged, this, showAccess);
    card->addRow(new SettingsRow(L("Access to your calendars", "Доступ к календарям"),
        L("Events are read on this computer and never leave it.",
            "События читаются на этом компьютере и никуда не отправляются."),
        true, access));
    add(card);
}
