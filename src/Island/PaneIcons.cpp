/*
 * Maps a section to its two pictures with plain switches that keep no state; a new Pane value
 * needs a case in both.
 */
#include "Island/PaneIcons.h"

Glyph PaneIcons::glyph(Pane pane)
{
    switch (pane) {
    case Pane::home: return Glyph::home;
    case Pane::music: return Glyph::music;
    case Pane::calendar: return Glyph::calendar;
    case Pane::tray: return Glyph::tray;
    case Pane::clipboard: return Glyph::clipboard;
    case Pane::agents: return Glyph::spark;
    case Pane::terminal: return Glyph::terminal;
    }
    // Reached only with a value outside the cases; without a default label, compilers can warn
    // about a Pane left out.
    return Glyph::home;
}

QString PaneIcons::symbol(Pane pane)
{
    switch (pane) {
    case Pane::home: return QStringLiteral("house");
    case Pane::music: return QStringLiteral("music.note");
    case Pane::calendar: return QStringLiteral("calendar");
    case Pane::tray: return QStringLiteral("tray");
    case Pane::clipboard: return QStringLiteral("doc.on.clipboard");
    case Pane::agents: return QStringLiteral("sparkles");
    case Pane::terminal: return QStringLiteral("terminal");
    }
    return {};
}
