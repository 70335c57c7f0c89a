#pragma once

#include <QStringList>

// What ffmpeg and ffprobe are told before the one file they are to read, so that they read that
// file alone: the file protocol only, and only container formats that hold their own media.
// Playlists and lists (HLS, DASH, ffconcat), image sequences and scripts name other files, whose
// bytes would land in the result.
namespace MediaInput {

QStringList options();

} // namespace MediaInput
