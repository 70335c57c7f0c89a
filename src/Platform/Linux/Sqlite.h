#pragma once

#include <QString>

#include <sqlite3.h>

#include <memory>

// SQLite handles that close and finalize themselves, so no path out of a function leaves one
// open.
struct SqliteClose {
    void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
};
struct SqliteFinalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SqliteDatabase = std::unique_ptr<sqlite3, SqliteClose>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalize>;

// The database at `path` with the sqlite3_open_v2 `flags` and a busy timeout of `busyMs`; null
// when it does not open.
SqliteDatabase openSqlite(const QString& path, int flags, int busyMs);
// Null when `sql` does not prepare.
SqliteStatement prepareSqlite(sqlite3* database, const char* sql);
