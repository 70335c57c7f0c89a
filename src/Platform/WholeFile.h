#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Replaces a file of the program's own (its settings, the volumes to give back, the autostart
// entry) so that it always holds either its old bytes or all of the new ones: the new bytes go
// to a temporary beside it, every write and the sync are checked, and only then is it renamed
// over the old one. A full disk or a file-size limit leaves the old file as it was.
namespace WholeFile {

// Writes `bytes` to `path` (a link is followed to the file it names, made with `permissions`
// less the umask); false, with the old file untouched and no temporary left, on any failure.
bool write(const QString& path, const QByteArray& bytes,
           QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
               | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);

// Removes the temporaries beside `path` that writes ended part-way left (the program was killed),
// leaving those of writes under way, in this program or another; the number removed.
int removeLeftovers(const QString& path);

} // namespace WholeFile
