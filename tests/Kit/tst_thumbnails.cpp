#include "Kit/FileThumb.h"
#include "Kit/Thumbnails.h"
#include "Platform/HeifImage.h"
#include "fakes/MediaFixtures.h"
#include "fakes/Render.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace MediaFixtures;

class TestThumbnails : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    QString path(const QString& name) const { return folder_.filePath(name); }

    // A PNG text chunk; Qt's writer cannot store a key with "::" in it, as the desktop's entries have.
    static QByteArray textChunk(const QByteArray& key, const QByteArray& value)
    {
        const QByteArray body = "tEXt" + key + '\0' + value;
        quint32 crc = 0xffffffffu;
        for (const char byte : body) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        crc ^= 0xffffffffu;
        QByteArray chunk;
        const quint32 length = quint32(body.size() - 4);
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk.append(char((length >> shift) & 0xff));
        chunk.append(body);
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk.append(char((crc >> shift) & 0xff));
        return chunk;
    }

    // The desktop's cached thumbnail of `file`, stamped with `modified`.
    static QString desktopEntry(const QString& file, qint64 modified, const QColor& color)
    {
        const QByteArray uri = QUrl::fromLocalFile(file).toEncoded();
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/thumbnails/large";
        QDir().mkpath(folder);
        const QString entry = folder + "/" + QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex() + ".png";
        QImage image(256, 128, QImage::Format_RGB32);
        image.fill(color);
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        image.save(&png, "png");
        // After the signature and the header chunk (8 + 25 bytes).
        const QByteArray bytes = png.data().left(33) + textChunk("Thumb::URI", uri)
            + textChunk("Thumb::MTime", QByteArray::number(modified)) + png.data().mid(33);
        QFile out(entry);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() ? entry : QString();
    }

    // A copy of the HEIC `from` whose header gives the picture another size: what a reader
    // learns before decoding. A small file can describe a huge picture.
    static bool claimingSize(const QString& from, quint32 width, quint32 height, const QString& to)
    {
        QFile in(from);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        QByteArray bytes = in.readAll();
        // The extents box: its name, version and flags, then width and height, big-endian.
        const qsizetype at = bytes.indexOf("ispe");
        if (at < 0 || at + 16 > bytes.size())
            return false;
        for (int i = 0; i < 4; ++i) {
            bytes[at + 8 + i] = char(width >> (24 - 8 * i));
            bytes[at + 12 + i] = char(height >> (24 - 8 * i));
        }
        QFile out(to);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(disc(1200, 800, false).save(path("Photo.jpg"), "jpeg", 90));
        QVERIFY(disc(300, 600, true).save(path("Tall.png")));
        QVERIFY(HeifImage::write(disc(640, 480, false), path("Photo.heic"), 70));
        QVERIFY(claimingSize(path("Photo.heic"), 10000, 10000, path("Huge.heic")));
        QVERIFY(clip(path("Clip.mov"), 2, "320x240", false));
        QVERIFY(disc(100, 100, false).save(path("cover.png")));
        QVERIFY(tone(path("Song.mp3"), 1, path("cover.png")));
        QVERIFY(tone(path("Bare.mp3"), 1));
        {
            QPdfWriter writer(path("Scan.pdf"));
            writer.setPageSize(QPageSize(QPageSize::A4));
            QPainter painter(&writer);
            painter.fillRect(QRect(0, 0, 2000, 2000), Qt::red);
        }
        QFile text(path("notes.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("text\n");
        text.close();
        QCOMPARE(::mkfifo(QFile::encodeName(path("pipe.png")).constData(), 0600), 0);
        QFile list(path("List.mov"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("ffconcat version 1.0\nfile Clip.mov\n");
        list.close();
    }

    // Every kind that has a picture gets one within 240 × 240; the rest none.
    void make_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("jpeg, scaled read") << "Photo.jpg" << QSize(240, 160);
        QTest::newRow("png, tall") << "Tall.png" << QSize(120, 240);
        QTest::newRow("heic") << "Photo.heic" << QSize(240, 180);
        // Refused from its header: decoding 100 megapixels takes over a gigabyte.
        QTest::newRow("heic over the pixel limit") << "Huge.heic" << QSize(0, 0);
        QTest::newRow("pdf first page") << "Scan.pdf" << QSize(170, 240);
        QTest::newRow("video frame") << "Clip.mov" << QSize(240, 180);
        QTest::newRow("audio cover") << "Song.mp3" << QSize(100, 100);
        QTest::newRow("audio without cover") << "Bare.mp3" << QSize(0, 0);
        QTest::newRow("text") << "notes.txt" << QSize(0, 0);
        QTest::newRow("fifo") << "pipe.png" << QSize(0, 0);
        QTest::newRow("missing") << "missing.jpg" << QSize(0, 0);
        // A film's frame, but another file's: the thumbnail is of the file itself or none.
        QTest::newRow("list naming a film") << "List.mov" << QSize(0, 0);
    }
    void make()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const QImage image = Thumbnails::make(path(name));
        QCOMPARE(image.size(), size);
    }

    // A HEIC thumbnail is shrunk from the decoder's own planes: colours and transparency come
    // through as libheif's own conversion gives them, in every pixel, also of a picture smaller
    // than the thumbnail, whose colour planes hold fewer samples than it has pixels.
    void heicColours_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("orange") << QColor(230, 120, 30) << QSize(480, 320) << QSize(240, 160);
        QTest::newRow("dark teal") << QColor(20, 90, 100) << QSize(480, 320) << QSize(240, 160);
        QTest::newRow("white") << QColor(255, 255, 255) << QSize(480, 320) << QSize(240, 160);
        QTest::newRow("half-clear plum") << QColor(140, 40, 120, 128) << QSize(480, 320) << QSize(240, 160);
        QTest::newRow("orange, 64 x 48") << QColor(230, 120, 30) << QSize(64, 48) << QSize(64, 48);
        QTest::newRow("dark teal, 300 x 200") << QColor(20, 90, 100) << QSize(300, 200) << QSize(240, 160);
        QTest::newRow("half-clear plum, odd 65 x 47") << QColor(140, 40, 120, 128) << QSize(65, 47) << QSize(65, 47);
    }
    void heicColours()
    {
        QFETCH(QColor, color);
        QFETCH(QSize, size);
        QFETCH(QSize, shown);
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(color);
        const QString file = path(QStringLiteral("colour-%1.heic").arg(QTest::currentDataTag()));
        QVERIFY(HeifImage::write(color.alpha() < 255 ? picture : picture.convertToFormat(QImage::Format_RGB32), file, 90));
        const QImage reference = HeifImage::read(file).convertToFormat(QImage::Format_ARGB32);
        const QImage image = Thumbnails::make(file).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), shown);
        const QRgb want = reference.pixel(size.width() / 2, size.height() / 2);
        const auto near = [&](QRgb got) {
            return std::abs(qRed(want) - qRed(got)) <= 2 && std::abs(qGreen(want) - qGreen(got)) <= 2
                && std::abs(qBlue(want) - qBlue(got)) <= 2 && std::abs(qAlpha(want) - qAlpha(got)) <= 2;
        };
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!near(image.pixel(x, y)))
                    QFAIL(qPrintable(QStringLiteral("%1 against %2 at %3, %4").arg(image.pixel(x, y), 8, 16).arg(want, 8, 16).arg(x).arg(y)));
            }
        }
    }

    // The desktop's cached thumbnail stands in while it is as new as the file; a stale one is not used.
    void desktopCache()
    {
        const QString file = path("Cached.jpg");
        QVERIFY(disc(400, 300, false).save(file, "jpeg"));
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &status), 0);
        QVERIFY(!desktopEntry(file, status.st_mtime, Qt::green).isEmpty());
        QImage image = Thumbnails::make(file);
        QCOMPARE(image.size(), QSize(240, 120));
        QCOMPARE(image.pixelColor(10, 10), QColor(Qt::green));
        QVERIFY(!desktopEntry(file, status.st_mtime - 100, Qt::green).isEmpty());
        image = Thumbnails::make(file);
        QCOMPARE(image.size(), QSize(240, 180));
    }

    // A name that is no UTF-8 gets its own picture, not that of the file named with U+FFFD in
    // place of the stray byte beside it.
    void nameThatIsNoUtf8()
    {
        QVERIFY(disc(300, 300, false).save(path("odd\ufffd.png"), "png"));
        QVERIFY(disc(400, 300, false).save(path("odd-own.png"), "png"));
        const QByteArray odd = QFile::encodeName(path("odd")) + "\xff.png";
        QCOMPARE(::rename(QFile::encodeName(path("odd-own.png")).constData(), odd.constData()), 0);
        Thumbnails thumbnails;
        QObject context;
        QSize answer;
        thumbnails.request(QUrl::fromEncoded("file://" + odd.toPercentEncoding("/")), &context,
                           [&](const QImage& image) { answer = image.size(); });
        QTRY_VERIFY(answer.isValid());
        QCOMPARE(answer, QSize(240, 180));
    }

    // Requests for one file share one job; the answer is cached; a failure is asked again.
    void sharedJobsAndCache()
    {
        Thumbnails thumbnails;
        QObject context;
        QList<QSize> answers;
        const QUrl photo = QUrl::fromLocalFile(path("Photo.jpg"));
        for (int i = 0; i < 3; ++i)
            thumbnails.request(photo, &context, [&](const QImage& image) { answers.append(image.size()); });
        QTRY_COMPARE(answers.size(), 3);
        QCOMPARE(thumbnails.jobsStarted(), 1);
        QCOMPARE(answers, QList<QSize>(3, QSize(240, 160)));
        QCOMPARE(thumbnails.cached(photo).size(), QSize(240, 160));

        const QUrl text = QUrl::fromLocalFile(path("notes.txt"));
        int failures = 0;
        thumbnails.request(text, &context, [&](const QImage& image) { failures += image.isNull(); });
        QTRY_COMPARE(failures, 1);
        QVERIFY(thumbnails.cached(text).isNull());
        thumbnails.request(text, &context, [&](const QImage& image) { failures += image.isNull(); });
        QTRY_COMPARE(failures, 2);
        QCOMPARE(thumbnails.jobsStarted(), 3);
    }

    void noAnswerAfterTheAskerIsGone()
    {
        Thumbnails thumbnails;
        bool answered = false;
        {
            QObject context;
            thumbnails.request(QUrl::fromLocalFile(path("Tall.png")), &context, [&](const QImage&) { answered = true; });
        }
        thumbnails.waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(!answered);
    }

    // The cache keeps to its pixel budget, dropping the least recently used first.
    void cacheIsBounded()
    {
        // Room for two 240 × 160 thumbnails.
        Thumbnails thumbnails(2 * 240 * 160);
        QObject context;
        const QStringList names{"A.jpg", "B.jpg", "C.jpg"};
        for (const QString& name : names)
            QVERIFY(QFile::copy(path("Photo.jpg"), path(name)));
        const auto load = [&](const QString& name) {
            bool done = false;
            thumbnails.request(QUrl::fromLocalFile(path(name)), &context, [&](const QImage&) { done = true; });
            QTRY_VERIFY(done);
        };
        load("A.jpg");
        load("B.jpg");
        QVERIFY(!thumbnails.cached(QUrl::fromLocalFile(path("A.jpg"))).isNull()); // A is now the most recent
        load("C.jpg");
        QCOMPARE(thumbnails.cachedPixels(), 2 * 240 * 160);
        QVERIFY(!thumbnails.cached(QUrl::fromLocalFile(path("A.jpg"))).isNull());
        QVERIFY(thumbnails.cached(QUrl::fromLocalFile(path("B.jpg"))).isNull());
        QVERIFY(!thumbnails.cached(QUrl::fromLocalFile(path("C.jpg"))).isNull());
    }

    // The view shows the type's icon first, then the thumbnail, clipped to rounded corners.
    void fileThumbView()
    {
        FileThumb thumb(QUrl::fromLocalFile(path("cover.png")), 38);
        QVERIFY(thumb.image().isNull());
        QTRY_VERIFY(!thumb.image().isNull());
        QCOMPARE(FileThumb::radius(38), 6.84);
        QCOMPARE(FileThumb::radius(62), 0.18 * 62);
        const QImage shot = Render::toImage(thumb);
        Render::savePng(shot, "fileThumb");
        QCOMPARE(shot.size(), QSize(76, 76));
        // A square picture fills the square: drawn along the edges, clear in the rounded corners.
        QCOMPARE(qAlpha(shot.pixel(38, 38)), 255);
        QCOMPARE(qAlpha(shot.pixel(0, 38)), 255);
        QCOMPARE(qAlpha(shot.pixel(38, 75)), 255);
        QCOMPARE(qAlpha(shot.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(shot.pixel(2, 2)), 0);
        QCOMPARE(qAlpha(shot.pixel(75, 75)), 0);
        // A second view of the file answers from the cache at once.
        FileThumb again(QUrl::fromLocalFile(path("cover.png")), 62);
        QVERIFY(!again.image().isNull());
        // A file with no thumbnail keeps an icon (or the drawn file sign) at the size asked.
        FileThumb none(QUrl::fromLocalFile(path("notes.txt")), 30);
        QTest::qWait(0);
        const QImage plain = Render::toImage(none);
        QCOMPARE(plain.size(), QSize(60, 60));
        QVERIFY(qAlpha(plain.pixel(30, 30)) > 0 || qAlpha(plain.pixel(30, 20)) > 0);
    }
};

QTEST_MAIN(TestThumbnails)
#include "tst_thumbnails.moc"
