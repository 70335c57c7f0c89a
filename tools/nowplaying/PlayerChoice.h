#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Which player is the current one: the one that most recently started playing; when none
// plays, the one most recently active. A player that neither plays nor holds a track (a browser
// registers one at start) is passed over, so that it cannot hide a paused track.
// Moments are ticks of one counter, larger = later. Free of Qt: the quick snapshot, which
// loads no Qt, chooses with it too.
namespace PlayerChoice {

struct Candidate {
    std::string name;
    bool playing = false;
    bool hasTrack = false;
    std::uint64_t startedAt = 0;
    std::uint64_t activeAt = 0;
};

// The name of the current player; empty when there is no candidate.
std::string current(const std::vector<Candidate>& candidates);

} // namespace PlayerChoice
