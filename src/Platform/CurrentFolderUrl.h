#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The folder a program reports with OSC 7 ("7;file://host/path", path percent-encoded). Only a
// folder on this machine counts: a payload naming another host (a remote shell), another
// scheme, a relative path or control characters yields none.
std::optional<QString> currentFolderFromOsc7(const QByteArray& payload, const QString& localHost);
