#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// Why a conversion made no file.
enum class ConvertError {
    read,    // the source could not be read (or no tool could take it)
    write,   // the output could not be made, or came out empty or unreadable
    nothing, // there was nothing to put out: no foreground, no page
};

// The outcome of one conversion: the new file, or why there is none.
struct Converted {
    QUrl file;
    ConvertError error = ConvertError::write;
    bool ok() const { return !file.isEmpty(); }
    static Converted done(const QUrl& file) { return {file, ConvertError::write}; }
    static Converted failed(ConvertError error) { return {QUrl(), error}; }
};

// Turns one file into another beside it: video and audio through ffmpeg child processes, images
// through Qt's readers and writers and libheif. Each function runs on its caller's thread (a
// worker's), never touches the source and never replaces a file: the output is written under a
// temporary name and then given the first free name of "base suffix.ext", "base suffix 2.ext", ...
// Only regular local files are read.
namespace Converter {

enum class ImageType { png, jpeg, heic };

Converted convertImage(const QUrl& source, ImageType type, const QString& extension);
Converted shrinkImage(const QUrl& source);
Converted removeBackground(const QUrl& source);
Converted pdf(const QList<QUrl>& images);
Converted shrinkVideo(const QUrl& source);
Converted mp4(const QUrl& source);
Converted compressVideo(const QUrl& source, int height);
Converted audio(const QUrl& source);
Converted gif(const QUrl& source);

// GIF frames of a clip: 12 a second of at most its first 12 seconds, at least one; none for a
// duration that is not a finite number.
std::optional<int> gifFrames(double seconds);

// The share of the image the cut-out keeps must lie within these, or nothing was found.
inline constexpr double leastKept = 0.005;
inline constexpr double mostKept = 0.995;

} // namespace Converter
