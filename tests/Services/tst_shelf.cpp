/*
 * Drives the shelf against real files in a temporary folder and compares both what the tray holds
 * and which curve each published change carried. Adding, removing and clearing are checked at
 * once, while dropped files and finished conversions come back through the event loop, so those
 * tests wait with the QTRY macros. Most conversion tests pass in work of their own, which runs
 * beside the test's thread and talks to it through atomics. Virtual time moves the stall limit
 * forward without real waiting, but the child processes sleep in real time.
 */
#include "Model/AppLanguage.h"
#include "Model/FileName.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Platform/ToolChild.h"
#include "Platform/ToolWatch.h"
#include "Services/Shelf.h"
#include "fakes/VirtualTime.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>


namespace {

// A tray of its own in a folder of files; every published change is recorded with its curve.
struct Tray {
    // Declared first and so destroyed last: the directory and its files are deleted only after the
    // shelf is gone.
    QTemporaryDir folder;
    Shelf shelf;
    QStringList motions;
    // Members are initialised in the order they are declared, so this must stay below the shelf it
    // connects to and the list it appends to.
    QMetaObject::Connection recorder = QObject::connect(&shelf, &Shelf::changed, [this] {
        // Has to be read inside the slot: the direct connection runs it during the emission, while
        // the change's curve is still the current one.
        const auto& curve = Transaction::current();
        const Curve::State start{1, 0};
        // Curves are told apart by where they stand at 0.1 from the same start, not by identity.
        // The same curve repeats the same arithmetic, so exact equality of the offsets is enough.
        const auto at = [&](const Curve& c) { return c.sample(start, 0.1).offset; };
        motions.append(!curve ? "snap" : at(*curve) == at(Motion::pop) ? "pop" : at(*curve) == at(Motion::soft) ? "soft" : "other");
    });

    // Writes `bytes` bytes under the folder and returns the local URL. A name used twice truncates
    // and rewrites the same file, so the URL stays equal.
    QUrl file(const QString& name, qint64 bytes = 1)
    {
        const QString path = folder.filePath(name);
        // QFile does not create directories, so a name such as "sub/b.png" needs its parent made
        // first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(QByteArray(bytes, 'x'));
        return QUrl::fromLocalFile(path);
    }
    QStringList names() const
    {
        QStringList list;
        for (const QUrl& url : shelf.items())
            list.append(QFileInfo(url.toLocalFile()).fileName());
        return list;
    }
};

// Wraps a test's own work as a format; `id` is what `running` reports while that work is under
// way.
Shelf::Format format(const QString& id, std::function<Converted(const QUrl&)> work)
{
    return {id, "film", false, std::move(work)};
}

} // namespace

class TestShelf : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this after each test function and each data row, also after a failure, so a
    // Russian row cannot change the names the next one sees.
    void cleanup() { setAppLanguage("en"); }

    // Dots, dot-dots and links reach one path; the first of each path stays, in order.
    void uniqueNormalises()
    {
        Tray tray;
        const QUrl a = tray.file("a.png");
        const QUrl b = tray.file("sub/b.png");
        QVERIFY(QFile::link(a.toLocalFile(), tray.folder.filePath("link.png")));
        QVERIFY(QFile::link(tray.folder.filePath("sub"), tray.folder.filePath("linked")));
        // Neither "gone" nor c.png exists, so this path can only be cleaned as text, not resolved
        // on disk.
        const QString missing = tray.folder.filePath("gone/../sub/c.png");
        const QList<QUrl> given{QUrl::fromLocalFile(tray.folder.filePath("sub/../a.png")), b,
            QUrl::fromLocalFile(tray.folder.filePath("link.png")), QUrl::fromLocalFile(tray.folder.filePath("./sub/b.png")),
            QUrl("https://example.org/x/../y.png"), QUrl::fromLocalFile(tray.folder.filePath("linked/b.png")),
            QUrl::fromLocalFile(missing), QUrl::fromLocalFile(tray.folder.filePath("linked/../sub/c.png"))};
        // Eight URLs come down to four: a.png is named twice, b.png three times, the web address
        // once and the missing c.png twice.
        const QList<QUrl> kept = Shelf::unique(given);
        QCOMPARE(kept.size(), 4);
        QCOMPARE(kept[0], a);
        QCOMPARE(kept[1], b);
        // Dot segments are also removed from a URL that is no local file.
        QCOMPARE(kept[2], QUrl("https://example.org/y.png"));
        // A file not there keeps its cleaned path.
        QCOMPARE(kept[3], QUrl::fromLocalFile(tray.folder.filePath("sub/c.png")));
        QVERIFY(Shelf::unique({}).isEmpty());
    }

    void addKeepsOrderAndRefusesHeldPaths()
    {
        Tray tray;
        const QUrl a = tray.file("a.mov");
        const QUrl b = tray.file("b.mov");
        const QUrl c = tray.file("c.mov");
        tray.shelf.add({a, b, a});
        QCOMPARE(tray.names(), QStringList({"a.mov", "b.mov"}));
        tray.shelf.add({b, c});
        QCOMPARE(tray.names(), QStringList({"a.mov", "b.mov", "c.mov"}));
        // One change for each call, not for each file: the first call brought two files in and
        // published once.
        QCOMPARE(tray.motions, QStringList({"pop", "pop"}));
        // Held already (through a dot-dot path), or nothing at all: no change is published.
        tray.shelf.add({QUrl::fromLocalFile(tray.folder.filePath("x/../a.mov"))});
        tray.shelf.add({});
        QCOMPARE(tray.motions.size(), 2);
    }

    // A drop's files join in the order dropped, each in one change with the pop curve, after
    // what the tray held; those of a drop that the tray was emptied after never join.
    void droppedFilesJoinInTurn()
    {
        Tray tray;
        const QUrl a = tray.file("a.mov");
        const QUrl b = tray.file("b.mov");
        const QUrl c = tray.file("c.mov");
        tray.shelf.add({b});
        // `take` returns before the files have joined. Here b is held already and the dot-dot path
        // names a, so only a.mov joins, once; from the next drop only c.mov is new. With the `add`
        // above that makes three changes.
        tray.shelf.take({QUrl::fromLocalFile(tray.folder.filePath("x/../a.mov")), b, a});
        tray.shelf.take({c, a});
        QTRY_COMPARE(tray.names(), QStringList({"b.mov", "a.mov", "c.mov"}));
        QCOMPARE(tray.motions, QStringList({"pop", "pop", "pop"}));
        tray.shelf.take({tray.file("d.mov")});
        // Runs before control returns to the event loop, so d.mov is still on its way when the
        // tray is emptied.
        tray.shelf.clear();
        tray.shelf.take({tray.file("e.mov")});
        // The drops come back in turn, so d's came back and was let go before e's.
        QTRY_COMPARE(tray.names(), QStringList({"e.mov"}));
    }

    // A source's list may name what is not there: only what is joins.
    void droppedUrlsNamingNoFileStayOut()
    {
        Tray tray;
        const QUrl a = tray.file("a.mov");
        const QUrl b = tray.file("b.mov");
        // In the middle stand a file never written, a URL with an empty path and a web address. b
        // comes after them to show that a refused entry does not end the list.
        tray.shelf.take({a, QUrl::fromLocalFile(tray.folder.filePath("missing.mov")), QUrl("file:"),
                         QUrl("https://example.org/c.mov"), b});
        QTRY_COMPARE(tray.names(), QStringList({"a.mov", "b.mov"}));
    }

    void removeAndClearLeaveFilesOnDisk()
    {
        Tray tray;
        const QUrl a = tray.file("a.jpg");
        const QUrl b = tray.file("b.jpg");
        const QUrl c = tray.file("c.jpg");
        tray.shelf.add({a, b, c});
        tray.motions.clear();
        // This file is on disk but not in the tray, so removing it must publish nothing.
        tray.shelf.remove(tray.file("other.jpg"));
        QVERIFY(tray.motions.isEmpty());
        tray.shelf.remove(b);
        QCOMPARE(tray.names(), QStringList({"a.jpg", "c.jpg"}));
        tray.shelf.clear();
        QVERIFY(tray.shelf.items().isEmpty());
        QCOMPARE(tray.motions, QStringList({"soft", "soft"}));
        for (const QUrl& url : {a, b, c})
            QVERIFY(QFile::exists(url.toLocalFile()));
        // What was removed or cleared may come again.
        tray.shelf.add({a, b});
        tray.shelf.remove(a);
        tray.shelf.add({c, a});
        // a was taken out, so it joins again as a new file behind c instead of getting its old
        // first place back.
        QCOMPARE(tray.names(), QStringList({"b.jpg", "c.jpg", "a.jpg"}));
    }

    // A name that is no UTF-8 keeps its own bytes: it is not the file named with U+FFFD beside it.
    void nameThatIsNoUtf8()
    {
        Tray tray;
        const QByteArray folder = QFile::encodeName(tray.folder.path());
        // Goes through POSIX calls with raw bytes, because a QString cannot carry the lone byte
        // FF: decoding would turn it into U+FFFD, the very name it must be told from.
        const auto make = [&](const QByteArray& name, int bytes) {
            const QByteArray path = folder + '/' + name;
            const int handle = ::open(path.constData(), O_WRONLY | O_CREAT, 0600);
            QVERIFY(handle >= 0);
            QCOMPARE(::write(handle, QByteArray(bytes, 'x').constData(), size_t(bytes)), ssize_t(bytes));
            ::close(handle);
        };
        // The different sizes, 5 and 3, let `bytes` show below which of the two files each URL
        // really reaches.
        make("bad\xff.png", 5);
        make("bad\xef\xbf\xbd.png", 3);
        // Built from percent-encoded text so that FF survives; the "sub/.." part checks that
        // cleaning the path keeps the byte too.
        const QUrl odd = QUrl::fromEncoded("file://" + folder.toPercentEncoding("/") + "/sub/../bad%FF.png");
        const QUrl replaced = QUrl::fromLocalFile(tray.folder.filePath("bad\ufffd.png"));

        const QList<QUrl> kept = Shelf::unique({odd, replaced, odd});
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept[0].toEncoded(), QByteArray("file://" + folder.toPercentEncoding("/") + "/bad%FF.png"));
        QCOMPARE(kept[1], replaced);
        QCOMPARE(Shelf::bytes(kept[0]), 5);
        QCOMPARE(Shelf::bytes(kept[1]), 3);
        // The U+FFFD name goes in first: if held paths were compared after decoding, the odd one
        // would now be refused as a duplicate.
        tray.shelf.add({replaced});
        tray.shelf.add({odd});
        QCOMPARE(tray.shelf.items().size(), 2);
    }

    // The tray shows a name on one line, whatever bytes it holds, and names that differ apart.
    void shownNames_data()
    {
        QTest::addColumn<QByteArray>("encoded"); // the URL's path
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QByteArray("/f/Photo.png") << "Photo.png";
        QTest::newRow("line feed") << QByteArray("/f/two%0Alines.txt") << "two\\nlines.txt";
        QTest::newRow("tab, escape and delete") << QByteArray("/f/a%09b%1Bc%7F.txt") << "a\\tb\\x1Bc\\x7F.txt";
        // Controls with a short C escape use it; the others, as in the next row, get two
        // upper-case hex digits.
        QTest::newRow("bell to carriage return") << QByteArray("/f/%07%08%0B%0C%0D") << "\\a\\b\\v\\f\\r";
        QTest::newRow("first and last controls") << QByteArray("/f/%01%06%0E%1F") << "\\x01\\x06\\x0E\\x1F";
        // These are ordinary printable characters and pass unchanged. A real line feed is shown as
        // \n, so the two cannot look alike.
        QTest::newRow("the pictures of controls") << QByteArray("/f/%E2%90%8A%E2%90%89.txt") << "\u240A\u2409.txt";
        QTest::newRow("a real backslash n") << QByteArray("/f/a%5Cn") << "a\\\\n";
        QTest::newRow("no UTF-8") << QByteArray("/f/bad%FF.png") << "bad\\xFF.png";
        QTest::newRow("a real U+FFFD") << QByteArray("/f/bad%EF%BF%BD.png") << "bad\ufffd.png";
        QTest::newRow("a real backslash") << QByteArray("/f/bad%5CxFF.png") << "bad\\\\xFF.png";
        // The name's own backslash is doubled and the stray byte becomes \xFF, giving three
        // backslashes in a row. Without the doubling, a name holding the plain text \xFF would
        // look the same as one holding the byte.
        QTest::newRow("backslash before a stray byte") << QByteArray("/f/a%5C%FF") << "a\\\\\\xFF";
        QTest::newRow("Latin-1") << QByteArray("/f/caf%E9.txt") << "caf\\xE9.txt";
        // E2 82 starts a three-byte character whose last byte is missing; each byte is escaped by
        // itself.
        QTest::newRow("cut sequence") << QByteArray("/f/a%E2%82.txt") << "a\\xE2\\x82.txt";
        // An escape has exactly two digits, so the "a" after \x80 is the name's own letter.
        QTest::newRow("lone continuation") << QByteArray("/f/%80a") << "\\x80a";
        // C0 AF would spell "/" in more bytes than it needs, which strict UTF-8 forbids, so it is
        // shown as bytes and not as a slash.
        QTest::newRow("overlong slash") << QByteArray("/f/%C0%AF") << "\\xC0\\xAF";
        QTest::newRow("surrogate") << QByteArray("/f/%ED%A0%80") << "\\xED\\xA0\\x80";
        // These bytes would give U+110000, one past the last code point; the next row is that last
        // one and is shown as it is.
        QTest::newRow("past U+10FFFF") << QByteArray("/f/%F4%90%80%80") << "\\xF4\\x90\\x80\\x80";
        QTest::newRow("last code point") << QByteArray("/f/%F4%8F%BF%BF") << "\U0010FFFF";
        QTest::newRow("emoji") << QByteArray("/f/%F0%9F%98%80.png") << "\U0001F600.png";
        QTest::newRow("stray byte before a control") << QByteArray("/f/%FE%0A") << "\\xFE\\n";
        QTest::newRow("percent, hash and question mark") << QByteArray("/f/100%25%20%23%3F.png") << "100% #?.png";
        QTest::newRow("Cyrillic") << QByteArray("/f/%D0%B6.png") << "\u0436.png";
    }
    void shownNames()
    {
        QFETCH(QByteArray, encoded);
        QFETCH(QString, shown);
        QCOMPARE(shownFileName(QUrl::fromEncoded("file://" + encoded)), shown);
    }

    void bytes()
    {
        Tray tray;
        QCOMPARE(Shelf::bytes(tray.file("five.bin", 5)), 5);
        // A missing file and a folder both give 0, so the size alone does not tell them apart.
        QCOMPARE(Shelf::bytes(QUrl::fromLocalFile(tray.folder.filePath("missing"))), 0);
        QVERIFY(QDir().mkpath(tray.folder.filePath("folder")));
        QCOMPARE(Shelf::bytes(QUrl::fromLocalFile(tray.folder.filePath("folder"))), 0);
    }

    void formats_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("ids");
        const QStringList movie{"Compress", "MP4", "720p", "GIF", "M4A"};
        const QStringList image{"Compress", "PNG", "JPEG", "HEIC", "PDF", "Cutout"};
        QTest::newRow("mov") << "Clip.mov" << "en" << movie;
        QTest::newRow("capital MOV") << "Clip.MOV" << "en" << movie;
        QTest::newRow("mkv") << "Clip.mkv" << "en" << movie;
        QTest::newRow("mp3") << "Song.mp3" << "en" << QStringList{"M4A"};
        QTest::newRow("flac") << "Song.flac" << "en" << QStringList{"M4A"};
        // A GIF gets the image list even when it moves, not the movie list.
        QTest::newRow("animated gif") << "Loop.gif" << "en" << image;
        QTest::newRow("heic") << "Photo.heic" << "en" << image;
        QTest::newRow("russian") << "Photo.jpg" << "ru"
                                 << QStringList{"Сжать", "PNG", "JPEG", "HEIC", "PDF", "Без фона"};
        QTest::newRow("russian movie") << "Clip.mp4" << "ru" << QStringList{"Сжать", "MP4", "720p", "GIF", "M4A"};
        QTest::newRow("pdf") << "Scan.pdf" << "en" << QStringList();
        QTest::newRow("text") << "notes.txt" << "en" << QStringList();
        QTest::newRow("no extension") << "README" << "en" << QStringList();
        // The extension alone would offer the movie list; a folder must get nothing.
        QTest::newRow("folder named like a movie") << "Holiday.mov" << "en" << QStringList();
    }
    void formats()
    {
        QFETCH(QString, name);
        QFETCH(QString, language);
        QFETCH(QStringList, ids);
        Tray tray;
        QUrl url = tray.file("placeholder");
        if (name == "Holiday.mov") {
            QVERIFY(QDir().mkpath(tray.folder.filePath(name)));
            url = QUrl::fromLocalFile(tray.folder.filePath(name));
        } else {
            url = tray.file(name);
        }
        // Must come before `formats`, whose ids are already in the language set when it is called.
        setAppLanguage(language);
        QStringList got;
        QList<bool> shrinks;
        for (const Shelf::Format& format : Shelf::formats(url)) {
            got.append(format.id);
            shrinks.append(format.shrinks);
            QVERIFY(format.work);
        }
        QCOMPARE(got, ids);
        // Only the first entry of a longer list shrinks the file. For "Song.mp3" the list is just
        // M4A, so its size is 1 and even entry 0 must not be marked.
        for (int i = 0; i < shrinks.size(); ++i)
            QCOMPARE(shrinks[i], i == 0 && ids.size() > 1);
    }

    // One conversion at a time: a second is dropped and its completion never runs; `running`
    // is none before the first's completion, so that completion may start the next.
    void oneConversionAtATime()
    {
        // Declared before the tray and so destroyed after it: virtual time is in force for the
        // shelf's whole life.
        VirtualTime time;
        Tray tray;
        const QUrl source = tray.file("Clip.mov");
        const QUrl made = tray.file("Clip.mp4");
        // Holds the work in its loop until the checks on the running state are done; it is atomic
        // because the work reads it from another thread.
        std::atomic<bool> release{false};
        QStringList calls;
        // Starts with a value that cannot come from the shelf, so finding none later proves that
        // the completion ran and stored it.
        std::optional<QString> runningAtCompletion = QString("unset");
        tray.shelf.convert(source, format("MP4", [&](const QUrl&) {
            while (!release)
                QThread::yieldCurrentThread();
            return Converted::done(made);
        }), [&](std::optional<QUrl> result) {
            runningAtCompletion = tray.shelf.running();
            calls.append(result ? QFileInfo(result->toLocalFile()).fileName() : "none");
            tray.shelf.convert(source, format("GIF", [](const QUrl&) { return Converted::failed(ConvertError::read); }),
                [&](std::optional<QUrl> second) { calls.append(second ? "second made" : "second none"); });
        });
        // `running` is set by the time `convert` returns, without a turn of the event loop.
        QCOMPARE(tray.shelf.running(), std::optional<QString>("MP4"));
        // The first work is still held, so this call is refused; had it been queued instead,
        // "dropped" would turn up in `calls`.
        tray.shelf.convert(source, format("GIF", [](const QUrl&) { return Converted::done(QUrl::fromLocalFile("/x")); }),
            [&](std::optional<QUrl>) { calls.append("dropped"); });
        release = true;
        QTRY_COMPARE(calls, QStringList({"Clip.mp4", "second none"}));
        QCOMPARE(runningAtCompletion, std::nullopt);
        QCOMPARE(tray.shelf.running(), std::nullopt);
        // The new file joined the tray before its completion; the failed one added nothing.
        QCOMPARE(tray.names(), QStringList({"Clip.mp4"}));
    }

    void runningKeepsItsLanguage()
    {
        VirtualTime time;
        Tray tray;
        setAppLanguage("ru");
        std::atomic<bool> release{false};
        bool ended = false;
        const Shelf::Format compress = Shelf::formats(tray.file("a.png")).first();
        tray.shelf.convert(tray.file("a.png"), format(compress.id, [&](const QUrl&) {
            while (!release)
                QThread::yieldCurrentThread();
            return Converted::failed(ConvertError::write);
        }), [&](std::optional<QUrl>) { ended = true; });
        // Switched while the work is held: `running` keeps the id the conversion started with and
        // is not translated again.
        setAppLanguage("en");
        QCOMPARE(tray.shelf.running(), std::optional<QString>("Сжать"));
        release = true;
        QTRY_VERIFY(ended);
    }

    // A conversion whose tools show no sign of life for 60 s is ended and fails; one that keeps
    // showing progress is left alone.
    void watchdogEndsAStalledTool()
    {
        VirtualTime time;
        Tray tray;
        // The outer optional says whether the completion ran, the inner one whether it got a file.
        // A single optional could not tell a failure from a conversion still under way.
        std::optional<std::optional<QUrl>> result;
        std::atomic<ToolWatch*> watch{nullptr};
        std::atomic<int> asked{0};
        std::atomic<int> shown{0};
        tray.shelf.convert(tray.file("Clip.mov"), format("MP4", [&](const QUrl&) {
            // Asked for inside the work, since the watch belongs to the running conversion; the
            // pointer then goes to the test through the atomic.
            watch = ToolWatch::current();
            // Shows progress whenever the test asks, until the watch ends it.
            while (!watch.load()->stopped()) {
                if (shown < asked) {
                    // Noted before the count goes up: the test moves time on as soon as it sees
                    // the count, and by then the progress must be in.
                    watch.load()->noteProgress();
                    ++shown;
                }
                QThread::yieldCurrentThread();
            }
            return Converted::failed(ConvertError::write);
        }), [&](std::optional<QUrl> made) { result = made; });
        QTRY_VERIFY(watch.load());
        // Each silence stays under 60 s, but the rounds add up to 153 s, so a limit on the total
        // time would end the work here.
        for (int round = 1; round <= 3; ++round) {
            time.advance(50);
            asked = round;
            QTRY_COMPARE(shown.load(), round);
            time.advance(1);
        }
        QVERIFY(!watch.load()->stopped());
        // The last progress came at 152 s and the rounds ended at 153. This brings 212, still
        // within the limit; one second more, at 213, must stop the watch.
        time.advance(59);
        QVERIFY(!watch.load()->stopped());
        QCOMPARE(tray.shelf.running(), std::optional<QString>("MP4"));
        time.advance(1);
        QVERIFY(watch.load()->stopped());
        // The watch stops within `advance`, but the work still has to leave its loop and its
        // result has to come back, so this part is waited for.
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, std::nullopt);
        QCOMPARE(tray.shelf.running(), std::nullopt);
        QVERIFY(tray.shelf.items().isEmpty());
    }

    // The watch reaches the tool itself: a stopped watch kills a child that would run for minutes.
    void stoppedWatchKillsTheTool()
    {
        VirtualTime time;
        Tray tray;
        std::optional<std::optional<QUrl>> result;
        std::atomic<bool> toolStarted{false};
        tray.shelf.convert(tray.file("Clip.mov"), format("MP4", [&](const QUrl&) {
            toolStarted = true;
            // Blocks until the child ends. A normal end after 600 real seconds would give a file,
            // so a quick result of none means the child was ended early.
            return ToolChild::run("sleep", {"600"}).ok ? Converted::done(QUrl::fromLocalFile("/made")) : Converted::failed(ConvertError::write);
        }), [&](std::optional<QUrl> made) { result = made; });
        QTRY_VERIFY(toolStarted);
        // Follows the shelf's own constant, with one second to spare, so the test still holds if
        // the limit is changed.
        time.advance(Shelf::stallSeconds + 1);
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, std::nullopt);
    }

    // At quit the running tool is ended: the conversion fails and `running` returns to none.
    void stopEndsTheRunningTool()
    {
        VirtualTime time;
        Tray tray;
        std::optional<std::optional<QUrl>> result;
        std::atomic<bool> toolStarted{false};
        tray.shelf.convert(tray.file("Clip.mov"), format("GIF", [&](const QUrl&) {
            toolStarted = true;
            return ToolChild::run("sleep", {"600"}).ok ? Converted::done(QUrl::fromLocalFile("/made")) : Converted::failed(ConvertError::write);
        }), [&](std::optional<QUrl> made) { result = made; });
        QTRY_VERIFY(toolStarted);
        // A real clock, as virtual time does not move here: the stall limit cannot be what ends
        // the child, and `stop` must return long before the 600 s are over.
        QElapsedTimer clock;
        clock.start();
        tray.shelf.stop();
        QVERIFY(clock.elapsed() < 5000);
        QTRY_VERIFY(result.has_value());
        QCOMPARE(tray.shelf.running(), std::nullopt);
    }
};

// Supplies the application object whose event loop the waits rely on. The include below must
// follow the class, because it holds the generated code for a Q_OBJECT declared in a source file.
QTEST_MAIN(TestShelf)
#include "tst_shelf.moc"
