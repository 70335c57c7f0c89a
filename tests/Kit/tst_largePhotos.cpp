#include "Kit/Thumbnails.h"
#include "Platform/HeifImage.h"
#include "fakes/BoundedRun.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Thumbnails of HEIC photos of 64 megapixels, as phones take them, each made in a child process
// whose data is bounded: what a thumbnail may cost, and that two photos dropped together do not
// add up.
class TestLargePhotos : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

    static QString fixture(const QString& name)
    {
        return qEnvironmentVariable("QUILLMERE_TEST_DATA") + QStringLiteral("/heif/") + name;
    }
    // Resident size, or its peak since the last reset, in bytes.
    static qint64 resident(const char* field)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith(field))
                return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong() * 1024;
        return -1;
    }
    // Runs `work` in a child whose resident size may grow by `megabytes` at most on its way. A
    // decode of a local file waits on nothing, and takes seconds alone and many times that on a
    // loaded machine: it has no time limit.
    static bool within(qint64 megabytes, const std::function<bool()>& work)
    {
        return boundedRun([&] {
            QFile reset(QStringLiteral("/proc/self/clear_refs"));
            if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
                return false;
            reset.close();
            const qint64 before = resident("VmRSS:");
            if (!work())
                return false;
            const qint64 grown = resident("VmHWM:") - before;
            if (grown >= megabytes * 1024 * 1024)
                qWarning("grew by %lld MB", grown >> 20);
            return grown < megabytes * 1024 * 1024;
        }, 0);
    }
    static bool fits(const QImage& image) { return image.size() == QSize(Thumbnails::side, Thumbnails::side); }

private Q_SLOTS:
    void initTestCase()
    {
        if (addressSanitized)
            QSKIP("AddressSanitizer's own memory passes any bound set here");
        QVERIFY(folder_.isValid());
        // The module and its libraries are loaded here, before any child starts.
        QImage small(64, 64, QImage::Format_RGB32);
        small.fill(Qt::red);
        QVERIFY(HeifImage::write(small, folder_.filePath("small.heic"), 50));
        QVERIFY(!HeifImage::read(folder_.filePath("small.heic")).isNull());
        QVERIFY(QFile::copy(fixture("Gradient6000.heic"), folder_.filePath("Second.heic")));
    }

    // The photo's own thumbnail stands in: the photo itself is never decoded.
    void ownThumbnailCostsLittle()
    {
        QVERIFY(within(48, [] { return fits(Thumbnails::make(fixture("Gradient8000-thumbnail.heic"))); }));
    }

    // Without one, the thumbnail is shrunk from the decoder's planes: the photo is never held in
    // RGB, nor in Qt's own format, which took 700 MB.
    void decodeStaysBounded()
    {
        QVERIFY(within(300, [] {
            const QImage image = Thumbnails::make(fixture("Gradient8000.heic"));
            // The gradient runs from red at the top to blue at the bottom.
            return fits(image) && qRed(image.pixel(120, 2)) > 200 && qBlue(image.pixel(120, 237)) > 200;
        }));
    }

    // Two large photos asked for together are decoded one after the other: 36 megapixels take
    // some 165 MB at their peak, two at once 330.
    void twoTogetherTakeTurns()
    {
        const QStringList files{fixture("Gradient6000.heic"), folder_.filePath("Second.heic")};
        QVERIFY(within(240, [&] {
            Thumbnails thumbnails;
            QList<QImage> made;
            for (const QString& file : files)
                thumbnails.request(QUrl::fromLocalFile(file), &thumbnails, [&](const QImage& image) { made.append(image); });
            thumbnails.waitForDone();
            QCoreApplication::processEvents();
            return made.size() == 2 && fits(made[0]) && fits(made[1]);
        }));
    }
};

QTEST_MAIN(TestLargePhotos)
#include "tst_largePhotos.moc"
