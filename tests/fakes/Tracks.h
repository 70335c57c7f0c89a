#pragma once

#include "Services/Media.h"

// A track that plays, as the tests show it through the media service.
inline Media::Track playingTrack(const QString& title, const QString& artist)
{
    Media::Track track;
    track.title = title;
    track.artist = artist;
    track.playing = true;
    return track;
}
