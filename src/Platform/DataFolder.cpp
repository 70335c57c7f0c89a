/*
 * Names the program's data folder and creates folders closed to other users.
 */
#include "Platform/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString DataFolder::path()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/Quillmere");
}

bool DataFolder::makePrivate(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    // mkpath() also succeeds for an existing folder, whatever its mode. Missing parents made above
    // are not narrowed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}
