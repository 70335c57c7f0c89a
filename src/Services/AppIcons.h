#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// Application icons by desktop-entry id, looked up once per installed application for the life
// of the process: the entry's Icon, an image file or a name in the icon theme. Ids come from
// other programs (notifications, the clipboard's source), so only an id of letters, digits,
// '.', '_' and '-' is looked up. An id no entry has is not remembered: an application installed
// later is found on the next call. Main thread only.
namespace AppIcons {

bool validId(const QString& id);

// The icon of the application `id` (an empty id stands for none); a null icon when there is none.
QIcon icon(const QString& id);
// The same, reading the entries under `folders`.
QIcon icon(const QString& id, const QStringList& folders);
// The icon theme's icon `name` (what a sound stream names as its own); a null icon when the
// theme has none or the name is no plain name.
QIcon themed(const QString& name);

}
