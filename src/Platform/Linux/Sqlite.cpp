#include "Platform/Linux/Sqlite.h"

SqliteDatabase openSqlite(const QString& path, int flags, int busyMs)
{
    sqlite3* raw = nullptr;
    const int status = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    // A failed open may still hand out a handle; owning it closes it either way.
    SqliteDatabase database(raw);
    if (status != SQLITE_OK)
        return nullptr;
    sqlite3_busy_timeout(raw, busyMs);
    return database;
}

SqliteStatement prepareSqlite(sqlite3* database, const char* sql)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(database, sql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return nullptr;
    }
    return SqliteStatement(raw);
}
