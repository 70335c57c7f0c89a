/*
 * Picks one player in a single pass that keeps the best candidate so far. It compares the playing
 * flag first, then the moment that fits that state.
 */
#include "PlayerChoice.h"

#include <algorithm>

std::string PlayerChoice::current(const std::vector<Candidate>& candidates)
{
    // Settled before the loop, because a never-shown player may come earlier in the list than the
    // shown one that rules it out.
    const bool shownHolds = std::ranges::any_of(candidates, [](const Candidate& candidate) {
        return candidate.hasTrack && !candidate.neverShown;
    });
    const Candidate* best = nullptr;
    for (const Candidate& candidate : candidates) {
        if (!candidate.hasTrack || (shownHolds && candidate.neverShown))
            continue;
        if (!best) {
            best = &candidate;
            continue;
        }
        if (candidate.playing != best->playing) {
            if (candidate.playing)
                best = &candidate;
            continue;
        }
        // Both have the same playing flag here. On equal moments the earlier candidate stays.
        const bool later = candidate.playing ? candidate.startedAt > best->startedAt
                                             : candidate.activeAt > best->activeAt;
        if (later)
            best = &candidate;
    }
    return best ? best->name : std::string();
}

bool PlayerChoice::neverShownPlays(const std::vector<Candidate>& candidates)
{
    return std::ranges::any_of(candidates,
                               [](const Candidate& candidate) { return candidate.playing && candidate.neverShown; });
}
