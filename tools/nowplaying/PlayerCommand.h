#pragma once

#include "Invocation.h"

#include <QVariantMap>

class MprisPlayer;

// The "send" and "seek" commands, carried out on the current player.
namespace PlayerCommand {

// The MPRIS method that "send CODE" calls; empty for shuffle, which sets a property instead.
QString methodFor(int sendCode);

// The track id to seek within, when the metadata holds a usable one.
std::optional<QString> trackPath(const QVariantMap& metadata);

// False when the player refused or did not answer.
bool run(const Invocation& invocation, MprisPlayer& player);

} // namespace PlayerCommand
