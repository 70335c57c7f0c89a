#pragma once

#include <QString>

// The program's own data folder, ~/.local/share/Quillmere. It holds the notifications seen on
// the desktop and the pictures dropped on the island, so only its owner may enter it.
namespace DataFolder {

// Whether it exists or not; empty when the system names no data folder (no home folder).
QString path();
// Makes `folder` with any missing parents and leaves it to its owner alone (mode 0700), also
// when an earlier version made it open to others. False when it does not exist afterwards.
bool makePrivate(const QString& folder);

} // namespace DataFolder
