/*
 * Makes the cover, its light and the playback buttons, then copies the state of `Media` into them
 * on each `sync`. `hasTrack_` records which block is shown, so fades start only when a track comes
 * or goes.
 */
#include "Sections/Music/PlayerBinding.h"

#include "Kit/CoverNeon.h"
#include "Kit/GlyphButton.h"
#include "Kit/RoundPlay.h"
#include "Motion/TransitionLayer.h"
#include "Sections/Music/CoverButton.h"

// The cover is made without a parent and handed to the light, so `cover_` must stay declared
// before `neon_`.
PlayerBinding::PlayerBinding(Media& media, QWidget* player, QWidget* empty, Sizes sizes)
    : media_(media), player_(player), empty_(empty),
      cover_(new CoverButton(media, sizes.cover, sizes.coverRadius)),
      neon_(new CoverNeon(cover_, media.tint(), sizes.coverRadius, false, player)),
      previous_(new GlyphButton(Glyph::prev, sizes.skip, false, [&media] { media.previous(); }, player)),
      play_(new RoundPlay(false, sizes.play, [&media] { media.togglePlayPause(); }, player)),
      next_(new GlyphButton(Glyph::next, sizes.skip, false, [&media] { media.next(); }, player)),
      hasTrack_(media.track().has_value())
{
    player_->setVisible(hasTrack_);
    empty_->setVisible(!hasTrack_);
}

void PlayerBinding::sync()
{
    const auto& track = media_.track();
    if (track.has_value() != hasTrack_) {
        hasTrack_ = track.has_value();
        const BlurFade faded{0, 0, 1};
        TransitionLayer::fade(player_, hasTrack_, faded);
        TransitionLayer::fade(empty_, !hasTrack_, faded);
    }
    // Artwork and tint are updated even without a track; the light and play button keep their last
    // state.
    cover_->setImage(media_.artwork());
    neon_->setColor(media_.tint());
    if (!track)
        return;
    neon_->setLit(track->playing);
    play_->setPlaying(track->playing);
}
