#include "Model/AppLanguage.h"
#include "Platform/DateTexts.h"
#include "Platform/LocalPath.h"
#include "Services/Activity.h"
#include "Services/ByteCount.h"
#include "Services/Downloads.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualTime.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

// A download folder of its own, watched on virtual time; `outside` is on the same file system,
// for entries that arrive by rename.
struct Folder : TempConfig {
    VirtualTime time;
    Activity activity{config};
    QTemporaryDir root;
    QString folder = root.filePath("Downloads");
    QString outside = root.filePath("staging");
    Downloads downloads{folder, activity};
    QSignalSpy hubChanges{&activity, &Activity::changed};
    // The names and files each "Download finished" notice gave, one per notice, in order.
    QStringList finished;
    QList<QUrl> finishedFiles;

    Folder()
    {
        QDir().mkpath(folder);
        QDir().mkpath(outside);
        QObject::connect(&activity, &Activity::changed, &activity, [this, last = QUuid()]() mutable {
            const auto& notice = activity.notice();
            if (notice && notice->id != last && notice->title == QLatin1String("Download finished")) {
                finished << notice->detail;
                finishedFiles << notice->file;
            }
            last = notice ? notice->id : QUuid();
        });
    }
    ~Folder()
    {
        // The temporary folder removes its entries by their names as text, which miss names
        // that are no UTF-8.
        for (const QByteArray& name : LocalPath::names(QFile::encodeName(folder)))
            ::unlink(bytePath(name).constData());
    }
    // Watching begins once the folder's first look is in.
    void start()
    {
        downloads.start();
        QTRY_VERIFY(downloads.watching());
    }
    QString path(const QString& name) const { return QDir(folder).filePath(name); }
    // The path of an entry named by its bytes, which need not be UTF-8.
    QByteArray bytePath(const QByteArray& name) const { return QFile::encodeName(folder) + '/' + name; }
    static void write(const QString& path, qint64 bytes) { write(QFile::encodeName(path), bytes); }
    // Appends: a file is made, then filled.
    static void write(const QByteArray& path, qint64 bytes)
    {
        const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        QVERIFY(file >= 0);
        QCOMPARE(::write(file, QByteArray(bytes, 'x').constData(), size_t(bytes)), ssize_t(bytes));
        ::close(file);
    }
    // Returns once a look taken after this call has been gone through: a new file, written and
    // closed, is announced by it.
    void seen()
    {
        const QString marker = QStringLiteral("seen-%1").arg(++markers);
        write(path(marker), 1);
        QTRY_COMPARE(finished.value(finished.size() - 1), marker);
    }
    int markers = 0;
    QString title() const { return activity.notice() ? activity.notice()->title : QString(); }
    QString detail() const { return activity.notice() ? activity.notice()->detail : QString(); }
};

} // namespace

class TestDownloads : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { DateTexts::setLocale("en_US"); }
    void cleanup() { setAppLanguage("en"); }

    // Sizes follow the user's locale, whatever the program's language.
    void byteCount_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << "en_US" << "en" << 0ll << "Zero KB";
        QTest::newRow("one byte") << "en_US" << "en" << 1ll << "1 byte";
        QTest::newRow("bytes") << "en_US" << "en" << 999ll << "999 bytes";
        QTest::newRow("1 KB") << "en_US" << "en" << 1000ll << "1 KB";
        QTest::newRow("KB round down") << "en_US" << "en" << 1499ll << "1 KB";
        QTest::newRow("KB round up") << "en_US" << "en" << 1500ll << "2 KB";
        QTest::newRow("KB rounds into MB") << "en_US" << "en" << 999'600ll << "1 MB";
        QTest::newRow("whole MB") << "en_US" << "en" << 1'000'000ll << "1 MB";
        QTest::newRow("MB one decimal") << "en_US" << "en" << 12'345'678ll << "12.3 MB";
        QTest::newRow("GB two decimals") << "en_US" << "en" << 1'234'567'890ll << "1.23 GB";
        QTest::newRow("GB trailing zero") << "en_US" << "en" << 1'500'000'000ll << "1.5 GB";
        QTest::newRow("TB") << "en_US" << "en" << 2'000'000'000'000ll << "2 TB";
        QTest::newRow("ru zero") << "ru_RU" << "ru" << 0ll << "Ноль КБ";
        QTest::newRow("ru 1 byte") << "ru_RU" << "ru" << 1ll << "1 байт";
        QTest::newRow("ru 3 bytes") << "ru_RU" << "ru" << 3ll << "3 байта";
        QTest::newRow("ru 12 bytes") << "ru_RU" << "ru" << 12ll << "12 байт";
        QTest::newRow("ru 22 bytes") << "ru_RU" << "ru" << 22ll << "22 байта";
        QTest::newRow("ru KB") << "ru_RU" << "ru" << 2600ll << "3 КБ";
        QTest::newRow("ru MB decimal comma") << "ru_RU" << "ru" << 1'500'000ll << "1,5 МБ";
        QTest::newRow("Russian program, English system") << "en_US" << "ru" << 27'000ll << "27 KB";
        QTest::newRow("English program, Russian system") << "ru_RU" << "en" << 1'500'000ll << "1,5 МБ";
        QTest::newRow("German system") << "de_DE" << "en" << 1'500'000ll << "1,5 MB";
    }
    void byteCount()
    {
        QFETCH(QString, locale);
        QFETCH(QString, language);
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        DateTexts::setLocale(locale);
        setAppLanguage(language);
        QCOMPARE(byteCountText(bytes), text);
    }

    void renamedDownloadFinishes()
    {
        Folder f;
        f.start();
        Folder::write(f.path("file.crdownload"), 1500);
        QTRY_COMPARE(f.title(), QString("Downloading a file"));
        QCOMPARE(f.detail(), QString("Received 2 KB"));
        QVERIFY(f.activity.notice()->loading);

        QVERIFY(QFile::rename(f.path("file.crdownload"), f.path("file")));
        QTRY_COMPARE(f.title(), QString("Download finished"));
        QCOMPARE(f.detail(), QString("file"));
        QCOMPARE(f.activity.notice()->file, QUrl::fromLocalFile(f.path("file")));
        QVERIFY(!f.activity.notice()->loading);

        // The poll has ended: the finished notice stays its 5.5 s and nothing follows.
        f.time.advance(5.4);
        QCOMPARE(f.title(), QString("Download finished"));
        f.time.advance(0.2);
        QVERIFY(!f.activity.notice());
        f.time.advance(10);
        QVERIFY(!f.activity.notice());
    }

    void severalDownloadsCountAndSum()
    {
        Folder f;
        f.start();
        // A package folder counts the files directly inside it.
        const QString package = QDir(f.outside).filePath("app.download");
        QDir().mkpath(package + "/inner");
        Folder::write(package + "/a", 2000);
        Folder::write(package + "/b", 500);
        Folder::write(package + "/inner/deep", 9000);
        Folder::write(f.path("movie.PART"), 100);
        QVERIFY(QFile::rename(package, f.path("app.download")));
        QTRY_COMPARE(f.title(), QString("Downloading files: 2"));
        QCOMPARE(f.detail(), QString("Received 3 KB"));

        // One finishes: its notice shows, and the next poll brings the other back.
        QVERIFY(QFile::rename(f.path("movie.PART"), f.path("movie.mkv")));
        QTRY_COMPARE(f.title(), QString("Download finished"));
        f.time.advance(0.6);
        QTRY_COMPARE(f.title(), QString("Downloading a file"));
        QCOMPARE(f.detail(), QString("Received 3 KB"));

        // The last one goes away: the loading notice ends at the next poll.
        QVERIFY(QDir(f.path("app.download")).removeRecursively());
        f.time.advance(0.6);
        QTRY_VERIFY(!f.activity.notice());
    }

    void quietEntries()
    {
        Folder f;
        Folder::write(f.path("old.zip"), 10);
        Folder::write(f.path("old.part"), 10);
        f.start();
        Folder::write(f.path("old.zip"), 20);
        Folder::write(f.path("cache.tmp"), 10);
        Folder::write(f.path(".hidden"), 10);
        QDir().mkpath(f.path("Album"));
        // The last entry makes a notice; everything before it must have given none.
        Folder::write(f.path("z.txt"), 1);
        QTRY_COMPARE(f.detail(), QString("z.txt"));
        QCOMPARE(f.hubChanges.count(), 1);
    }

    void restartTakesANewBaseline()
    {
        Folder f;
        f.start();
        Folder::write(f.path("x.part"), 10);
        QTRY_VERIFY(f.activity.notice());
        f.downloads.stop();
        QVERIFY(!f.downloads.watching());
        f.hubChanges.clear();
        Folder::write(f.path("while-stopped.txt"), 10);
        f.start();
        f.time.advance(6); // the loading notice's own safety hide
        QVERIFY(!f.activity.notice());
        f.hubChanges.clear();
        f.time.advance(2);
        QCOMPARE(f.hubChanges.count(), 0); // the old download is not polled any more
        Folder::write(f.path("after.txt"), 1);
        QTRY_COMPARE(f.detail(), QString("after.txt"));
    }

    // Firefox makes the final name empty beside "name.part" and renames the partial entry over it.
    void partialRenamedOverItsPlaceholderFinishes()
    {
        Folder f;
        QStringList titles;
        connect(&f.activity, &Activity::changed, &f.activity, [&] {
            if (f.activity.notice() && titles.value(titles.size() - 1) != f.title())
                titles << f.title();
        });
        f.start();
        Folder::write(f.path("film.mkv.part"), 3000);
        QTRY_COMPARE(f.title(), QString("Downloading a file"));
        // The empty final entry is no finished download; a second download after it shows it was seen.
        Folder::write(f.path("film.mkv"), 0);
        Folder::write(f.path("marker.crdownload"), 1);
        QTRY_COMPARE(f.title(), QString("Downloading files: 2"));
        QVERIFY(QFile::remove(f.path("marker.crdownload")));
        Folder::write(f.path("film.mkv.part"), 6000);
        QVERIFY(::rename(QFile::encodeName(f.path("film.mkv.part")), QFile::encodeName(f.path("film.mkv"))) == 0);
        QTRY_COMPARE(f.title(), QString("Download finished"));
        QCOMPARE(f.detail(), QString("film.mkv"));
        QCOMPARE(titles, (QStringList{"Downloading a file", "Downloading files: 2", "Download finished"}));
        f.time.advance(0.6);
        QVERIFY(!f.activity.notice()->loading);

        // Cancelled: the partial entry goes first, leaving the empty placeholder; nothing is announced.
        Folder::write(f.path("b.iso.part"), 10);
        Folder::write(f.path("b.iso"), 0);
        QTRY_COMPARE(f.title(), QString("Downloading a file"));
        QVERIFY(QFile::remove(f.path("b.iso.part")));
        Folder::write(f.path("z.txt"), 1);
        QTRY_COMPARE(f.detail(), QString("z.txt"));
        QCOMPARE(titles, (QStringList{"Downloading a file", "Downloading files: 2", "Download finished",
                                      "Downloading a file", "Download finished"}));
    }

    // Firefox makes the empty final name and "name.part" in either order, some time apart, and
    // at the end renames the partial entry over the empty one: one notice, at the end.
    void emptyFinalNameBesideItsPartial_data()
    {
        QTest::addColumn<bool>("emptyFirst");
        QTest::addColumn<double>("gap");
        QTest::addColumn<double>("download"); // seconds from the partial entry to the rename
        for (const bool emptyFirst : {true, false}) {
            const char* order = emptyFirst ? "empty first" : "partial first";
            QTest::addRow("%s, 30 ms apart", order) << emptyFirst << 0.03 << 1.0;
            QTest::addRow("%s, 450 ms apart", order) << emptyFirst << 0.45 << 1.0;
            QTest::addRow("%s, longer apart than the hold", order) << emptyFirst << Downloads::holdSeconds + 0.5 << 1.0;
            QTest::addRow("%s, downloading past the hold", order) << emptyFirst << 0.03 << Downloads::holdSeconds + 2;
        }
    }
    void emptyFinalNameBesideItsPartial()
    {
        QFETCH(bool, emptyFirst);
        QFETCH(double, gap);
        QFETCH(double, download);
        Folder f;
        f.start();
        // A second download makes each look visible: its loading notice counts the downloads seen.
        if (emptyFirst) {
            Folder::write(f.path("f.zip"), 0);
            Folder::write(f.path("other.crdownload"), 1);
            QTRY_COMPARE(f.title(), QString("Downloading a file"));
            f.time.advance(gap);
            Folder::write(f.path("f.zip.part"), 3000);
        } else {
            Folder::write(f.path("f.zip.part"), 3000);
            QTRY_COMPARE(f.title(), QString("Downloading a file"));
            f.time.advance(gap);
            Folder::write(f.path("f.zip"), 0);
            Folder::write(f.path("other.crdownload"), 1);
        }
        QTRY_COMPARE(f.title(), QString("Downloading files: 2"));
        f.time.advance(download);
        QVERIFY(f.finished.isEmpty());
        Folder::write(f.path("f.zip.part"), 3000);
        QCOMPARE(::rename(QFile::encodeName(f.path("f.zip.part")), QFile::encodeName(f.path("f.zip"))), 0);
        QTRY_COMPARE(f.finished, QStringList{"f.zip"});
        QCOMPARE(f.finishedFiles.first(), QUrl::fromLocalFile(f.path("f.zip")));
        // Nothing more comes: the next file's notice follows it.
        f.time.advance(Downloads::holdSeconds + 6);
        Folder::write(f.path("z.txt"), 1);
        QTRY_COMPARE(f.finished, (QStringList{"f.zip", "z.txt"}));
    }

    // A file copied in is made empty and then filled: it is announced once it fills, and one that
    // stays empty is no download.
    void emptyFileWaitsUntilItFills()
    {
        Folder f;
        f.start();
        Folder::write(f.path("copied.bin"), 0);
        Folder::write(f.path("empty.txt"), 0);
        Folder::write(f.path("other.crdownload"), 1);
        QTRY_COMPARE(f.title(), QString("Downloading a file"));
        f.time.advance(Downloads::beat);
        QVERIFY(f.finished.isEmpty());
        Folder::write(f.path("copied.bin"), 4096);
        f.time.advance(Downloads::beat);
        QTRY_COMPARE(f.finished, QStringList{"copied.bin"});
        f.time.advance(Downloads::holdSeconds + 6);
        Folder::write(f.path("z.txt"), 1);
        QTRY_COMPARE(f.finished, (QStringList{"copied.bin", "z.txt"}));
    }

    // wget and curl -o write the final name from the first byte, the file made when the answer
    // begins: it is finished when the writer closes it, or once its size has stopped changing,
    // also when the server sent nothing for a while first.
    void fileWrittenUnderItsFinalName_data()
    {
        QTest::addColumn<double>("firstByteAfter");
        QTest::addColumn<bool>("closes");
        QTest::newRow("closed at the end") << 0.0 << true;
        QTest::newRow("first byte after 3 s, closed at the end") << 3.0 << true;
        QTest::newRow("kept open: its size stops changing") << 0.0 << false;
        QTest::newRow("first byte after 3 s, kept open") << 3.0 << false;
    }
    void fileWrittenUnderItsFinalName()
    {
        QFETCH(double, firstByteAfter);
        QFETCH(bool, closes);
        Folder f;
        f.start();
        const int file = ::open(QFile::encodeName(f.path("big.iso")).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(file >= 0);
        bool open = true;
        const auto closeFile = [&] {
            if (std::exchange(open, false))
                ::close(file);
        };
        const auto closeAtTheEnd = qScopeGuard(closeFile);
        f.seen();
        f.time.advance(firstByteAfter);
        // Ten seconds of arriving bytes.
        for (int second = 0; second < 10; ++second) {
            QCOMPARE(::write(file, QByteArray(1000, 'x').constData(), 1000), ssize_t(1000));
            f.time.advance(1);
            f.seen();
        }
        QVERIFY(!f.finished.contains("big.iso"));
        if (closes) {
            closeFile();
        } else {
            f.time.advance(Downloads::quietSeconds - Downloads::beat);
            f.seen();
            QVERIFY(!f.finished.contains("big.iso"));
            f.time.advance(Downloads::beat);
        }
        QTRY_VERIFY(f.finished.contains("big.iso"));
        QCOMPARE(f.finishedFiles.value(f.finished.indexOf("big.iso")), QUrl::fromLocalFile(f.path("big.iso")));
        // Announced once, also when it is closed after it counted as finished.
        closeFile();
        f.time.advance(Downloads::quietSeconds + Downloads::holdSeconds);
        f.seen();
        QCOMPARE(f.finished.count("big.iso"), 1);
    }

    // A name that is no UTF-8 is seen by its bytes, shown with the stray byte written out, and
    // told apart from a name that really holds U+FFFD.
    void nameThatIsNoUtf8()
    {
        Folder f;
        f.start();
        Folder::write(f.bytePath("bad\xff.zip.crdownload"), 1500);
        QTRY_COMPARE(f.title(), QString("Downloading a file"));
        QCOMPARE(f.detail(), QString("Received 2 KB"));
        QCOMPARE(::rename(f.bytePath("bad\xff.zip.crdownload"), f.bytePath("bad\xff.zip")), 0);
        QTRY_COMPARE(f.finished, QStringList{"bad\\xFF.zip"});
        QCOMPARE(LocalPath::of(f.finishedFiles.last()), f.bytePath("bad\xff.zip"));
        Folder::write(f.bytePath("bad\xef\xbf\xbd.zip"), 10);
        QTRY_COMPARE(f.finished, (QStringList{"bad\\xFF.zip", "bad\ufffd.zip"}));
        QCOMPARE(LocalPath::of(f.finishedFiles.last()), f.bytePath("bad\xef\xbf\xbd.zip"));
    }

    void folderMadeAfterTheStartIsWatched()
    {
        Folder f;
        QVERIFY(QDir(f.folder).removeRecursively());
        f.start();
        QVERIFY(QDir().mkpath(f.folder));
        Folder::write(f.path("first.zip.crdownload"), 10);
        QTRY_COMPARE(f.title(), QString("Downloading a file"));
        QVERIFY(QFile::rename(f.path("first.zip.crdownload"), f.path("first.zip")));
        QTRY_COMPARE(f.detail(), QString("first.zip"));

        // Removed and made again, it is found again.
        QVERIFY(QDir(f.folder).removeRecursively());
        QVERIFY(QDir().mkpath(f.folder));
        Folder::write(f.path("second.zip"), 10);
        QTRY_COMPARE(f.detail(), QString("second.zip"));
    }

    void noFolderNoWatch()
    {
        Folder f;
        Downloads missing(f.root.filePath("absent/Downloads"), f.activity);
        missing.start();
        QVERIFY(!missing.watching());
        Downloads none(std::nullopt, f.activity);
        none.start();
        QVERIFY(!none.watching());
    }
};

QTEST_MAIN(TestDownloads)
#include "tst_downloads.moc"
