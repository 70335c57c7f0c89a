#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The record of delivered notifications that Linux itself does not keep, in the layout the
// notification reader expects: table `app` (app_id, identifier) and table `record` (rec_id
// growing with each notification, app_id, data: a binary property list {"app": identifier,
// "req": {"titl": title, "body": body}}). Only the newest `keep` records stay, with the
// applications they name, and the file is rewritten smaller when the recorder starts on a file
// with free pages or when it passes `vacuumAbove` bytes: `keep` records of texts cut to what a
// card shows fill at most about 2 MB.
namespace NotificationDatabase {

inline constexpr int keep = 500;
inline constexpr int maxAppLength = 255;
inline constexpr qint64 vacuumAbove = 4 * 1024 * 1024;

// One stored notification: its application's identifier and its data.
struct Record {
    QString app;
    QByteArray data;
};
// One read: the highest record id (0 when there is none) and the records after the id asked
// for, oldest first; no records when no database could be read.
struct Read {
    qint64 top = 0;
    std::optional<QList<Record>> records;
};

// Opens the first of `paths` that opens read-only and reads the records after `after`; a record
// without its application or data is skipped. Nothing is read when `after` is negative or not
// below the highest id.
Read read(const QStringList& paths, qint64 after);

// One notification as a program sent it.
struct Notification {
    QString app;
    QString title;
    QString body;
};
// The notification as it is stored: the body's markup as plain text, the texts cut to what can
// be shown, the application's identifier to `maxAppLength`.
Notification stored(const Notification& notification);

// Makes the database with its tables (its folder readable by its owner only) when it is missing,
// and tidies one that exists; false when it cannot.
bool create(const QString& path);
// Adds `notifications`, oldest first, as `stored` made them (their texts are cut again, which
// changes nothing, and not decoded again), in one transaction: a burst costs one wait for the
// disk. Creates the database when needed. False when they could not be written; then none was.
bool append(const QString& path, const QList<Notification>& notifications);

} // namespace NotificationDatabase
