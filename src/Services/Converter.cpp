/*
 * Each conversion resolves its source to a regular file, reads or probes it, makes its output
 * beside the source, checks what was made and only then commits it to its final name. Pictures are
 * encoded in memory, stored whole and decoded again as the check. Video and sound go through an
 * ffmpeg child, and ffprobe must then find the expected streams in the result. A failure returns
 * before the commit, with an error that tells an unreadable source from a failed output. Paths
 * stay raw bytes wherever an output is named, as a file name need not be valid UTF-8.
 */
#include "Services/Converter.h"

#include "Model/AppLanguage.h"
#include "Platform/ForegroundMask.h"
#include "Platform/HeifImage.h"
#include "Platform/LocalPath.h"
#include "Platform/MediaInput.h"
#include "Platform/OutputFile.h"
#include "Platform/ToolChild.h"
#include "Platform/WholeFile.h"
#include "Services/Shelf.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <sys/stat.h>

namespace {

// The bytes of a regular local file's path (after links), or empty: no FIFOs, devices or
// remote files.
QByteArray regularPath(const QUrl& url)
{
    const QByteArray path = LocalPath::of(url);
    struct stat status {};
    // The tests run in this order because the mode in `status` means something only after stat has
    // succeeded.
    if (path.isEmpty() || ::stat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return path;
}

// The file a conversion reads, reached whatever bytes its name is made of; its outputs are
// named after `place`, its own bytes.
class Source {
public:
    explicit Source(const QUrl& url) : place_(regularPath(url)), reach_(place_) {}
    // Empty when it is no regular local file, or cannot be opened.
    const QString& path() const { return reach_.path(); }
    const QByteArray& place() const { return place_; }

private:
    // Must stay declared before `reach_`, which is built from it: members are initialised in
    // declaration order, whatever the constructor's list says.
    QByteArray place_;
    LocalPath::Reach reach_;
};

QString compressedSuffix()
{
    // The leading space parts it from the base name: an opaque photo.png shrinks to "photo
    // compressed.jpg".
    return L(" compressed", " сжато");
}

// Beside `source`, named after its name without the last extension: the bytes of both stay
// as they are, so a name that is no UTF-8 gives one with the same bytes.
OutputFile outputFor(const QByteArray& source, const QString& suffix, const QString& extension)
{
    const qsizetype slash = source.lastIndexOf('/');
    const QByteArray name = source.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArray base = dot < 0 ? name : name.left(dot);
    // For "/a/b.tar.gz" the slash is at 2, the folder "/a" and the base "b.tar", as only the last
    // extension goes. A file directly under the root has its slash at 0, where left(0) would lose
    // the folder, so "/" is given instead.
    return OutputFile(slash <= 0 ? QByteArray("/") : source.left(slash), base + QFile::encodeName(suffix), extension);
}

// `named` gives the extension, which `path` may lack when it is a stand-in.
QImage readImage(const QString& path, const QString& named)
{
    if (HeifImage::handles(QFileInfo(named).suffix().toLower()))
        return HeifImage::read(path);
    QImageReader reader(path);
    // Applies the rotation stored in the file to the pixels. The encoders here write pixels
    // without an orientation, so a photo taken sideways would otherwise come out turned.
    reader.setAutoTransform(true);
    return reader.read();
}

QImage readImage(const Source& source)
{
    // A source that could not be opened gives a null image, just as a failed decoding does, so
    // callers test isNull() once for both.
    return source.path().isEmpty() ? QImage() : readImage(source.path(), QFile::decodeName(source.place()));
}

bool readable(const QString& path)
{
    // Decodes the whole picture, not just its header, so a file cut short can be noticed. The path
    // also serves as the name, so its suffix picks the decoder.
    return !readImage(path, path).isNull();
}

// `image` encoded in memory, where nothing can cut it short; empty on failure.
QByteArray encoded(const QImage& image, Converter::ImageType type, int quality)
{
    if (type == Converter::ImageType::heic)
        return HeifImage::encode(image, quality);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const bool jpeg = type == Converter::ImageType::jpeg;
    QImageWriter writer(&buffer, jpeg ? "jpeg" : "png");
    // PNG is lossless: no quality is passed.
    if (jpeg)
        writer.setQuality(quality);
    // The image can be written as it is for PNG, which keeps alpha, and for a JPEG with no alpha
    // to lose.
    if (!jpeg || !image.hasAlphaChannel())
        return writer.write(image) ? buffer.data() : QByteArray();
    // JPEG keeps no alpha: transparent parts turn white, not black.
    QImage flat(image.size(), QImage::Format_RGB32);
    // drawImage at a point sizes the picture by its pixel ratio. Without the same ratio here, an
    // image of ratio 2 would fill only a quarter of the white canvas.
    flat.setDevicePixelRatio(image.devicePixelRatio());
    flat.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // `flat` is written.
    QPainter(&flat).drawImage(0, 0, image);
    return writer.write(flat) ? buffer.data() : QByteArray();
}

// Writes `bytes` whole into the output, every write and the sync checked: a full disk or a
// file-size limit fails the conversion and keeps nothing, where a writer's unchecked last flush
// would leave a cut file that still decodes.
bool store(const OutputFile& output, const QByteArray& bytes)
{
    // Empty bytes are how `encoded` reports a failure, so they stop here before anything is
    // written.
    return output.valid() && !bytes.isEmpty() && WholeFile::write(output.path(), bytes);
}

Converted finish(OutputFile& output)
{
    // The commit gives the output its lasting name, so callers must have checked the content
    // before they come here.
    const QByteArray path = output.commit();
    return path.isEmpty() ? Converted::failed(ConvertError::write) : Converted::done(LocalPath::url(path));
}

Converted writeConverted(const QByteArray& source, const QImage& image, Converter::ImageType type,
                         const QString& extension, const QString& suffix, int quality)
{
    OutputFile output = outputFor(source, suffix, extension);
    // The order matters: the bytes are stored first, then read back from the file itself, and the
    // commit is reached only when they decode.
    if (!store(output, encoded(image, type, quality)) || !readable(output.path()))
        return Converted::failed(ConvertError::write);
    return finish(output);
}

// ffmpeg's view of a media file.
struct Probe {
    // Not a number until ffprobe gives a duration; `gifFrames` turns that into no frames.
    double seconds = std::nan("");
    bool video = false; // a moving picture, not an attached cover
    bool audio = false;
};

QString fileArgument(const QString& path)
{
    // With the protocol spelled out, ffmpeg takes the rest as a path, even where it holds a colon
    // or would look like an option.
    return QStringLiteral("file:") + path;
}

std::optional<Probe> probe(const QString& path)
{
    const ToolChild::Result result = ToolChild::run(QStringLiteral("ffprobe"),
        QStringList{QStringLiteral("-v"), QStringLiteral("error")} + MediaInput::options()
            + QStringList{QStringLiteral("-show_entries"),
                QStringLiteral("stream=codec_type:stream_disposition=attached_pic:format=duration"), QStringLiteral("-of"),
                QStringLiteral("json"), fileArgument(path)},
        60);
    // No value means that ffprobe failed. Output without usable streams still gives a Probe, with
    // both flags false, which the callers refuse themselves.
    if (!result.ok)
        return std::nullopt;
    const QJsonObject root = QJsonDocument::fromJson(result.out).object();
    Probe found;
    bool number = false;
    // ffprobe writes the duration in JSON as a string, such as "12.480000", hence the conversion.
    // A missing one converts to no number and leaves `seconds` as NaN.
    const double seconds = root.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble(&number);
    if (number)
        found.seconds = seconds;
    for (const QJsonValue& stream : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject object = stream.toObject();
        const QString type = object.value(QStringLiteral("codec_type")).toString();
        // Cover art is listed as a video stream. Without this test a song with a cover would count
        // as a video, and its export would be expected to hold a moving picture.
        const bool cover = object.value(QStringLiteral("disposition")).toObject().value(QStringLiteral("attached_pic")).toInt() == 1;
        found.video = found.video || (type == QLatin1String("video") && !cover);
        found.audio = found.audio || type == QLatin1String("audio");
    }
    return found;
}

// Runs ffmpeg on `source` into `output` with the codec arguments between; the output must then
// hold the streams the source gave it, or the run failed whatever ffmpeg said.
Converted runFfmpeg(const QString& source, OutputFile& output, const QStringList& inputOptions,
                    const QStringList& outputOptions, bool wantVideo, bool wantAudio)
{
    if (!output.valid())
        return Converted::failed(ConvertError::write);
    // The check of `err` below depends on "-v error": at its usual level ffmpeg names the output
    // on a good run too, and every such run would count as failed.
    QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-v"),
        QStringLiteral("error"), QStringLiteral("-nostats"), QStringLiteral("-progress"), QStringLiteral("pipe:1")};
    // ffmpeg applies options to the next file named after them. Those for reading must stand
    // before "-i", and the codec arguments and the output's protocol list between the source and
    // the output.
    arguments << MediaInput::options() << inputOptions << QStringLiteral("-i") << fileArgument(source) << outputOptions
              << QStringLiteral("-protocol_whitelist") << QStringLiteral("file") << fileArgument(output.path());
    const ToolChild::Result ran = ToolChild::run(QStringLiteral("ffmpeg"), arguments);
    // ffmpeg exits 0 when only the end of its output could not be written (a full disk cuts a
    // GIF's last bytes, which still decodes); its error then names the output.
    if (!ran.ok || ran.err.contains(QFile::encodeName(fileArgument(output.path()))))
        return Converted::failed(ConvertError::write);
    // The output is probed under its temporary path, so a result lacking a wanted stream never
    // gets its final name.
    const std::optional<Probe> made = probe(output.path());
    if (!made || (wantVideo && !made->video) || (wantAudio && !made->audio))
        return Converted::failed(ConvertError::write);
    return finish(output);
}

enum class VideoCodec { h264, hevc };

QStringList videoOptions(VideoCodec codec, int crf, const QString& scale)
{
    // A capital V selects video streams that are not attached covers, matching `probe`. The
    // question marks make both maps optional, so a silent clip or a file with sound alone still
    // runs.
    QStringList options{QStringLiteral("-map"), QStringLiteral("0:V:0?"), QStringLiteral("-map"), QStringLiteral("0:a:0?"),
        QStringLiteral("-vf"), scale, QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
    // The hvc1 tag is the one Apple's players expect for HEVC in MP4. x265 keeps a log level of
    // its own, which ffmpeg's "-v" does not quieten.
    if (codec == VideoCodec::hevc)
        options << QStringLiteral("-c:v") << QStringLiteral("libx265") << QStringLiteral("-tag:v") << QStringLiteral("hvc1")
                << QStringLiteral("-x265-params") << QStringLiteral("log-level=error");
    else
        options << QStringLiteral("-c:v") << QStringLiteral("libx264");
    // A lower crf means better quality and a larger file. "+faststart" moves the index to the
    // front so that playback can begin before the whole file has arrived, and "-f" fixes the
    // format whatever the output's temporary name is.
    options << QStringLiteral("-preset") << QStringLiteral("medium") << QStringLiteral("-crf") << QString::number(crf)
            << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a") << QStringLiteral("192k")
            << QStringLiteral("-movflags") << QStringLiteral("+faststart") << QStringLiteral("-f") << QStringLiteral("mp4");
    return options;
}

// Even sides, as 4:2:0 video needs.
const QString evenSides = QStringLiteral("scale=trunc(iw/2)*2:trunc(ih/2)*2");

QString fitWithin(int width, int height)
{
    // Taking the smaller of the bound and the input's side keeps small clips from being enlarged.
    // A 4000 by 3000 clip within 1280 by 720 becomes 960 by 720. The single quotes keep the commas
    // inside min() from ending the filter.
    return QStringLiteral("scale=w='min(%1,iw)':h='min(%2,ih)':force_original_aspect_ratio=decrease:force_divisible_by=2")
        .arg(width)
        .arg(height);
}

Converted exportVideo(const QUrl& url, const QString& suffix, VideoCodec codec, int crf, const QString& scale)
{
    const Source source(url);
    const std::optional<Probe> found = source.path().isEmpty() ? std::nullopt : probe(source.path());
    // Either kind of stream is enough, so a file with sound alone passes. What was found here is
    // also what the output must hold.
    if (!found || (!found->video && !found->audio))
        return Converted::failed(ConvertError::read);
    OutputFile output = outputFor(source.place(), suffix, QStringLiteral("mp4"));
    return runFfmpeg(source.path(), output, {}, videoOptions(codec, crf, scale), found->video, found->audio);
}

} // namespace

std::optional<int> Converter::gifFrames(double seconds)
{
    if (!std::isfinite(seconds))
        return std::nullopt;
    // The cap comes before the conversion to int, so a huge duration cannot overflow it. 2.5 s
    // gives 30 frames, 60 s gives 144, and 0.05 s gives 0.6, cut to 0 and raised to 1.
    const int n = int(std::min(seconds, 12.0) * 12);
    return n > 1 ? n : 1;
}

Converted Converter::convertImage(const QUrl& url, ImageType type, const QString& extension)
{
    const Source source(url);
    const QImage image = readImage(source);
    if (image.isNull())
        return Converted::failed(ConvertError::read);
    // The quality of 86 counts for JPEG and HEIC only. `extension` just names the file; `type`
    // alone decides the encoding.
    return writeConverted(source.place(), image, type, extension, QString(), 86);
}

Converted Converter::shrinkImage(const QUrl& url)
{
    const Source source(url);
    const QImage image = readImage(source);
    if (image.isNull())
        return Converted::failed(ConvertError::read);
    // JPEG would lose transparency, so such pictures go to HEIC. The test looks at the pixel
    // format, so a fully opaque picture stored with an alpha channel becomes HEIC too.
    const bool alpha = image.hasAlphaChannel();
    return writeConverted(source.place(), image, alpha ? ImageType::heic : ImageType::jpeg,
        alpha ? QStringLiteral("heic") : QStringLiteral("jpg"), compressedSuffix(), 68);
}

Converted Converter::removeBackground(const QUrl& url)
{
    const Source source(url);
    // ARGB32 gives one QRgb a pixel with colours not multiplied by alpha, which the loop relies
    // on. A null image stays null through the conversion, so one check after it is enough.
    const QImage image = readImage(source).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return Converted::failed(ConvertError::read);
    const QImage mask = ForegroundMask::of(image);
    // The loop reads one mask byte for each pixel of the image, so the sizes must agree.
    if (mask.isNull() || mask.size() != image.size())
        return Converted::failed(ConvertError::nothing);
    QImage cut = image;
    qint64 kept = 0;
    for (int y = 0; y < cut.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(cut.scanLine(y));
        const uchar* level = mask.constScanLine(y);
        for (int x = 0; x < cut.width(); ++x) {
            kept += level[x] >= 128;
            // The mask scales the alpha the picture already had: alpha 200 under level 128 becomes
            // 100. The colours stay as they are because they are not premultiplied.
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), qAlpha(row[x]) * level[x] / 255);
        }
    }
    // Pixels at least half kept count as foreground. In a picture of 1000 by 1000, between 5,000
    // and 995,000 of them must be; multiplying as double keeps the area of a large picture from
    // overflowing int.
    const double share = double(kept) / (double(cut.width()) * cut.height());
    if (share < leastKept || share > mostKept)
        return Converted::failed(ConvertError::nothing);
    return writeConverted(source.place(), cut, ImageType::png, QStringLiteral("png"), QStringLiteral(" cutout"), 100);
}

Converted Converter::pdf(const QList<QUrl>& images)
{
    if (images.isEmpty())
        return Converted::failed(ConvertError::nothing);
    // The first picture names the PDF and picks its folder, even if it turns out unreadable and
    // gives no page.
    const QByteArray first = LocalPath::of(images.first());
    if (first.isEmpty())
        return Converted::failed(ConvertError::nothing);
    OutputFile output = outputFor(first, QString(), QStringLiteral("pdf"));
    if (!output.valid())
        return Converted::failed(ConvertError::write);
    // Made in memory and written whole, as the pictures are.
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    // Made only at the first readable picture, whose size the first page needs. The painter is
    // declared after the writer and the buffer, so an early return destroys it while both still
    // exist.
    std::optional<QPdfWriter> writer;
    QPainter painter;
    int pages = 0;
    for (const QUrl& url : Shelf::unique(images)) {
        const QImage image = readImage(Source(url));
        if (image.isNull())
            continue;
        // One point per pixel: the page takes the image's own size.
        const QPageSize size(QSizeF(image.width(), image.height()), QPageSize::Point, QString(), QPageSize::ExactMatch);
        if (!writer) {
            writer.emplace(&document);
            // At 72 dots an inch one painter unit is one point, so an 800 by 600 picture exactly
            // fills its page of 800 by 600 points.
            writer->setResolution(72);
            writer->setPageMargins(QMarginsF());
            writer->setPageSize(size);
            if (!painter.begin(&*writer))
                return Converted::failed(ConvertError::write);
        } else {
            // A new size applies to the next page begun, so it must be set before newPage().
            writer->setPageSize(size);
            if (!writer->newPage())
                return Converted::failed(ConvertError::write);
        }
        painter.drawImage(QRectF(0, 0, image.width(), image.height()), image);
        ++pages;
    }
    if (pages == 0)
        return Converted::failed(ConvertError::nothing);
    // Ending the painter writes the closing part of the PDF into the buffer, so the data is
    // complete only after it.
    if (!painter.end() || !store(output, document.data()))
        return Converted::failed(ConvertError::write);
    return finish(output);
}

Converted Converter::shrinkVideo(const QUrl& source)
{
    // The frame size stays, but for a last odd row or column: 1921 by 1081 becomes 1920 by 1080.
    return exportVideo(source, compressedSuffix(), VideoCodec::hevc, 28, evenSides);
}

Converted Converter::mp4(const QUrl& source)
{
    return exportVideo(source, QString(), VideoCodec::h264, 18, evenSides);
}

Converted Converter::compressVideo(const QUrl& source, int height)
{
    const QString suffix = QLatin1Char(' ') + QString::number(height) + QLatin1Char('p');
    // `height` names the file and chooses between two settings: 720 gives H.264 within 1280 by
    // 720, 1080 gives HEVC within 1920 by 1080.
    if (height < 1080)
        return exportVideo(source, suffix, VideoCodec::h264, 23, fitWithin(1280, 720));
    return exportVideo(source, suffix, VideoCodec::hevc, 24, fitWithin(1920, 1080));
}

Converted Converter::audio(const QUrl& url)
{
    const Source source(url);
    const std::optional<Probe> found = source.path().isEmpty() ? std::nullopt : probe(source.path());
    if (!found || !found->audio)
        return Converted::failed(ConvertError::read);
    OutputFile output = outputFor(source.place(), QString(), QStringLiteral("m4a"));
    // "ipod" is ffmpeg's name for its M4A format. The map needs no question mark, as the probe has
    // already found sound.
    return runFfmpeg(source.path(), output, {},
        {QStringLiteral("-map"), QStringLiteral("0:a:0"), QStringLiteral("-vn"), QStringLiteral("-c:a"), QStringLiteral("aac"),
         QStringLiteral("-b:a"), QStringLiteral("256k"), QStringLiteral("-movflags"), QStringLiteral("+faststart"),
         QStringLiteral("-f"), QStringLiteral("ipod")},
        false, true);
}

Converted Converter::gif(const QUrl& url)
{
    const Source source(url);
    const std::optional<Probe> found = source.path().isEmpty() ? std::nullopt : probe(source.path());
    // No moving picture and no finite duration both end as no frames, and so as a read error.
    const std::optional<int> frames = found && found->video ? gifFrames(found->seconds) : std::nullopt;
    if (!frames)
        return Converted::failed(ConvertError::read);
    OutputFile output = outputFor(source.place(), QString(), QStringLiteral("gif"));
    // Reading stops after the frames taken, so the palette pass does not decode the whole clip.
    const QString span = QString::number(*frames / 12.0, 'f', 4);
    // A 2.5 s clip has 30 frames and a span of "2.5000". The frames are split in two because the
    // palette is made from all of them before the first can be drawn with it. "-loop 0" repeats
    // the GIF without end.
    return runFfmpeg(source.path(), output, {QStringLiteral("-t"), span},
        {QStringLiteral("-filter_complex"),
         QStringLiteral("[0:V:0]fps=12,") + fitWithin(540, 540)
             + QStringLiteral(",split[a][b];[a]palettegen[p];[b][p]paletteuse[out]"),
         QStringLiteral("-map"), QStringLiteral("[out]"),
         QStringLiteral("-frames:v"), QString::number(*frames), QStringLiteral("-loop"), QStringLiteral("0"),
         QStringLiteral("-f"), QStringLiteral("gif")},
        true, false);
}
