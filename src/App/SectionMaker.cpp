#include "App/SectionMaker.h"

#include "Model/Config.h"
#include "Model/Showcase.h"
#include "Sections/Agents/AgentsView.h"
#include "Sections/Calendar/CalendarView.h"
#include "Sections/Music/MusicView.h"
#include "Sections/Terminal/TerminalPane.h"
#include "Services/Shell.h"

#include <QtGlobal>

QWidget* SectionMaker::make(std::optional<Pane> pane, NotchState& state, QWidget* parent)
{
    if (!pane)
        return nullptr;
    switch (*pane) {
    case Pane::home:
        return nullptr;
    case Pane::music:
        return new MusicView(state, Config::shared(), Media::shared(), {}, parent);
    case Pane::calendar:
        return new CalendarView(state, parent);
    case Pane::tray:
        return nullptr;
    case Pane::clipboard:
        return nullptr;
    case Pane::agents:
        return new AgentsView(state, Agents::shared(), Usage::shared(), parent);
    case Pane::terminal:
        return new TerminalPane(state, Shell::shared(), Showcase::folder().has_value(), parent);
    }
    return nullptr;
}
