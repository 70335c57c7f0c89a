/*
 * Sends at once to a single device, or leaves the sending to a menu's actions.
 */
#include "Island/ShareChooser.h"

#include "Platform/ShareService.h"

#include <QCursor>
#include <QMenu>

bool ShareChooser::send(const QList<QUrl>& files)
{
    ShareService& share = ShareService::shared();
    const QList<ShareService::Device> devices = share.devices();
    if (devices.isEmpty() || files.isEmpty())
        return false;
    if (devices.size() == 1) {
        share.send(devices.first().id, files);
        return true;
    }
    auto* menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Doubled ampersands show as one instead of marking a shortcut. The id and files are copied
    // because the action runs after this function returns.
    for (const ShareService::Device& device : devices)
        menu->addAction(QString(device.name).replace(QLatin1Char('&'), QStringLiteral("&&")), [id = device.id, files] { ShareService::shared().send(id, files); });
    menu->popup(QCursor::pos());
    // True even if the menu is later dismissed unused.
    return true;
}
