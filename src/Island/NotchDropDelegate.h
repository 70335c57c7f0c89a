#pragma once

#include "Model/DropZone.h"

#include <QList>
#include <QString>
#include <QUrl>

class NotchState;

// The one decision point for files dropped on an island, whichever window caught them.
namespace NotchDropDelegate {

// The place's title in the current language.
QString title(DropZone zone);

// Whether a drag over this island lights the Tray section's own well instead of showing the
// drop places: the island is open on the Tray's file list.
bool straight(const NotchState& state);

// Puts `files` where `zone` says: into the tray (and the Tray pane), to the device picked for
// sharing (and closes the island), or into the tray with the first offered for conversion. Files
// for the tray join it a moment later, once their paths are resolved off the main thread.
// Returns whether anything was taken; a drop nobody takes, an empty one or one on sharing while
// no device is reachable, only ends the drop state and leaves the tray alone.
bool take(const QList<QUrl>& files, DropZone zone, NotchState& state);

} // namespace NotchDropDelegate
