/*
 * Runs the converter on small clips, pictures and texts and checks the name and content of the new
 * file and what else is left in its folder. initTestCase makes the fixtures, then starts the
 * English video and audio rows and the GIF rows on threads of their own, each in a numbered
 * folder; media() and gif() collect those results later, while the other tests convert on the
 * spot. Results are judged from outside, by ffprobe, pdfinfo or a fresh decode. Language and
 * file-size limit belong to the whole process, so media() waits for the started threads before
 * changing the one, and cutShortIsNeverKept() before setting the other.
 */
#include "Model/AppLanguage.h"
#include "Platform/HeifImage.h"
#include "Platform/LocalPath.h"
#include "Platform/ToolWatch.h"
#include "Services/Converter.h"
#include "Services/Shelf.h"
#include "fakes/FileSizeLimit.h"
#include "fakes/MediaFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <ctime>
#include <future>
#include <vector>
#include <thread>

using namespace MediaFixtures;

namespace {

using Work = std::function<Converted(const QUrl&)>;

// Lets a data row name its conversion as a string. Conversions that need further arguments are
// wrapped in lambdas, so that they share one shape: a URL in, a Converted out.
Work workNamed(const QString& name)
{
    using Converter::ImageType;
    if (name == "compress video")
        return &Converter::shrinkVideo;
    if (name == "mp4")
        return &Converter::mp4;
    if (name == "720p")
        return [](const QUrl& url) { return Converter::compressVideo(url, 720); };
    if (name == "gif")
        return &Converter::gif;
    if (name == "m4a")
        return &Converter::audio;
    if (name == "compress image")
        return &Converter::shrinkImage;
    if (name == "png")
        return [](const QUrl& url) { return Converter::convertImage(url, ImageType::png, "png"); };
    if (name == "jpeg")
        return [](const QUrl& url) { return Converter::convertImage(url, ImageType::jpeg, "jpg"); };
    if (name == "heic")
        return [](const QUrl& url) { return Converter::convertImage(url, ImageType::heic, "heic"); };
    if (name == "pdf")
        return [](const QUrl& url) { return Converter::pdf({url}); };
    if (name == "cutout")
        return &Converter::removeBackground;
    // An unknown name gives an empty function. Calling it throws std::bad_function_call, so a
    // misspelt row cannot pass unnoticed.
    return {};
}

// Decodes an output independently of the converter. HEIF goes through HeifImage; for the rest
// QImageReader must be told to apply the EXIF orientation, which it does not do by default, so
// sizes are compared as a viewer would show them.
QImage readBack(const QString& path)
{
    if (HeifImage::handles(QFileInfo(path).suffix().toLower()))
        return HeifImage::read(path);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

// Hidden entries are included so that a leftover dot file or scratch folder shows up, and the
// order is by name so that two listings can be compared directly.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A video or audio conversion and what the probe must find in its output: `video` is the codec
// and "width x height" (empty: no video stream), `audio` the codec (empty: no audio stream).
struct MediaRow {
    const char* tag;
    QStringList files;
    // Names the file in `files` to convert. Further files are there to occupy names, as Song.m4a
    // does, which pushes the output to Song 2.m4a.
    QString source;
    QString work;
    QString language;
    QString output;
    QString video;
    QString audio;
};

const QList<MediaRow>& mediaRows()
{
    // Static, so the reference stays valid and a row number from media_data() means the same row
    // in media(). Most rows use the one-second Short.mov under another name to keep encoding
    // brief. A source can hold the wanted name itself: Clip.mp4 turned into MP4 becomes Clip
    // 2.mp4.
    static const QList<MediaRow> rows{
        {"compress", {"Clip.mov=Short.mov"}, "Clip.mov", "compress video", "en", "Clip compressed.mp4", "hevc 160x120", "aac"},
        {"compress, Russian", {"Clip.mov=Short.mov"}, "Clip.mov", "compress video", "ru", "Clip сжато.mp4", "hevc 160x120", "aac"},
        {"mp4", {"Clip.mov=Short.mov"}, "Clip.mov", "mp4", "en", "Clip.mp4", "h264 160x120", "aac"},
        {"mp4 from an mp4", {"Clip.mp4=Short.mov"}, "Clip.mp4", "mp4", "en", "Clip 2.mp4", "h264 160x120", "aac"},
        {"720p of 1080p", {"Big.mov"}, "Big.mov", "720p", "en", "Big 720p.mp4", "h264 1280x720", ""},
        {"720p never enlarges", {"Clip.mov=Short.mov"}, "Clip.mov", "720p", "en", "Clip 720p.mp4", "h264 160x120", "aac"},
        {"m4a of a film", {"Clip.mov=Short.mov"}, "Clip.mov", "m4a", "en", "Clip.m4a", "", "aac"},
        {"m4a beside a taken name", {"Song.mp3", "Song.m4a=Song.mp3"}, "Song.mp3", "m4a", "en", "Song 2.m4a", "", "aac"},
    };
    return rows;
}

// 12 frames a second of at most 12 s, within 540 × 540.
struct GifRow {
    const char* tag;
    QString source;
    int frames;
    QString size;
};

const QList<GifRow>& gifRows()
{
    // 5.5 s × 12 gives 66 frames and 0.25 s × 12 gives 3; 30 s is cut to 12 s, so 144. 1920 × 1080
    // shrinks to a width of 540, and 540 × 1080 / 1920 = 303.75 becomes 304. The two smaller clips
    // keep their size.
    static const QList<GifRow> rows{
        {"5.5 s", "Clip.mov", 66, "160x120"},
        {"1080p shrinks to fit", "Big.mov", 3, "540x304"},
        {"30 s takes 12", "Long.mov", 144, "320x180"},
    };
    return rows;
}

// A conversion's result and, when it made a file, the streams the probe sees in it (frames
// counted), read in one look.
struct Outcome {
    Converted converted;
    QJsonArray streams;
};

// Runs on worker threads as well as on the test's own, so it makes no QTest check and just hands
// back data. A failed conversion comes back without streams, for the caller to report.
Outcome convertAndProbe(const Work& work, const QUrl& url)
{
    Outcome outcome{work(url), {}};
    if (outcome.converted.ok()) {
        // With -count_frames ffprobe decodes the streams and reports the frames it really read in
        // nb_read_frames, instead of trusting a number in the header.
        const QByteArray seen = tool("ffprobe", {"-v", "error", "-count_frames", "-show_entries",
            "stream=codec_type,codec_name,width,height,nb_read_frames", "-of", "json", outcome.converted.file.toLocalFile()});
        outcome.streams = QJsonDocument::fromJson(seen).object().value("streams").toArray();
    }
    return outcome;
}

// The first stream of `type` ("video", "audio"); empty when there is none.
QJsonObject firstStream(const QJsonArray& streams, const QString& type)
{
    for (const QJsonValue& stream : streams) {
        if (stream.toObject().value("codec_type").toString() == type)
            return stream.toObject();
    }
    return {};
}

QString sizeOf(const QJsonObject& stream)
{
    return QStringLiteral("%1x%2").arg(stream.value("width").toInt()).arg(stream.value("height").toInt());
}

} // namespace

// The fixtures are made once. A test works on them in a fresh folder of its own, so conversions
// running side by side do not meet, and a folder's listing shows the traces of one test alone.
class TestConverter : public QObject {
    Q_OBJECT

    QTemporaryDir fixtures_;
    // Parent of the numbered folders that place() makes, kept apart from the fixtures.
    QTemporaryDir work_;
    // Raised by place() for each new folder. It has no lock, so place() must stay on the test's
    // thread; start() calls it before launching its own.
    int places_ = 0;

    // A conversion started ahead of its row, in its own folder, with what that folder held before.
    struct Started {
        QString folder;
        QStringList before;
        // Shared, because Started is copied out of the hash and a plain future cannot be copied.
        std::shared_future<Outcome> result;
    };
    // Keyed by "media " or "gif " and the row's tag, so equal tags in the two tables cannot
    // collide.
    QHash<QString, Started> started_;

    // Starts `work` on `source` (copied into a new folder with `files`) on a thread of its own:
    // the tools use little of the machine on these small clips, so the slow rows run together.
    void start(const QString& key, const QStringList& files, const QString& source, const Work& work)
    {
        const QString folder = place(files);
        const QUrl url = QUrl::fromLocalFile(QDir(folder).filePath(source));
        // Values in braces are evaluated from left to right, so the folder is listed before the
        // conversion starts. In the other order, a scratch file of the running conversion could
        // end up in `before`.
        started_.insert(key, {folder, entries(folder), std::async(std::launch::async, convertAndProbe, work, url).share()});
    }
    // Every conversion started ahead has ended, so none reads the language while a row changes it.
    void awaitStarted()
    {
        // wait() leaves the results in place, so media() and gif() can still fetch them
        // afterwards.
        for (const Started& started : std::as_const(started_))
            started.result.wait();
    }

    QString fixture(const QString& name) const { return fixtures_.filePath(name); }

    // A folder of the test's own holding copies of `names` (fixture names; "X=Y" copies fixture
    // Y as X).
    QString place(const QStringList& names)
    {
        const QString folder = work_.filePath(QString::number(++places_));
        QDir().mkpath(folder);
        for (const QString& entry : names) {
            // "Clip.mov=Short.mov" splits into the target Clip.mov and the fixture Short.mov; a
            // name without "=" serves as both.
            const QString target = entry.section('=', 0, 0);
            const QString source = entry.contains('=') ? entry.section('=', 1) : entry;
            // QVERIFY returns without a value and so does not suit a function that returns a path.
            // A failed copy is logged here, and the test then meets the missing file.
            if (!QFile::copy(fixture(source), QDir(folder).filePath(target)))
                qWarning() << "no fixture" << source;
        }
        return folder;
    }

private Q_SLOTS:
    // Order matters: the clips have to be complete before the last two loops copy them into work
    // folders and start converting.
    void initTestCase()
    {
        // Each clip is an ffmpeg run of its own; they are made together.
        std::vector<std::future<bool>> clips;
        // launch::async starts each maker on a thread at once. If a check below returns early, the
        // futures' destructors wait for the makers still running, so none outlives this function.
        const auto make = [&](auto&& maker) { clips.push_back(std::async(std::launch::async, maker)); };
        // Lengths and sizes are chosen for the tables: 5.5 s for 66 GIF frames, a quarter second
        // of 1080p for scaling, 30 s for the 12 s cut. The closing false leaves out the sound.
        make([this] { return clip(fixture("Clip.mov"), 5.5); });
        make([this] { return clip(fixture("Short.mov"), 1); });
        make([this] { return clip(fixture("Big.mov"), 0.25, "1920x1080", false); });
        make([this] { return clip(fixture("Silent.mov"), 1, "160x120", false); });
        make([this] { return clip(fixture("Long.mov"), 30, "320x180", false); });
        make([this] { return tone(fixture("Song.mp3"), 1); });
        for (std::future<bool>& made : clips)
            QVERIFY(made.get());
        QVERIFY(disc(64, 48, true).save(fixture("Photo.png")));
        QVERIFY(disc(64, 48, false).save(fixture("Photo.jpg"), "jpeg", 90));
        QVERIFY(disc(320, 240, false).save(fixture("Cat.jpg"), "jpeg", 92));
        QVERIFY(HeifImage::write(disc(64, 48, false), fixture("Photo.heic"), 80));
        // One colour throughout, so there is nothing to tell an object from its background. It is
        // also 200 × 150, unlike the 64 × 48 photos, which lets nameThatIsNoUtf8() see which file
        // was read.
        QImage plain(200, 150, QImage::Format_RGB32);
        plain.fill(QColor(120, 130, 140));
        QVERIFY(plain.save(fixture("Plain.png")));
        // Nearly flat: red runs from 120 to 122, blue is 139 or 140, green stays at 130. At x = 1,
        // y = 1 the sums are 20 % 3 = 2 and 2 % 2 = 0, which gives red 122 and blue 140.
        QImage faint(200, 150, QImage::Format_RGB32);
        for (int y = 0; y < faint.height(); ++y)
            for (int x = 0; x < faint.width(); ++x)
                faint.setPixelColor(x, y, QColor(120 + (x * 7 + y * 13) % 3, 130, 140 - (x + y) % 2));
        QVERIFY(faint.save(fixture("Faint.png")));
        // Stored as 40 × 20 with EXIF orientation 6, a quarter turn, so the picture proper is 20 ×
        // 40. It is encoded in memory first because the tag has to be put into the finished JPEG
        // bytes.
        QBuffer jpeg;
        jpeg.open(QIODevice::WriteOnly);
        QVERIFY(disc(40, 20, false).save(&jpeg, "jpeg", 90));
        QFile turned(fixture("Turned.jpg"));
        QVERIFY(turned.open(QIODevice::WriteOnly));
        turned.write(withOrientation(jpeg.data(), 6));
        turned.close();
        QFile text(fixture("notes.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture, not a film\n");
        text.close();
        // Just the English rows run ahead. The language is shared by the process, so a Russian row
        // started here would change the file names of its neighbours; media() runs it on its own.
        for (const MediaRow& row : mediaRows()) {
            if (row.language == "en")
                start(QStringLiteral("media ") + row.tag, row.files, row.source, workNamed(row.work));
        }
        for (const GifRow& row : gifRows())
            start(QStringLiteral("gif ") + row.tag, {row.source}, row.source, &Converter::gif);
    }
    // When only some tests are run, nobody may have collected the conversions started ahead. They
    // still write into work_, so they have to end before the folder is removed.
    void cleanupTestCase() { awaitStarted(); }
    void cleanup() { setAppLanguage("en"); }

    void gifFrames_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("frames");
        // The count is seconds × 12, at most 144 and at least 1: 0.05 s gives 0.6 and still yields
        // one frame, as does zero. 1/6 s has to give a full 2 in spite of floating-point rounding.
        QTest::newRow("5.5 s") << 5.5 << 66;
        QTest::newRow("30 s takes the first 12") << 30.0 << 144;
        QTest::newRow("exactly 12 s") << 12.0 << 144;
        QTest::newRow("0.05 s") << 0.05 << 1;
        QTest::newRow("zero") << 0.0 << 1;
        QTest::newRow("1/6 s gives 2") << 1.0 / 6 << 2;
    }
    void gifFrames()
    {
        QFETCH(double, seconds);
        QFETCH(int, frames);
        QCOMPARE(Converter::gifFrames(seconds), std::optional<int>(frames));
        // A length that is not a finite number has no frame count, so the result is empty rather
        // than 1 or 144.
        QCOMPARE(Converter::gifFrames(std::nan("")), std::nullopt);
        QCOMPARE(Converter::gifFrames(INFINITY), std::nullopt);
    }

    // Each video and audio conversion writes the right file beside its source, as the probe sees it.
    void media_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < mediaRows().size(); ++i)
            QTest::newRow(mediaRows()[i].tag) << i;
    }
    void media()
    {
        QFETCH(int, row);
        const MediaRow& it = mediaRows()[row];
        // An English row finds its conversion already started. A row in another language is
        // missing from the hash and runs here, once the started ones have ended and the language
        // can be changed.
        auto found = started_.constFind(QStringLiteral("media ") + it.tag);
        Started done = found != started_.cend() ? *found : Started{};
        if (found == started_.cend()) {
            awaitStarted();
            setAppLanguage(it.language);
            const QString folder = place(it.files);
            const QStringList before = entries(folder);
            // Wraps a result that is already there in a future, so both ways lead to the same
            // checks below.
            std::promise<Outcome> result;
            result.set_value(convertAndProbe(workNamed(it.work), QUrl::fromLocalFile(QDir(folder).filePath(it.source))));
            done = {folder, before, result.get_future().share()};
        }
        // Blocks until the conversion has ended if it is still running.
        const Outcome outcome = done.result.get();
        QVERIFY(outcome.converted.ok());
        QCOMPARE(outcome.converted.file.toLocalFile(), QDir(done.folder).filePath(it.output));
        // What the folder held before plus the output, and nothing else. A lost source, a leftover
        // temporary or a second output would all make the sets differ.
        QSet<QString> expected(done.before.begin(), done.before.end());
        expected.insert(it.output);
        const QStringList after = entries(done.folder);
        QCOMPARE(QSet<QString>(after.begin(), after.end()), expected);
        // An empty object means that there is no such stream. The row's empty text is then
        // compared with an empty string rather than with the 0x0 that sizeOf() would make.
        const QJsonObject video = firstStream(outcome.streams, "video");
        QCOMPARE(video.isEmpty() ? QString() : video.value("codec_name").toString() + " " + sizeOf(video), it.video);
        QCOMPARE(firstStream(outcome.streams, "audio").value("codec_name").toString(), it.audio);
    }

    // 12 frames a second of at most 12 s, within 540 × 540, looping forever.
    void gif_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < gifRows().size(); ++i)
            QTest::newRow(gifRows()[i].tag) << i;
    }
    void gif()
    {
        QFETCH(int, row);
        const GifRow& it = gifRows()[row];
        // No fallback is needed as in media(), since initTestCase starts each GIF row.
        const Outcome outcome = started_.value(QStringLiteral("gif ") + it.tag).result.get();
        QVERIFY(outcome.converted.ok());
        const QString path = outcome.converted.file.toLocalFile();
        QCOMPARE(QFileInfo(path).fileName(), QFileInfo(it.source).completeBaseName() + ".gif");
        const QJsonObject video = firstStream(outcome.streams, "video");
        QCOMPARE(video.value("codec_name").toString(), QString("gif"));
        // ffprobe writes this count as a JSON string, and toInt() on the JSON value itself would
        // give 0, hence the way through toString().
        QCOMPARE(video.value("nb_read_frames").toString().toInt(), it.frames);
        QCOMPARE(sizeOf(video), it.size);
        // The raw bytes are searched for the loop block. The length 16 is given because the zeros
        // would otherwise end the text: 11 bytes of name, two of 03 01, two of count, and the
        // literal's own closing NUL, which matches the block's terminator.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The application extension that makes a GIF loop, with the count 0: forever.
        QVERIFY(file.readAll().contains(QByteArray("NETSCAPE2.0\x03\x01\x00\x00", 16)));
    }

    void images_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("alpha");
        const QSize photo(64, 48);
        // The source already holds Photo.png, so the output becomes Photo 2.png; in the next row
        // both are taken and it becomes Photo 3.png.
        QTest::newRow("png beside itself") << QStringList{"Photo.png"} << "Photo.png" << "png" << "en" << "Photo 2.png" << photo << true;
        QTest::newRow("png, third") << QStringList{"Photo.png", "Photo 2.png=Photo.png"} << "Photo.png" << "png" << "en"
                                    << "Photo 3.png" << photo << true;
        QTest::newRow("jpeg of transparent png") << QStringList{"Photo.png"} << "Photo.png" << "jpeg" << "en" << "Photo.jpg" << photo << false;
        QTest::newRow("heic keeps alpha") << QStringList{"Photo.png"} << "Photo.png" << "heic" << "en" << "Photo.heic" << photo << true;
        // Compression picks its format by transparency: a picture with alpha becomes HEIC, which
        // can hold it, and an opaque one becomes JPEG.
        QTest::newRow("compress with alpha") << QStringList{"Photo.png"} << "Photo.png" << "compress image" << "en"
                                             << "Photo compressed.heic" << photo << true;
        QTest::newRow("compress opaque") << QStringList{"Photo.jpg"} << "Photo.jpg" << "compress image" << "en"
                                         << "Photo compressed.jpg" << photo << false;
        QTest::newRow("compress with alpha, Russian") << QStringList{"Photo.png"} << "Photo.png" << "compress image" << "ru"
                                                      << "Photo сжато.heic" << photo << true;
        QTest::newRow("compress opaque, Russian") << QStringList{"Photo.jpg"} << "Photo.jpg" << "compress image" << "ru"
                                                  << "Photo сжато.jpg" << photo << false;
        QTest::newRow("heic source") << QStringList{"Photo.heic"} << "Photo.heic" << "jpeg" << "en" << "Photo.jpg" << photo << false;
        // 251 letters and .png make 255 bytes, the usual limit for one name. As .heic is a byte
        // longer, the stem has to give up a letter: 250 + 5 = 255.
        const QString longest(251, u'x');
        QTest::newRow("a name of 255 bytes to a longer extension") << QStringList{longest + ".png=Photo.png"} << longest + ".png"
                                                                   << "heic" << "en" << longest.left(250) + ".heic" << photo << true;
        QTest::newRow("exif turn applied") << QStringList{"Turned.jpg"} << "Turned.jpg" << "png" << "en" << "Turned.png"
                                           << QSize(20, 40) << false;
    }
    void images()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, source);
        QFETCH(QString, work);
        QFETCH(QString, language);
        QFETCH(QString, output);
        QFETCH(QSize, size);
        QFETCH(bool, alpha);
        const QString folder = place(files);
        // Read before the conversion and compared at the end, to show that the source is left byte
        // for byte as it was.
        const QByteArray original = [&] {
            QFile file(QDir(folder).filePath(source));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        setAppLanguage(language);
        const Converted result = workNamed(work)(QUrl::fromLocalFile(QDir(folder).filePath(source)));
        QVERIFY(result.ok());
        QCOMPARE(result.file.toLocalFile(), QDir(folder).filePath(output));
        const QImage made = readBack(result.file.toLocalFile());
        QCOMPARE(made.size(), size);
        QCOMPARE(made.hasAlphaChannel(), alpha);
        // An alpha channel alone proves little, as it could be opaque throughout. The pixel near
        // the corner lies outside the disc and must really have stayed see-through.
        if (alpha)
            QVERIFY(qAlpha(made.pixel(1, 1)) < 200);
        QFile again(QDir(folder).filePath(source));
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), original);
        // No scratch entry of the converter may be left, hidden ones included.
        QVERIFY(!entries(folder).join(' ').contains(".quillmere"));
    }

    // A name that is no UTF-8 (old archives) is read by its own bytes, not as the file whose
    // name Qt would make of it (U+FFFD in place of the stray byte), which lies beside it here.
    void nameThatIsNoUtf8_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("work");
        QTest::newRow("picture") << "Photo.png" << "png";
        QTest::newRow("film") << "Short.mov" << "mp4";
    }
    void nameThatIsNoUtf8()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, work);
        const QString folder = place({});
        const QString extension = QFileInfo(fixture).suffix();
        // Built as bytes, since a QString cannot hold the lone byte FF. The file is then made with
        // link(), because Qt's file functions take a QString name.
        const QByteArray odd = QFile::encodeName(folder) + "/odd\xff." + extension.toLatin1();
        const QString replaced = QDir(folder).filePath("odd\ufffd." + extension);
        QCOMPARE(::link(QFile::encodeName(this->fixture(fixture)).constData(), odd.constData()), 0);
        // The decoy has another content and size: Plain.png is 200 × 150 and the photo 64 × 48, so
        // the size read back at the end tells which of the two was converted.
        QVERIFY(QFile::copy(this->fixture("Plain.png"), replaced));
        // Percent-encoding carries the bytes into the URL unchanged, FF as %FF.
        // QUrl::fromLocalFile() would need a QString and lose it.
        const Converted result = workNamed(work)(QUrl::fromEncoded("file://" + odd.toPercentEncoding("/")));
        QVERIFY(result.ok());
        // The output takes the source's own bytes, not the other file's name.
        const QByteArray made = LocalPath::of(result.file);
        // The PNG gets a 2 because the source itself holds the plain name; the MP4 differs in its
        // extension, so its name is free.
        QCOMPARE(made, QFile::encodeName(folder) + (work == "png" ? "/odd\xff 2.png" : "/odd\xff.mp4"));
        QVERIFY(!QFile::exists(QDir(folder).filePath("odd\ufffd 2.png")));
        QVERIFY(!QFile::exists(QDir(folder).filePath("odd\ufffd.mp4")));
        if (work == "png") {
            // QImageReader takes a QString path and cannot name this file, so it is opened through
            // the path that Reach provides.
            const LocalPath::Reach reach(made);
            QCOMPARE(readBack(reach.path()).size(), QSize(64, 48));
        }
    }

    // A folder whose name is no UTF-8 takes the result too: the tray's own offer, run as a
    // click on it runs it, leaves the new file beside the source under the folder's own bytes,
    // adds it to the tray, and nothing of its work behind.
    void folderThatIsNoUtf8_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("offer");
        QTest::addColumn<QByteArray>("made");
        QTest::newRow("picture to JPEG") << "Photo.png" << "JPEG" << QByteArray("Photo.jpg");
        QTest::newRow("picture to PDF") << "Photo.png" << "PDF" << QByteArray("Photo.pdf");
        QTest::newRow("film to MP4") << "Short.mov" << "MP4" << QByteArray("Short.mp4");
    }
    void folderThatIsNoUtf8()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, offer);
        QFETCH(QByteArray, made);
        // The outer folder has an ordinary name; the inner one ends in the byte FF and is made
        // with mkdir(), as Qt could not spell it.
        const QByteArray folder = QFile::encodeName(place({})) + "/dir\xff";
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        // Qt's own removal cannot name what is in it.
        const auto removal = qScopeGuard([&] {
            for (const QByteArray& name : LocalPath::names(folder))
                ::unlink(QByteArray(folder + '/' + name).constData());
            ::rmdir(folder.constData());
        });
        const QByteArray source = folder + '/' + QFile::encodeName(fixture);
        QCOMPARE(::link(QFile::encodeName(this->fixture(fixture)).constData(), source.constData()), 0);
        const QUrl url = QUrl::fromEncoded("file://" + source.toPercentEncoding("/"));
        const QList<Shelf::Format> formats = Shelf::formats(url);
        const auto format = std::find_if(formats.begin(), formats.end(), [&](const Shelf::Format& f) { return f.id == offer; });
        QVERIFY(format != formats.end());
        Shelf shelf;
        // The outer optional tells whether the callback has run, the inner one whether it brought
        // a file. A plain optional could not tell a failed conversion from one still going on.
        std::optional<std::optional<QUrl>> result;
        shelf.convert(url, *format, [&](std::optional<QUrl> file) { result = file; });
        // The callback comes later, so the event loop has to run. The limit of 30 s replaces the
        // default of 5 s, which a film could exceed on a busy machine.
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 30000);
        QVERIFY(result->has_value());
        QCOMPARE(LocalPath::of(**result), folder + '/' + made);
        QCOMPARE(shelf.items(), QList<QUrl>{**result});
        QVERIFY(LocalPath::size(folder + '/' + made) > 0);
        // The source and the output, with no scratch entry beside them.
        QCOMPARE(LocalPath::names(folder).size(), 2);
    }

    // One page per readable image, each the image's size in points, named after the first file.
    void pdf()
    {
        const QString folder = place({"Scan.jpg=Photo.jpg", "Cat.jpg", "notes.png=notes.txt"});
        const auto url = [&](const QString& name) { return QUrl::fromLocalFile(QDir(folder).filePath(name)); };
        const Converted one = Converter::pdf({url("Scan.jpg")});
        QVERIFY(one.ok());
        QCOMPARE(QFileInfo(one.file.toLocalFile()).fileName(), QString("Scan.pdf"));
        // pdfinfo reads the file from outside. The 64 × 48 picture has to give a page of 64 × 48
        // points, one point per pixel.
        const QString info = QString::fromUtf8(tool("pdfinfo", {one.file.toLocalFile()}));
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression("Page size:\\s+64 x 48 pts")), qPrintable(info));
        // Four URLs give two pages: notes.png is a text and is skipped, and the second Scan.jpg
        // counts as a repeat. The name gets a 2 because Scan.pdf is there from the first run.
        const Converted two = Converter::pdf({url("Scan.jpg"), url("notes.png"), url("Cat.jpg"), url("Scan.jpg")});
        QVERIFY(two.ok());
        QCOMPARE(QFileInfo(two.file.toLocalFile()).fileName(), QString("Scan 2.pdf"));
        QVERIFY(QString::fromUtf8(tool("pdfinfo", {two.file.toLocalFile()})).contains(QRegularExpression("Pages:\\s+2\\n")));
        // With no readable picture at all there is nothing to put on a page, so the error is
        // `nothing`, not `read`, and no empty PDF is reported as a success.
        const Converted none = Converter::pdf({url("notes.png")});
        QVERIFY(!none.ok());
        QCOMPARE(none.error, ConvertError::nothing);
    }

    void cutout()
    {
        const QString folder = place({"Cat.jpg"});
        const Converted cat = Converter::removeBackground(QUrl::fromLocalFile(QDir(folder).filePath("Cat.jpg")));
        QVERIFY(cat.ok());
        QCOMPARE(QFileInfo(cat.file.toLocalFile()).fileName(), QString("Cat cutout.png"));
        const QImage made(cat.file.toLocalFile());
        QCOMPARE(made.size(), QSize(320, 240));
        QVERIFY(made.hasAlphaChannel());
        // Two points near opposite corners must be fully transparent and the centre of the disc
        // fully opaque, so a result that keeps or clears the whole picture fails.
        QCOMPARE(qAlpha(made.pixel(3, 3)), 0);
        QCOMPARE(qAlpha(made.pixel(316, 236)), 0);
        QCOMPARE(qAlpha(made.pixel(160, 120)), 255);
    }

    // A flat picture, or one whose levels barely vary, has nothing to cut out, writes nothing,
    // and says so at once rather than after a long graph cut.
    void flatPicturesHaveNothingToCut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("one colour") << "Plain.png";
        QTest::newRow("faint noise") << "Faint.png";
    }
    void flatPicturesHaveNothingToCut()
    {
        QFETCH(QString, name);
        const QString folder = place({name});
        timespec before {};
        // Counts the processor time of this thread alone, so a busy machine or conversions on
        // other threads do not push a quick answer over the limit.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
        const Converted result = Converter::removeBackground(QUrl::fromLocalFile(QDir(folder).filePath(name)));
        timespec after {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
        QVERIFY(!result.ok());
        QCOMPARE(result.error, ConvertError::nothing);
        QCOMPARE(entries(folder), QStringList{name});
        // The nanosecond part may be negative and still adds up: from 1.9 s to 2.1 s is 1 + (0.1 -
        // 0.9) = 0.2 s.
        QVERIFY(double(after.tv_sec - before.tv_sec) + (after.tv_nsec - before.tv_nsec) / 1e9 < 2);
    }

    // What cannot be read fails with `read` and writes nothing: no file, a FIFO, text, a film
    // without sound for M4A.
    void unreadable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("work");
        QTest::newRow("missing image") << "missing.png" << "png";
        QTest::newRow("text as image") << "notes.png" << "jpeg";
        QTest::newRow("text as film") << "notes.mov" << "mp4";
        QTest::newRow("text as gif") << "notes.mov" << "gif";
        QTest::newRow("text as cut-out") << "notes.jpg" << "cutout";
        QTest::newRow("fifo as image") << "pipe.png" << "compress image";
        QTest::newRow("fifo as film") << "pipe.mov" << "mp4";
        QTest::newRow("no sound for m4a") << "Silent.mov" << "m4a";
    }
    void unreadable()
    {
        QFETCH(QString, name);
        QFETCH(QString, work);
        const QString folder = place({"notes.png=notes.txt", "notes.mov=notes.txt", "notes.jpg=notes.txt", "Silent.mov"});
        // Opening a FIFO for reading blocks until someone writes to it, and nobody does here. A
        // converter that simply opened its source would hang instead of failing.
        QCOMPARE(::mkfifo(QFile::encodeName(QDir(folder).filePath("pipe.png")).constData(), 0600), 0);
        QCOMPARE(::mkfifo(QFile::encodeName(QDir(folder).filePath("pipe.mov")).constData(), 0600), 0);
        const QStringList before = entries(folder);
        const Converted result = workNamed(work)(QUrl::fromLocalFile(QDir(folder).filePath(name)));
        QVERIFY(!result.ok());
        QCOMPARE(result.error, ConvertError::read);
        // Compared with the listing taken after the set-up, so a new output or a scratch entry
        // left by the failed run shows.
        QCOMPARE(entries(folder), before);
    }

    // A file that only names others (an HLS playlist, an ffconcat list) is no film: reading it
    // would put another file's bytes, a text or another film, into the output.
    void listsOfOtherFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("work");
        QTest::newRow("HLS playlist naming a text") << QByteArray("#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n"
                                                                  "secret.txt\n#EXT-X-ENDLIST\n")
                                                   << "mp4";
        QTest::newRow("ffconcat naming a text") << QByteArray("ffconcat version 1.0\nfile secret.txt\n") << "mp4";
        QTest::newRow("ffconcat naming a text, gif") << QByteArray("ffconcat version 1.0\nfile secret.txt\n") << "gif";
        // Other.mov is a good film with sound, so following the list would succeed. This row
        // therefore passes only if the list itself is refused, not because the file it names
        // cannot be read.
        QTest::newRow("ffconcat naming a film") << QByteArray("ffconcat version 1.0\nfile Other.mov\n") << "m4a";
    }
    void listsOfOtherFilesAreRefused()
    {
        QFETCH(QByteArray, list);
        QFETCH(QString, work);
        const QString folder = place({"secret.txt=notes.txt", "Other.mov=Short.mov"});
        // The name says MP4 while the content is a list, so the extension alone cannot decide what
        // the file is.
        QFile crafted(QDir(folder).filePath("Crafted.mp4"));
        QVERIFY(crafted.open(QIODevice::WriteOnly));
        crafted.write(list);
        crafted.close();
        const QStringList before = entries(folder);
        const Converted result = workNamed(work)(QUrl::fromLocalFile(crafted.fileName()));
        QVERIFY(!result.ok());
        QCOMPARE(result.error, ConvertError::read);
        QCOMPARE(entries(folder), before);
    }

    // A conversion ended while its tool runs fails and leaves nothing behind, not even the
    // temporary.
    void endedConversionLeavesNoFile()
    {
        const QString folder = place({"Long.mov"});
        // Declared before the thread that refers to it. The watch is the link between the threads:
        // the worker enters its scope, and this thread reads the progress and stops it.
        ToolWatch watch;
        std::optional<Converted> result;
        std::thread worker([&] {
            const ToolWatch::Scope scope(watch);
            result = Converter::shrinkVideo(QUrl::fromLocalFile(QDir(folder).filePath("Long.mov")));
        });
        // Past the probe, inside the export: a scratch folder holds the partial output.
        QTRY_VERIFY(entries(folder).size() == 2 && watch.progress() >= 2);
        // The 30 s clip gives the export enough work to be caught in the middle. After stop(),
        // join() has to come first: only then has the worker finished writing `result` and may it
        // be read here.
        watch.stop();
        worker.join();
        QVERIFY(result && !result->ok());
        QCOMPARE(entries(folder), QStringList{"Long.mov"});
    }

    // An output that could not be written whole, on a full disk or under a file-size limit just
    // below its size or far below it, is never kept: the conversion fails and leaves nothing.
    void cutShortIsNeverKept_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("work");
        QTest::newRow("png") << "Photo.png" << "png";
        QTest::newRow("jpeg") << "Photo.png" << "jpeg";
        QTest::newRow("heic") << "Photo.png" << "heic";
        QTest::newRow("pdf") << "Cat.jpg" << "pdf";
        QTest::newRow("gif") << "Short.mov" << "gif";
        QTest::newRow("mp4") << "Short.mov" << "mp4";
        QTest::newRow("m4a") << "Song.mp3" << "m4a";
    }
    void cutShortIsNeverKept()
    {
        QFETCH(QString, source);
        QFETCH(QString, work);
        // The limit holds the whole process: nothing else may be writing.
        awaitStarted();
        const QString folder = place({source});
        const QUrl url = QUrl::fromLocalFile(QDir(folder).filePath(source));
        // A first run without a limit shows that the conversion works and how large its output is.
        // That file is then removed, so that the limited runs find the name free again.
        const Converted whole = workNamed(work)(url);
        QVERIFY(whole.ok());
        const qint64 size = QFileInfo(whole.file.toLocalFile()).size();
        QVERIFY(QFile::remove(whole.file.toLocalFile()));
        // Ignored, here and in the tools started from here, a write past the limit fails as on a
        // full disk instead of ending the writer.
        const auto before = std::signal(SIGXFSZ, SIG_IGN);
        // Puts the former handling back however the test ends, since a failed check returns from
        // the middle of the loop.
        const auto restore = qScopeGuard([&] { std::signal(SIGXFSZ, before); });
        // For an output of 1001 bytes the limits are 1000 and 500. The first catches an error that
        // shows only with the last bytes, at a final flush or close, and counts on a second run
        // writing as many bytes as the first.
        for (const qint64 limit : {size - 1, size / 2}) {
            // Lives for one pass of the loop, so the second limit is set afresh and not on top of
            // the first.
            const FileSizeLimit full{rlim_t(limit)};
            const Converted cut = workNamed(work)(url);
            QVERIFY2(!cut.ok(), qPrintable(QStringLiteral("kept under a limit of %1 of %2 bytes").arg(limit).arg(size)));
            QCOMPARE(cut.error, ConvertError::write);
            QCOMPARE(entries(folder), QStringList{source});
        }
    }

    // Two conversions racing for one name both keep their output.
    void racingConversionsBothSurvive()
    {
        const QString folder = place({"Cat.jpg"});
        const QUrl source = QUrl::fromLocalFile(QDir(folder).filePath("Cat.jpg"));
        Converted first;
        Converted second;
        std::thread a([&] { first = Converter::convertImage(source, Converter::ImageType::png, "png"); });
        std::thread b([&] { second = Converter::convertImage(source, Converter::ImageType::png, "png"); });
        a.join();
        b.join();
        QVERIFY(first.ok() && second.ok());
        // Either thread may win the plain name, so the two results are compared as a set and not
        // in order.
        QCOMPARE(QSet<QString>({first.file.toLocalFile(), second.file.toLocalFile()}),
            QSet<QString>({QDir(folder).filePath("Cat.png"), QDir(folder).filePath("Cat 2.png")}));
        // Both files have to decode. Right names alone would not show that one thread had written
        // over the other's output.
        QVERIFY(!QImage(first.file.toLocalFile()).isNull());
        QVERIFY(!QImage(second.file.toLocalFile()).isNull());
    }
};

// The class is declared in a .cpp file, so its generated moc code has to be included after it for
// the test slots to be found.
QTEST_MAIN(TestConverter)
#include "tst_converter.moc"
