/*
 * Builds the widget for one section of the island and hands it the state and the shared services
 * it works on. The caller's pane picks the view, and no pane at all means the drop places. Each
 * view is created with the given parent, which then owns it, and keeps working on state, so state
 * must outlive it.
 */
#include "App/SectionMaker.h"

#include "Model/Config.h"
#include "Model/Showcase.h"
#include "Sections/Agents/AgentsView.h"
#include "Sections/Calendar/CalendarView.h"
#include "Sections/Clipboard/ClipboardView.h"
#include "Sections/Home/HomeView.h"
#include "Sections/Music/MusicView.h"
#include "Sections/Sound/SoundPanel.h"
#include "Sections/Terminal/TerminalPane.h"
#include "Sections/Tray/DropZonesView.h"
#include "Sections/Tray/TrayView.h"
#include "Services/AudioOutput.h"
#include "Services/Mixer.h"
#include "Services/Shelf.h"
#include "Services/Shell.h"

#include <QtGlobal>

QWidget* SectionMaker::make(std::optional<Pane> pane, NotchState& state, QWidget* parent)
{
    if (!pane)
        return new DropZonesView(state, parent);
    switch (*pane) {
    case Pane::home:
        return new HomeView(state, Config::shared(), parent);
    case Pane::music: {
        AudioOutput& output = AudioOutput::shared();
        // The music view reaches the sound output only through these three functions. They run
        // after make() has returned, so they refer to the shared output and the caller's state,
        // not to anything local.
        MusicView::Sound sound{
            .symbol = [&output] { return output.currentSymbol(); },
            .refresh = [&output] { output.refresh(); },
            .panel = [&state, &output](QWidget* host) -> QWidget* {
                return new SoundPanel(false, state, output, Mixer::shared(), host);
            },
        };
        auto* view = new MusicView(state, Config::shared(), Media::shared(), std::move(sound), parent);
        // With the view as the receiver, Qt drops the connection when the view is destroyed, so
        // views made later don't pile up calls to dead ones.
        QObject::connect(&output, &AudioOutput::changed, view, &MusicView::refreshOutput);
        return view;
    }
    case Pane::calendar:
        return new CalendarView(state, parent);
    case Pane::tray:
        return new TrayView(state, Shelf::shared(), parent);
    case Pane::clipboard:
        return new ClipboardView(state, Clipboard::shared(), Config::shared(), parent);
    case Pane::agents:
        return new AgentsView(state, Agents::shared(), Usage::shared(), parent);
    case Pane::terminal:
        return new TerminalPane(state, Shell::shared(), Showcase::folder().has_value(), parent);
    }
    // Reached only by a value that no case names; the caller then gets null.
    return nullptr;
}
