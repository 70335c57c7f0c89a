#pragma once

#include "Services/Media.h"

#include <optional>

// A click on a player's cover: brings the track's player forward when it runs. A player that
// is not running is never started; a track without a player does nothing.
namespace PlayerFront {

// True when a running player was asked to come forward.
bool bring(const std::optional<Media::Track>& track);

} // namespace PlayerFront
