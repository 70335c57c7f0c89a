/*
 * Sorts files into movie, audio, image or none by looking up the extension in a hash that is built
 * on the first call and only read afterwards.
 */
#include "Model/FileKind.h"

#include <QHash>

FileKind fileKind(const QString& extension)
{
    static const QHash<QString, FileKind> table = [] {
        QHash<QString, FileKind> t;
        for (const char* e : {"mov", "mp4", "m4v", "avi", "mkv", "webm", "mpg", "mpeg", "wmv", "flv", "3gp", "3g2",
                 "ts", "mts", "m2ts", "ogv", "dv", "vob", "asf"})
            t.insert(QLatin1String(e), FileKind::movie);
        for (const char* e : {"mp3", "m4a", "m4b", "aac", "wav", "flac", "ogg", "oga", "opus", "aif", "aiff", "aifc",
                 "caf", "wma", "mka", "ac3", "amr", "au", "snd"})
            t.insert(QLatin1String(e), FileKind::audio);
        // A raw camera format is an image too, but one no conversion here could read.
        for (const char* e : {"jpg", "jpeg", "jpe", "jfif", "png", "gif", "heic", "heif", "avif", "webp", "tif",
                 "tiff", "bmp", "ico", "icns", "svg", "tga"})
            t.insert(QLatin1String(e), FileKind::image);
        return t;
    }();
    // The keys are lower case and have no dot: "MOV" finds movie, while ".mov" and an empty
    // extension give none.
    return table.value(extension.toLower(), FileKind::none);
}
