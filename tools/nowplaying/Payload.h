#pragma once

#include "PlayerState.h"

#include <QJsonObject>

// The track fields of a stream message or a snapshot, built from one player's state. A key is
// present only when the player gives a usable value for it.
namespace Payload {

QJsonObject build(const PlayerState& state);

// "xesam:artist" is a list by the MPRIS rules, a plain string from some players.
QString artistText(const QVariant& artist);

} // namespace Payload
