#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Which player is the current one: the one that most recently started playing; when none
// plays, the one most recently active. A player whose tracks the program never shows (a video
// player) is passed over while one it shows holds a track, playing or paused: the program would
// otherwise miss that one's changes (a pause, a quit, a paused player to offer) for as long as
// the video runs. A player without a track is passed over, playing or not:
// nothing of it can be shown, and a player that plays before it names its track (a browser
// registers one at start, mpv opens a file) would otherwise hide the track that is shown.
// Moments are ticks of one counter, larger = later. Free of Qt: the quick snapshot, which
// loads no Qt, chooses with it too.
namespace PlayerChoice {

struct Candidate {
    std::string name;
    bool playing = false;
    bool hasTrack = false;
    std::uint64_t startedAt = 0;
    std::uint64_t activeAt = 0;
    bool neverShown = false;
};

// The name of the current player; empty when there is no candidate.
std::string current(const std::vector<Candidate>& candidates);

// Whether a player the program never shows plays: the sound the machine makes may be its.
bool neverShownPlays(const std::vector<Candidate>& candidates);

} // namespace PlayerChoice
