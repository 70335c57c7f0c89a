/*
 * Settles where dropped files go and brings the island's state in line with the outcome. A send
 * either succeeds and closes the island, or fails and clears the drop state through endDrop. The
 * other places hand the files to the shelf and clear the same three flags in the animation that
 * turns the island to the tray.
 */
#include "Island/NotchDropDelegate.h"

#include "Island/NotchState.h"
#include "Island/ShareChooser.h"
#include "Model/AppLanguage.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Services/Shelf.h"

namespace {

void endDrop(NotchState& state)
{
    withAnimation(Motion::soft, [&] {
        state.setDropping(false);
        state.setDropZone(std::nullopt);
        state.setTrayHot(false);
    });
}

} // namespace

QString NotchDropDelegate::title(DropZone zone)
{
    switch (zone) {
    case DropZone::tray:
        return L("File tray", "Файловый трей");
    case DropZone::airDrop:
        return L("Send to device", "На устройство");
    case DropZone::convert:
        return L("Convert", "Конвертировать");
    }
    return {};
}

bool NotchDropDelegate::straight(const NotchState& state)
{
    return state.isOpen() && !state.dropping() && !state.editing() && state.activePane() == Pane::tray
        && !state.converting();
}

bool NotchDropDelegate::take(const QList<QUrl>& dropped, DropZone zone, NotchState& state)
{
    if (dropped.isEmpty()) {
        endDrop(state);
        return false;
    }
    if (zone == DropZone::airDrop) {
        // Files that no device can take stay with their source: the drag is told so.
        if (!ShareChooser::send(Shelf::unique(dropped))) {
            endDrop(state);
            return false;
        }
        state.close();
        return true;
    }
    Shelf::shared().take(dropped);
    withAnimation(Motion::soft, [&] {
        state.setPane(Pane::tray);
        // With a.png and b.png dropped on Convert, both go to the shelf but only a.png is offered
        // for conversion. The tray stores nullopt, replacing an earlier offer. first() relies on
        // the empty-list check above.
        state.setConverting(
            zone == DropZone::convert ? std::optional<QUrl>(Shelf::unique({dropped.first()}).first()) : std::nullopt);
        state.setDropping(false);
        state.setDropZone(std::nullopt);
        state.setTrayHot(false);
    });
    return true;
}
