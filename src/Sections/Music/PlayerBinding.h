#pragma once

#include "Services/Media.h"

class CoverButton;
class CoverNeon;
class GlyphButton;
class QWidget;
class RoundPlay;

// What the Music section and the Home player share: the cover (a click brings the player
// forward) in its neon light, and previous, play/pause and next running the playback commands,
// made inside the player's block for the view to place; `sync` lets them follow the track and
// swaps the block and the nothing-playing state as a track comes and goes.
class PlayerBinding {
public:
    struct Sizes {
        double cover;
        double coverRadius;
        double skip;
        double play;
    };
    // Shows the block or the empty state as `media` has a track or not.
    PlayerBinding(Media& media, QWidget* player, QWidget* empty, Sizes sizes);

    // The cover and its colour; while a track shows, the light and the play button. The block
    // and the empty state fade along the change's animation.
    void sync();
    bool hasTrack() const { return hasTrack_; }

    CoverButton* cover() const { return cover_; }
    CoverNeon* neon() const { return neon_; }
    GlyphButton* previous() const { return previous_; }
    RoundPlay* play() const { return play_; }
    GlyphButton* next() const { return next_; }

private:
    Media& media_;
    QWidget* player_;
    QWidget* empty_;
    CoverButton* cover_;
    CoverNeon* neon_;
    GlyphButton* previous_;
    RoundPlay* play_;
    GlyphButton* next_;
    bool hasTrack_;
};
