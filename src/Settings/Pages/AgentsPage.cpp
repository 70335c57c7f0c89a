#include "Settings/Pages/AgentsPage.h"

#include "Model/AppLanguage.h"
#include "Settings/Controls/SettingsCard.h"
#include "Settings/Controls/SwitchRow.h"

AgentsPage::AgentsPage(Config& config, QWidget* parent) : PageColumn(config, parent)
{
    auto* card = new SettingsCard(L("Agents", "Агенты"));
    // The token counts come from the agents' own session logs, so the note says what is read.
    card->addRow(toggle(L("Show the Agents section", "Включить агентов"),
        L("Shows Claude Code and Codex while they run in a terminal. Only token counts and times are read from their "
          "session logs, on this computer.",
            "Показывает Claude Code и Codex, пока они работают в терминале. Из журналов их сеансов читаются только "
            "число токенов и время, на этом компьютере."),
        true, &Config::showAgents, &Config::setShowAgents));
    add(card);
}
