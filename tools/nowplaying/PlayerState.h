#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

// What one MPRIS player said at one moment, with its metadata already unwrapped into plain
// Qt values (strings, string lists, numbers).
struct PlayerState {
    QString busName;
    QString desktopEntry;
    QVariantMap metadata;
    QString playbackStatus;
    std::optional<double> rate;
    std::optional<qint64> positionMicros;
    // Wall time of the position read, microseconds since 1970-01-01 UTC.
    qint64 readAtEpochMicros = 0;
    QByteArray artwork;
};
