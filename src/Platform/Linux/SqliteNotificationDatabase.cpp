// The notification database on SQLite, in the module quillmere-notifications (Module.h).
#include "Platform/NotificationDatabase.h"

#include "Platform/BinaryPropertyList.h"
#include "Platform/DataFolder.h"
#include "Platform/Linux/ModuleEntries.h"
#include "Platform/Linux/Sqlite.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

#include <algorithm>

namespace {

constexpr const char* schema = "CREATE TABLE IF NOT EXISTS app (app_id INTEGER PRIMARY KEY, identifier TEXT UNIQUE NOT NULL);"
                               "CREATE TABLE IF NOT EXISTS record (rec_id INTEGER PRIMARY KEY AUTOINCREMENT,"
                               " app_id INTEGER NOT NULL, data BLOB, delivered_date REAL);";

bool run(sqlite3* database, const char* sql)
{
    return sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

// Applications that no kept record names; without this the table grows with every new sender
// name while the records stay at `keep`.
constexpr const char* pruneApps = "DELETE FROM app WHERE app_id NOT IN (SELECT app_id FROM record)";

// `notification` comes as it is stored.
bool insert(sqlite3* database, const NotificationDatabase::Notification& notification)
{
    const auto& [app, title, body] = notification;
    SqliteStatement addApp = prepareSqlite(database, "INSERT OR IGNORE INTO app (identifier) VALUES (?)");
    if (!addApp || !bindText(addApp.get(), 1, app) || sqlite3_step(addApp.get()) != SQLITE_DONE)
        return false;
    const QVariantMap request{{"titl", title}, {"body", body}};
    const QByteArray data = BinaryPropertyList::write(QVariantMap{{"app", app}, {"req", request}});
    SqliteStatement add = prepareSqlite(database, "INSERT INTO record (app_id, data, delivered_date)"
                                                  " SELECT app_id, ?, ? FROM app WHERE identifier = ?");
    if (!add || sqlite3_bind_blob(add.get(), 1, data.constData(), int(data.size()), SQLITE_TRANSIENT) != SQLITE_OK
        || sqlite3_bind_double(add.get(), 2, QDateTime::currentMSecsSinceEpoch() / 1000.0) != SQLITE_OK
        || !bindText(add.get(), 3, app) || sqlite3_step(add.get()) != SQLITE_DONE)
        return false;
    return true;
}

// Leaves the newest `keep` records and the applications they name.
bool prune(sqlite3* database)
{
    SqliteStatement prune = prepareSqlite(
        database, "DELETE FROM record WHERE rec_id NOT IN (SELECT rec_id FROM record ORDER BY rec_id DESC LIMIT ?)");
    return prune && sqlite3_bind_int(prune.get(), 1, NotificationDatabase::keep) == SQLITE_OK
           && sqlite3_step(prune.get()) == SQLITE_DONE && run(database, pruneApps);
}

// Deleted rows leave their pages in the file, which never shrinks by itself; rewriting it gives
// them back. It fails while a reader holds the file, and is tried again at the next occasion.
void vacuum(sqlite3* database) { run(database, "VACUUM"); }

qint64 pragma(sqlite3* database, const char* sql)
{
    SqliteStatement statement = prepareSqlite(database, sql);
    return statement && sqlite3_step(statement.get()) == SQLITE_ROW ? sqlite3_column_int64(statement.get(), 0) : 0;
}

} // namespace

namespace {

// The database at `path` with its tables, made (readable by its owner only) when missing.
SqliteDatabase openWritable(const QString& path)
{
    if (!DataFolder::makePrivate(QFileInfo(path).absolutePath()))
        return nullptr;
    // Message texts are the user's own: the file is made readable by its owner only before
    // anything is written (SQLite gives its journal the same permissions).
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
            return nullptr;
    }
    SqliteDatabase database = openSqlite(path, SQLITE_OPEN_READWRITE, 400);
    if (!database || !run(database.get(), schema))
        return nullptr;
    return database;
}

} // namespace

extern "C" Q_DECL_EXPORT NotificationDatabase::Read quillmereReadNotifications(const QStringList& paths, qint64 after)
{
    SqliteDatabase database;
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        database = openSqlite(path, SQLITE_OPEN_READONLY, 400);
        if (database)
            break;
    }
    if (!database)
        return {};

    NotificationDatabase::Read result;
    {
        SqliteStatement newest = prepareSqlite(database.get(), "SELECT MAX(rec_id) FROM record");
        if (!newest)
            return {};
        if (sqlite3_step(newest.get()) == SQLITE_ROW)
            result.top = sqlite3_column_int64(newest.get(), 0);
    }
    result.records = QList<NotificationDatabase::Record>();
    if (after < 0 || after >= result.top)
        return result;

    SqliteStatement records = prepareSqlite(database.get(),
                                            "SELECT a.identifier, r.data FROM record r JOIN app a ON r.app_id = a.app_id"
                                            " WHERE r.rec_id > ? ORDER BY r.rec_id");
    if (!records || sqlite3_bind_int64(records.get(), 1, after) != SQLITE_OK)
        return result;
    while (sqlite3_step(records.get()) == SQLITE_ROW) {
        if (sqlite3_column_type(records.get(), 0) == SQLITE_NULL || sqlite3_column_type(records.get(), 1) == SQLITE_NULL)
            continue;
        const auto* app = reinterpret_cast<const char*>(sqlite3_column_text(records.get(), 0));
        const auto* data = static_cast<const char*>(sqlite3_column_blob(records.get(), 1));
        result.records->append({QString::fromUtf8(app, sqlite3_column_bytes(records.get(), 0)),
                                QByteArray(data, sqlite3_column_bytes(records.get(), 1))});
    }
    return result;
}
static_assert(std::is_same_v<decltype(quillmereReadNotifications), ModuleEntry::ReadNotifications>);

extern "C" Q_DECL_EXPORT bool quillmereCreateNotifications(const QString& path)
{
    SqliteDatabase database = openWritable(path);
    if (!database)
        return false;
    // A file from an earlier version may hold every sender ever seen, or the pages they took.
    run(database.get(), pruneApps);
    if (pragma(database.get(), "PRAGMA freelist_count") > 0)
        vacuum(database.get());
    return true;
}
static_assert(std::is_same_v<decltype(quillmereCreateNotifications), ModuleEntry::CreateNotifications>);

// `notifications` come as they are stored.
extern "C" Q_DECL_EXPORT bool quillmereAppendNotifications(const QString& path,
                                                          const QList<NotificationDatabase::Notification>& notifications)
{
    SqliteDatabase database = openWritable(path);
    if (!database || !run(database.get(), "BEGIN IMMEDIATE"))
        return false;
    const bool inserted = std::all_of(notifications.begin(), notifications.end(),
                                      [&](const NotificationDatabase::Notification& notification) { return insert(database.get(), notification); });
    if (!inserted || !prune(database.get())) {
        run(database.get(), "ROLLBACK");
        return false;
    }
    if (!run(database.get(), "COMMIT"))
        return false;
    if (QFileInfo(path).size() > NotificationDatabase::vacuumAbove)
        vacuum(database.get());
    return true;
}
static_assert(std::is_same_v<decltype(quillmereAppendNotifications), ModuleEntry::AppendNotifications>);
