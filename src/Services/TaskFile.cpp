/*
 * Loads and stores the task list, and reports through flags what the caller has to do next. The
 * read function changes nothing on disk: it prefers the file, turns to the settings' entry when
 * the file is missing, and leaves writing, setting aside and removing the entry to others.
 */
#include "Services/TaskFile.h"

#include "Platform/RegularFile.h"
#include "Platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString TaskFile::path(const QString& settings) { return QFileInfo(settings).absolutePath() + QStringLiteral("/tasks.json"); }

TaskFile::Loaded TaskFile::read(const QString& path, const Entry& entry, const QDateTime& now)
{
    Loaded loaded;
    const RegularFile::Contents file = RegularFile::read(path, largestFile);
    if (file.outcome == RegularFile::Outcome::missing) {
        if (!entry.present) {
            loaded.items = QList<Tasks::Item>();
            return loaded;
        }
        loaded.fromSettings = true;
        const std::optional<QByteArray> data = entry.data();
        loaded.items = data ? Tasks::decode(*data, now) : std::nullopt;
        // An entry that does not decode leaves the list empty of a value and asks for no write.
        loaded.rewrite = loaded.items.has_value();
        if (loaded.items)
            loaded.bytes = Tasks::encode(*loaded.items).size();
        return loaded;
    }
    if (file.outcome == RegularFile::Outcome::read)
        loaded.items = Tasks::decode(file.bytes, now);
    // Reached both when the file could not be read and when its bytes did not decode.
    if (!loaded.items) {
        loaded.setAside = true;
        return loaded;
    }
    const QByteArray written = Tasks::encode(*loaded.items);
    loaded.bytes = written.size();
    // Encoding the list again and comparing bytes shows whether decoding filled anything in.
    loaded.rewrite = written != file.bytes;
    if (entry.present) {
        const std::optional<QByteArray> data = entry.data();
        // Both lists are decoded with the same moment, so creation times filled in from it agree.
        // An entry that differs is not marked stale.
        loaded.staleEntry = data && Tasks::decode(*data, now) == loaded.items;
    }
    return loaded;
}

bool TaskFile::write(const QString& path, const QByteArray& bytes)
{
    if (bytes.size() > largestFile)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return WholeFile::write(path, bytes, QFile::ReadOwner | QFile::WriteOwner);
}

void TaskFile::setAside(const QString& path)
{
    QString aside = path + QStringLiteral(".unreadable");
    for (int n = 1; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".unreadable.") + QString::number(n);
    QFile::rename(path, aside);
}
