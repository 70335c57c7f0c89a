#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <optional>

// The lines the adapter writes: one compact JSON value each, ended by a line feed.
namespace StreamMessage {

// {"type": "data", "diff": diff, "payload": payload}; without a payload the line says there is
// nothing to show.
QByteArray line(bool diff, const std::optional<QJsonObject>& payload);

// A snapshot: the payload object, or null when there is no track.
QByteArray snapshot(const std::optional<QJsonObject>& payload);

} // namespace StreamMessage
