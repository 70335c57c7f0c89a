#pragma once

#include "Platform/DesktopEntry.h"

#include <QString>
#include <QStringList>

#include <optional>

// Which application the desktop opens a file type with, read as the XDG MIME applications rules
// say: the [Default Applications] of the mimeapps.list files, most important first, then the
// [MIME Cache] of each applications folder. Only desktop entries that are installed count.
namespace MimeDefaults {

// The desktop-entry ids (without ".desktop") that `text` lists for `type` in `group`, in order.
QStringList listed(const QString& text, const QString& group, const QString& type);

// The mimeapps.list files to read, most important first.
QStringList listFiles();

// The id of the installed entry that opens `type`; empty when none does.
QString handler(const QString& type, const QStringList& listFiles, const QStringList& applicationFolders);

// The installed entry that opens `type` on this desktop; nothing when none does.
std::optional<DesktopEntry> application(const QString& type);

} // namespace MimeDefaults
