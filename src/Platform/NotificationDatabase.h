#pragma once

#include <QString>

// The record of delivered notifications that Linux itself does not keep, in the layout the
// notification reader expects: table `app` (app_id, identifier) and table `record` (rec_id
// growing with each notification, app_id, data: a binary property list {"app": identifier,
// "req": {"titl": title, "body": body}}). Only the newest `keep` records stay.
namespace NotificationDatabase {

inline constexpr int keep = 500;

// Makes the database with its tables when it is missing; false when it cannot.
bool create(const QString& path);
// Adds one notification, creating the database (readable by its owner only) when needed.
// False when it could not be written.
bool append(const QString& path, const QString& app, const QString& title, const QString& body);

} // namespace NotificationDatabase
