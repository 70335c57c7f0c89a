#include "Platform/MediaInput.h"

QStringList MediaInput::options()
{
    // The demuxers of the film and sound files the program offers to convert or show, and of the
    // GIFs it makes, by ffmpeg's names; a format whose name lists several (mov, matroska) is
    // allowed by any one.
    static const QString formats = QStringLiteral(
        "mov,matroska,avi,mpeg,mpegts,mpegvideo,asf,flv,ogg,dv,m4v,h264,hevc,gif,"
        "mp3,aac,ac3,eac3,wav,w64,flac,aiff,caf,amr,au");
    return {QStringLiteral("-protocol_whitelist"), QStringLiteral("file"), QStringLiteral("-format_whitelist"), formats};
}
