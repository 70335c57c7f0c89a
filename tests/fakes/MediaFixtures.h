#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QString>
#include <QStringList>

// Small media files made on the spot with ffmpeg's test sources and Qt, and the probes that check
// what a conversion wrote.
namespace MediaFixtures {

// Runs a tool to its end; its standard output, or a null array when it failed.
inline QByteArray tool(const QString& program, const QStringList& arguments)
{
    QProcess child;
    child.start(program, arguments);
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return {};
    const QByteArray out = child.readAllStandardOutput();
    return out.isNull() ? QByteArray("") : out;
}

// A clip of `seconds` from the colour-bar source, `size` as "WxH", with a tone when `sound`.
inline bool clip(const QString& path, double seconds, const QString& size = QStringLiteral("160x120"),
                 bool sound = true, int rate = 12)
{
    QStringList arguments{"-nostdin", "-v", "error", "-f", "lavfi", "-i",
        QStringLiteral("testsrc2=size=%1:rate=%2:duration=%3").arg(size).arg(rate).arg(seconds)};
    if (sound)
        arguments << "-f" << "lavfi" << "-i" << QStringLiteral("sine=frequency=440:duration=%1").arg(seconds);
    arguments << "-c:v" << "libx264" << "-preset" << "ultrafast" << "-pix_fmt" << "yuv420p";
    if (sound)
        arguments << "-c:a" << "aac";
    arguments << path;
    return !tool("ffmpeg", arguments).isNull();
}

// A tone of `seconds`, with a cover picture when `cover` names an image file.
inline bool tone(const QString& path, double seconds, const QString& cover = QString())
{
    QStringList arguments{"-nostdin", "-v", "error", "-f", "lavfi", "-i",
        QStringLiteral("sine=frequency=440:duration=%1").arg(seconds)};
    if (!cover.isEmpty())
        arguments << "-i" << cover << "-map" << "0:a" << "-map" << "1:v" << "-c:v" << "png" << "-disposition:v"
                  << "attached_pic";
    arguments << path;
    return !tool("ffmpeg", arguments).isNull();
}

// One value of ffprobe's flat output for the first video or audio stream ("v:0", "a:0"), or of
// the format ("format"), e.g. value(path, "v:0", "codec_name").
inline QString value(const QString& path, const QString& stream, const QString& entry, bool countFrames = false)
{
    QStringList arguments{"-v", "error"};
    if (countFrames)
        arguments << "-count_frames";
    if (stream == QLatin1String("format"))
        arguments << "-show_entries" << "format=" + entry;
    else
        arguments << "-select_streams" << stream << "-show_entries" << "stream=" + entry;
    arguments << "-of" << "default=noprint_wrappers=1:nokey=1" << path;
    return QString::fromUtf8(tool("ffprobe", arguments)).trimmed();
}

// A picture with a soft-edged disc on a plain, slightly noisy ground.
inline QImage disc(int width, int height, bool alpha)
{
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(alpha ? QColor(40, 90, 200, 120) : QColor(235, 235, 228));
    for (int y = 0; y < height; y += 3)
        for (int x = (y * 7) % 5; x < width; x += 5)
            image.setPixelColor(x, y, alpha ? QColor(40, 90, 200, 110) : QColor(226, 229, 222));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 30, 40));
    painter.drawEllipse(QRectF(width * 0.3, height * 0.25, width * 0.4, height * 0.5));
    painter.setBrush(QColor(250, 200, 20));
    painter.drawEllipse(QRectF(width * 0.42, height * 0.4, width * 0.16, height * 0.2));
    return image;
}

// JPEG bytes that carry an EXIF orientation of `orientation` (6: turn clockwise to show).
inline QByteArray withOrientation(const QByteArray& jpeg, quint16 orientation)
{
    QByteArray exif("Exif\0\0", 6);
    // Little-endian TIFF header, one IFD entry: Orientation (0x0112), SHORT, count 1.
    const char tiff[] = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0,
        char(orientation & 0xff), char(orientation >> 8), 0, 0, 0, 0, 0, 0};
    exif.append(tiff, sizeof tiff);
    QByteArray segment("\xff\xe1", 2);
    const int length = exif.size() + 2;
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(exif);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

} // namespace MediaFixtures
