#include "Platform/Linux/X11Pasteboard.h"
#include "Platform/Linux/X11SelectionReader.h"
#include "Services/Clipboard.h"
#include "fakes/Png.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualTime.h"
#include "helpers/ClipboardPeers.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// What xclip reads from the clipboard; the program's event loop serves it meanwhile.
QByteArray xclipOut(const QString& type = "UTF8_STRING")
{
    QProcess process;
    process.start("xclip", {"-selection", "clipboard", "-t", type, "-o"});
    QByteArray out;
    QDeadlineTimer deadline(10000);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QTest::qWait(20);
        out += process.readAllStandardOutput();
    }
    return out + process.readAllStandardOutput();
}

// The text clipOwner serves: the alphabet over and over.
QString alphabet(qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        text[i] = QChar(char16_t(u'a' + i % 26));
    return text;
}

// A history that records what other programs copy on the display. Its half-second poll runs on
// virtual time, which a timer moves on by a beat every 10 ms, so that no copy waits out the beat.
struct History {
    History()
    {
        QObject::connect(&beat, &QTimer::timeout, [this] { time.advance(Clipboard::pollSeconds); });
        beat.start(10);
        clipboard.start();
    }
    ~History() { QTRY_VERIFY_WITH_TIMEOUT(!clipboard.reading(), 20000); }
    VirtualTime time;
    QTimer beat;
    TempConfig settings;
    Clipboard clipboard{settings.config};
};

} // namespace

Q_DECLARE_METATYPE(Clipboard::Kind)

// The real clipboard of the X display: copies by other programs are recorded with their kind
// and program, in pieces when large and up to the cap; owners that answer late, never or only
// partly neither hold up the main thread nor get asked twice; the secret mark is seen before
// anything else is fetched; the program's own writes are served, large ones too, but not counted.
class TestX11Pasteboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (const QString missing = clipboardPeersMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
    }
    void cleanup() { clips_.end(); }

    void recordsOrdinaryCopies_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("type");
        QTest::addColumn<Clipboard::Kind>("kind");
        QTest::addColumn<QString>("preview");
        QTest::newRow("text") << QByteArray("copied with xclip") << "UTF8_STRING" << Clipboard::Kind::text
                              << "copied with xclip";
        QTest::newRow("link") << QByteArray("https://example.com/a") << "UTF8_STRING" << Clipboard::Kind::link
                              << "https://example.com/a";
        QTest::newRow("colour") << QByteArray(" #ff8800\n") << "UTF8_STRING" << Clipboard::Kind::color << "#ff8800";
        QTest::newRow("files") << QByteArray("file:///tmp/one.txt\r\nfile:///tmp/two%20words.pdf\r\n") << "text/uri-list"
                               << Clipboard::Kind::file << "one.txt\ntwo words.pdf";
        QTest::newRow("picture") << png(30, 20) << "image/png" << Clipboard::Kind::image << "";
    }
    void recordsOrdinaryCopies()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, type);
        QFETCH(Clipboard::Kind, kind);
        QFETCH(QString, preview);
        History history;
        QVERIFY(clips_.copy(data, type));
        QTRY_COMPARE_WITH_TIMEOUT(history.clipboard.items().size(), 1, 5000);
        const Clipboard::Item& item = history.clipboard.items().first();
        QCOMPARE(item.kind(), kind);
        QCOMPARE(item.preview(), preview);
        // xclip has no desktop entry: its command name stands for it.
        QCOMPARE(item.app, "xclip");
        if (kind == Clipboard::Kind::image) {
            QCOMPARE(item.image->encoded, data);
            QCOMPARE(item.image->size, QSize(30, 20));
        }
    }

    // Large texts come in pieces: whole up to the cap, not at all beyond it.
    void largeCopies_data()
    {
        QTest::addColumn<QStringList>("owner");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("many small pieces") << QStringList{"incr", "3000000", "65536"} << qsizetype(3000000) << true;
        QTest::newRow("xclip's pieces") << QStringList{} << qsizetype(6000000) << true;
        QTest::newRow("a size told over the cap") << QStringList{"incr", "40000000", "4000000"} << qsizetype(0) << false;
        QTest::newRow("pieces over the cap") << QStringList{"incr", QString::number(Clipboard::maxCopyBytes + 1), "4000000", "untold"}
                                             << qsizetype(0) << false;
    }
    void largeCopies()
    {
        QFETCH(QStringList, owner);
        QFETCH(qsizetype, size);
        QFETCH(bool, recorded);
        History history;
        std::unique_ptr<ClipOwner> helper;
        if (owner.isEmpty()) {
            QVERIFY(clips_.copy(alphabet(size).toLatin1()));
        } else {
            helper = std::make_unique<ClipOwner>(owner);
            QVERIFY(helper->process);
            QTRY_VERIFY_WITH_TIMEOUT(!helper->asks().isEmpty(), 5000);
        }
        if (recorded)
            QTRY_COMPARE_WITH_TIMEOUT(history.clipboard.items().size(), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!history.clipboard.reading(), 20000);
        if (!recorded) {
            QVERIFY(history.clipboard.items().isEmpty());
            // The next copy is read as ever.
            QVERIFY(clips_.copy("after"));
            QTRY_COMPARE_WITH_TIMEOUT(history.clipboard.items().size(), 1, 5000);
            return;
        }
        QCOMPARE(history.clipboard.items().size(), 1);
        QCOMPARE(*history.clipboard.items().first().text, alphabet(size));
    }

    // An owner that answers too late, never, or stops half-way is given up on and never asked
    // again for the same change; the main thread runs on meanwhile; nothing is recorded. One
    // that marks its copy secret is asked for nothing but its formats.
    void ownersThatDoNotServe_data()
    {
        QTest::addColumn<QStringList>("owner");
        QTest::addColumn<QStringList>("asks");
        QTest::addColumn<QString>("recorded");
        QTest::newRow("silent, ten times over") << QStringList{"silent", "10"} << QStringList{"TARGETS"} << "";
        QTest::newRow("too slow") << QStringList{"slow", "3", "late"} << QStringList{"TARGETS"} << "";
        QTest::newRow("slow within the limit") << QStringList{"slow", "0.3", "in time"}
                                               << QStringList{"TARGETS", "UTF8_STRING"} << "in time";
        QTest::newRow("stops half-way") << QStringList{"stall", "1000000", "65536"}
                                        << QStringList{"TARGETS", "UTF8_STRING"} << "";
        QTest::newRow("secret") << QStringList{"secret", "hunter2"} << QStringList{"TARGETS"} << "";
    }
    void ownersThatDoNotServe()
    {
        QFETCH(QStringList, owner);
        QFETCH(QStringList, asks);
        QFETCH(QString, recorded);
        History history;
        LongestTurn turns;
        ClipOwner helper(owner);
        QVERIFY(helper.process);
        QTRY_VERIFY_WITH_TIMEOUT(!helper.asks().isEmpty(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!history.clipboard.reading(), 10000);
        // Given up on, nobody asks again, beat after beat: no poll starts another reading.
        int beats = 0;
        bool readAgain = false;
        QObject watch;
        QObject::connect(&history.beat, &QTimer::timeout, &watch, [&] {
            ++beats;
            readAgain = readAgain || history.clipboard.reading();
        });
        QTRY_VERIFY(beats >= 20);
        QVERIFY(!readAgain);
        QStringList seen = helper.asks();
        seen.removeDuplicates();
        QCOMPARE(seen, asks);
        QVERIFY2(turns.longest < 1000, qPrintable(QString("the main thread stood still %1 ms").arg(turns.longest)));
        if (recorded.isEmpty())
            QVERIFY(history.clipboard.items().isEmpty());
        else
            QCOMPARE(*history.clipboard.items().value(0).text, recorded);
    }

    void ownWritesAreServedNotCounted()
    {
        X11Pasteboard& board = static_cast<X11Pasteboard&>(Pasteboard::shared());
        const quint64 before = board.changeCount();
        QVERIFY(clips_.copy("someone else's"));
        QTRY_COMPARE(board.changeCount(), before + 1);
        const quint64 count = board.changeCount();
        board.writeText("written back");
        QCOMPARE(xclipOut(), QByteArray("written back"));
        board.writeFiles({QUrl::fromLocalFile("/tmp/back.txt")});
        QCOMPARE(xclipOut("x-special/gnome-copied-files"), QByteArray("copy\nfile:///tmp/back.txt"));
        const QByteArray picture = png(7, 5);
        board.writeImage(picture, "image/png");
        QCOMPARE(xclipOut("image/png"), picture);
        // A large text is served in pieces.
        const QString large = alphabet(10'000'000);
        board.writeText(large);
        QCOMPARE(xclipOut(), large.toLatin1());
        // The display tells of changes in order: once another program's copy after them is
        // counted, so would the writes have been.
        QVERIFY(clips_.copy("someone else's again"));
        QTRY_COMPARE(board.changeCount(), count + 1);
    }

    // The history on the real clipboard: an item copied back is on the clipboard and is not
    // recorded again.
    void copyBackOnTheRealClipboard()
    {
        History history;
        QVERIFY(clips_.copy("plain words"));
        QTRY_COMPARE_WITH_TIMEOUT(history.clipboard.items().size(), 1, 5000);
        QVERIFY(clips_.copy("second"));
        QTRY_COMPARE_WITH_TIMEOUT(history.clipboard.items().size(), 2, 5000);
        history.clipboard.copy(history.clipboard.items()[1]);
        QCOMPARE(xclipOut(), QByteArray("plain words"));
        // Changes are told in order: once a later copy is recorded, the copy back would have been.
        QVERIFY(clips_.copy("third"));
        QTRY_COMPARE_WITH_TIMEOUT(history.clipboard.items().size(), 3, 5000);
        QCOMPARE(*history.clipboard.items().value(0).text, "third");
        QCOMPARE(*history.clipboard.items().value(1).text, "plain words");
        QCOMPARE(*history.clipboard.items().value(2).text, "second");
    }

private:
    XClip clips_;
};

QTEST_MAIN(TestX11Pasteboard)
#include "tst_x11Pasteboard.moc"
