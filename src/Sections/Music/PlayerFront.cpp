/*
 * Asks for the track's player to be raised only after `RunningPlayers` reports it as running.
 */
#include "Sections/Music/PlayerFront.h"

#include "Platform/RunningPlayers.h"

bool PlayerFront::bring(const std::optional<Media::Track>& track)
{
    if (!track || track->bundleID.isEmpty())
        return false;
    RunningPlayers& players = RunningPlayers::shared();
    return players.running(track->bundleID) && players.raise(track->bundleID);
}
