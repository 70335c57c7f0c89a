/*
 * Tests how JSON messages from a media adapter become the track, cover and colours that Media
 * holds. Messages enter through `apply` as objects or through `take` as raw bytes and are merged
 * into one payload, from which the track is made; a cover is decoded away from the main thread and
 * then supplies artwork, palette and tint. Delays before a clear or after a pause run on virtual
 * time, while decoding takes real time and is awaited by polling. Other slots check position
 * arithmetic, picture decoding and palette extraction alone, on images built in memory.
 */
#include "Services/Activity.h"
#include "Services/CoverPalette.h"
#include "Services/CoverImage.h"
#include "Services/Media.h"
#include "fakes/VirtualTime.h"
#include "fakes/Tracks.h"

#include <QBuffer>
#include <QImageWriter>
#include <QJsonDocument>
#include <QtEndian>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Text that does not parse gives an empty object instead of an error. A typing mistake in a test's
// JSON therefore acts like an empty payload, which clears the track.
QJsonObject object(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }

// Without `diff` the message is a replacement: keys it leaves out are gone from the merged
// payload. With `diff` it changes only the keys it names.
QJsonObject data(const QByteArray& payload, bool diff = false)
{
    return QJsonObject{{"type", "data"}, {"diff", diff}, {"payload", object(payload)}};
}

// The shown track in one line: "title|artist|album|bundle|playing|duration|elapsed|rate".
QString shown(const Media& media)
{
    // "none" covers a track that was never set as well as one that was cleared. Numbers are
    // written without trailing zeros, so 200 seconds reads "200" and 1.5 reads "1.5".
    if (!media.track())
        return "none";
    const Media::Track& t = *media.track();
    return QStringList{t.title, t.artist, t.album, t.bundleID, t.playing ? "1" : "0", QString::number(t.duration),
                       QString::number(t.elapsed), QString::number(t.rate)}
        .join('|');
}

// A cover travels as base64 text of an encoded picture. PNG loses nothing, so a test can compare
// the decoded pixels with the exact colour.
QString coverText(const QColor& colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(buffer.data().toBase64());
}

QByteArray encoded(const QImage& image, const char* format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

// A progressive JPEG of `side` × `side` red pixels.
QByteArray progressive(int side)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // QImage::save has no switch for progressive scans, so this goes through a QImageWriter. The
    // option has to be set before `write`.
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::red);
    writer.write(image);
    return buffer.data();
}

// A whole, valid PNG of `side` × `side` black pixels at one bit a pixel: a few kilobytes that
// decode to as many pixels as they say.
QByteArray hugePng(quint32 side)
{
    // PNG stores its numbers with the highest byte first, whatever the machine's own order.
    const auto bigEndian = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToBigEndian(value, bytes.data());
        return bytes;
    };
    // A chunk is length, type, body and checksum. The length counts the body alone, while the
    // CRC-32 covers type and body, which is why the two are joined first.
    const auto chunk = [&](const QByteArray& type, const QByteArray& body) -> QByteArray {
        const QByteArray named = type + body;
        quint32 crc = 0xffffffffu;
        for (const char byte : named) {
            crc ^= quint8(byte);
            // One step for each bit: `0u - (crc & 1u)` is all ones when the lowest bit is set and
            // zero otherwise, so the constant is mixed in only when a one is shifted out.
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        return bigEndian(quint32(body.size())) + named + bigEndian(crc ^ 0xffffffffu);
    };
    // One-bit grey, no interlace; each row is a filter byte and side / 8 zero bytes, and qCompress
    // gives a zlib stream after its 4-byte length.
    const QByteArray header = bigEndian(side) + bigEndian(side) + QByteArray("\x01\x00\x00\x00\x00", 5);
    // At side 5600 a row is 1 + 700 bytes, so the rows come to 3,925,600 bytes. Being all zero,
    // they compress to very little, which makes a small file that claims over 31 million pixels.
    const QByteArray rows(qsizetype(side) * (1 + (side + 7) / 8), '\0');
    return QByteArray("\x89PNG\r\n\x1a\n") + chunk("IHDR", header) + chunk("IDAT", qCompress(rows, 9).mid(4))
        + chunk("IEND", QByteArray());
}

QImage filled(int width, int height, const QColor& colour)
{
    // The format keeps an alpha channel, which the transparent cover in the palette rows needs.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestMedia : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Test mode sends the standard paths to folders for tests, so nothing here reads or writes the
    // user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The demo's cover falls to the right (−50° with y up): warm yellow at the top-left corner,
    // plum at the bottom-right.
    void sampleCoverRunsDownRight()
    {
        const QImage cover = Media::sampleCover();
        QCOMPARE(cover.size(), QSize(400, 400));
        // Three steps of 255 on each channel leave room for rounding along the gradient. The first
        // corner, for example, is expected near 255, 212, 107.
        auto near = [](QColor actual, QColor expected) {
            return std::abs(actual.red() - expected.red()) <= 3 && std::abs(actual.green() - expected.green()) <= 3
                && std::abs(actual.blue() - expected.blue()) <= 3;
        };
        QVERIFY(near(cover.pixelColor(0, 0), QColor::fromRgbF(1.0, 0.83, 0.42)));
        QVERIFY(near(cover.pixelColor(399, 399), QColor::fromRgbF(0.48, 0.12, 0.42)));
    }

    // Stream messages in order, and the track shown once every pending clear has run.
    void applyMessages_data()
    {
        QTest::addColumn<QList<QJsonObject>>("messages");
        QTest::addColumn<QString>("expected");
        // Times arrive in microseconds and are shown in seconds: 200000000 becomes 200 and 1500000
        // becomes 1.5.
        const QByteArray full = R"({"title":"A","artist":"B","album":"C","bundleIdentifier":"audacious","playing":true,)"
                                R"("durationMicros":200000000,"elapsedTimeMicros":1500000,"playbackRate":2})";
        QTest::newRow("replacement") << QList{data(full)} << "A|B|C|audacious|1|200|1.5|2";
        // The parent's identifier wins when it is a string; otherwise, as in the next row, the
        // track's own identifier is used.
        QTest::newRow("parent identifier first")
            << QList{data(R"({"title":"A","parentApplicationBundleIdentifier":"p","bundleIdentifier":"b"})")}
            << "A|||p|0|0|0|1";
        QTest::newRow("parent identifier not a string")
            << QList{data(R"({"title":"A","parentApplicationBundleIdentifier":5,"bundleIdentifier":"b"})")}
            << "A|||b|0|0|0|1";
        QTest::newRow("difference merges") << QList{data(full), data(R"({"artist":"Z"})", true)}
                                           << "A|Z|C|audacious|1|200|1.5|2";
        QTest::newRow("difference null removes") << QList{data(full), data(R"({"artist":null,"album":null})", true)}
                                                 << "A|||audacious|1|200|1.5|2";
        // Nothing of the first message survives a replacement. Missing numbers become 0, a missing
        // rate becomes 1, and a null artist is the same as none.
        QTest::newRow("replacement replaces whole") << QList{data(full), data(R"({"title":"N","artist":null})")}
                                                    << "N||||0|0|0|1";
        // A difference that brings nothing changes nothing, whereas a replacement that brings
        // nothing clears the track, as the next row shows.
        QTest::newRow("difference without payload") << QList{data(full), QJsonObject{{"type", "data"}, {"diff", true}}}
                                                    << "A|B|C|audacious|1|200|1.5|2";
        QTest::newRow("replacement without payload clears") << QList{data(full), QJsonObject{{"type", "data"}}}
                                                             << "none";
        QTest::newRow("empty payload clears") << QList{data(full), data("{}")} << "none";
        // Clearing empties the merged payload: the next difference brings only its own keys.
        QTest::newRow("empty title clears, then a fresh start")
            << QList{data(full), data(R"({"title":""})", true), data(R"({"title":"N"})", true)} << "N||||0|0|0|1";
        // Each bad value falls back by itself to the default of its field, and the track with its
        // valid title is still shown.
        QTest::newRow("values of the wrong kind")
            << QList{data(R"({"title":"A","playing":"yes","durationMicros":"9","elapsedTimeMicros":null,)"
                          R"("playbackRate":"x","artist":7})")}
            << "A||||0|0|0|1";
        // The text "true" is not the boolean, so the message counts as a replacement. Had it
        // merged, B, C and the other old values would still be there.
        QTest::newRow("diff must be a boolean") << QList{data(full), QJsonObject{{"type", "data"}, {"diff", "true"},
                                                                                 {"payload", object(R"({"title":"N"})")}}}
                                                << "N||||0|0|0|1";
        QTest::newRow("other message type") << QList{QJsonObject{{"type", "meta"}, {"payload", object(full)}}}
                                            << "none";
        // A title is what makes a track: without a usable one the other values are not shown.
        QTest::newRow("title not a string") << QList{data(R"({"title":5,"playing":true})")} << "none";
        // The adapter turns to a video only when no player the island shows holds a track: the
        // music shown has ended, and the video's later changes never show either.
        const QJsonObject video = data(R"({"title":"Film","bundleIdentifier":"io.mpv","playing":true})");
        QTest::newRow("music ends beside a video") << QList{data(full), video} << "none";
        // This difference names no bundle, so the video's payload has to stay merged although it
        // is not shown. If it were emptied as after a clear, "Film 2" would arrive without a
        // bundle and appear as a track.
        QTest::newRow("a video's next title") << QList{data(full), video, data(R"({"title":"Film 2"})", true)}
                                              << "none";
        // The music returns before the pending clear has run and must call it off; otherwise the
        // track would vanish when the clock moves on.
        QTest::newRow("music back beside a video") << QList{data(full), video, data(full)}
                                                   << "A|B|C|audacious|1|200|1.5|2";
        QTest::newRow("quick look") << QList{data(R"({"title":"Clip","bundleIdentifier":"com.apple.QuickLook.x"})")}
                                    << "none";
        QTest::newRow("file manager") << QList{data(R"({"title":"Clip","bundleIdentifier":"com.apple.finder"})")}
                                      << "none";
    }
    void applyMessages()
    {
        QFETCH(QList<QJsonObject>, messages);
        QFETCH(QString, expected);
        VirtualTime time;
        Media media;
        for (const QJsonObject& message : messages)
            media.apply(message);
        // A clear waits 1.2 s, so 1.3 s is past any clear that the last message started.
        time.advance(1.3);
        QCOMPARE(shown(media), expected);
    }

    void timestampFromTheMessage()
    {
        VirtualTime time;
        Media media;
        media.apply(data(R"({"title":"A"})"));
        // A message without a timestamp is dated at its arrival, read from the virtual clock, so
        // the equality is exact.
        QCOMPARE(media.track()->timestamp, time.current());
        media.apply(data(R"({"title":"A","timestampEpochMicros":1700000000123456})"));
        // Microseconds are cut to whole milliseconds: 1700000000123456 gives 1700000000123.
        QCOMPARE(media.track()->timestamp.toMSecsSinceEpoch(), 1700000000123LL);
        // A timestamp of the wrong kind is not treated like a missing one: it gives the epoch, not
        // the present time.
        media.apply(data(R"({"title":"A","timestampEpochMicros":"soon"})"));
        QCOMPARE(media.track()->timestamp.toMSecsSinceEpoch(), 0LL);
    }

    // A pause keeps the island's music for 2.2 s; playing again within that time keeps it on.
    void activeFollowsPlaying()
    {
        VirtualTime time;
        Media media;
        media.apply(data(R"({"title":"A","playing":true})"));
        QVERIFY(media.active());
        media.apply(data(R"({"playing":false})", true));
        time.advance(1.0);
        // A second pause report does not move the switch later.
        media.apply(data(R"({"playing":false})", true));
        // The first pause was 2.1 s ago and the second report 1.1 s ago. At 2.2 s after the first
        // the switch falls; counted from the second report it would fall only at 3.2 s.
        time.advance(1.1);
        QVERIFY(media.active());
        time.advance(0.1);
        QVERIFY(!media.active());

        media.apply(data(R"({"playing":true})", true));
        media.apply(data(R"({"playing":false})", true));
        time.advance(2.0);
        // Playing again after 2.0 s has to cancel the pending switch. If it were left to run,
        // `active` would drop 0.2 s later, although the track plays.
        media.apply(data(R"({"playing":true})", true));
        time.advance(5);
        QVERIFY(media.active());
    }

    void clearWaitsForAReturningTrack()
    {
        VirtualTime time;
        Media media;
        media.apply(data(("{\"title\":\"A\",\"playing\":true,\"artworkData\":\"" + coverText(Qt::red) + "\"}").toLatin1()));
        media.apply(QJsonObject{{"type", "data"}});
        time.advance(1.0);
        // Track B arrives 1.0 s after the clear, within its 1.2 s, and replaces A without a gap.
        // The 5 s that follow show that the old clear no longer runs.
        media.apply(data(R"({"title":"B","playing":true})"));
        time.advance(5);
        QCOMPARE(media.track()->title, QString("B"));

        media.apply(QJsonObject{{"type", "data"}});
        time.advance(1.1);
        QVERIFY(media.track());
        time.advance(0.1);
        // At 1.2 s everything goes together: track, artwork, palette and active state, with the
        // tint back to white. Nothing of the old track may colour the next one.
        QVERIFY(!media.track());
        QVERIFY(media.artwork().isNull());
        QVERIFY(media.palette().isEmpty());
        QVERIFY(!media.active());
        QCOMPARE(media.tint(), QColor(Qt::white));
    }

    void coverComesAndGoes()
    {
        VirtualTime time;
        Media media;
        const QString red = coverText(Qt::red);
        const auto withCover = [&](const QString& cover) {
            return data(("{\"title\":\"A\",\"playing\":true,\"artworkData\":\"" + cover + "\"}").toLatin1());
        };
        media.apply(withCover(red));
        // Decoding has begun but its result cannot be here yet. It arrives in real time through
        // the event loop, which is why the next check polls and does not move the virtual clock.
        QVERIFY(media.decodingCover());
        QTRY_VERIFY(!media.artwork().isNull());
        QCOMPARE(media.artwork().pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(media.palette().size(), 1);
        QCOMPARE(media.tint().hue(), 0);
        // The cache key changes when an image is replaced by a newly decoded one, even one with
        // equal pixels. An unchanged key therefore shows that the same cover was kept and not
        // decoded again.
        const qint64 decoded = media.artwork().cacheKey();
        media.apply(withCover(red));
        QCOMPARE(media.artwork().cacheKey(), decoded);

        // Undecodable data keeps the cover shown.
        media.apply(withCover("@@not base64@@"));
        // Once decoding is over, a wrong result would have been applied, so the key compared next
        // is final.
        QTRY_VERIFY(!media.decodingCover());
        QCOMPARE(media.artwork().cacheKey(), decoded);

        // A dropped cover goes 1.6 s later, unless it comes back meanwhile.
        media.apply(data(R"({"title":"A","playing":true})"));
        time.advance(1.0);
        media.apply(withCover(red));
        // It is now 2.0 s since the cover was dropped, past the 1.6 s limit. It is still here
        // because its return after 1.0 s cancelled the removal.
        time.advance(1.0);
        QCOMPARE(media.artwork().cacheKey(), decoded);
        media.apply(data(R"({"title":"A","playing":true})"));
        time.advance(1.5);
        QVERIFY(!media.artwork().isNull());
        time.advance(0.1);
        QVERIFY(media.artwork().isNull());
        QVERIFY(media.palette().isEmpty());
    }

    // The first track is not announced; a new title or artist of a playing track is.
    void trackChangesAreAnnounced()
    {
        VirtualTime time;
        Media media;
        // The shared activity lives as long as the process, so a notice left by an earlier slot is
        // put away before this one looks at it.
        Activity::shared().dismissNotice();
        media.apply(data(R"({"title":"First","artist":"X","playing":true})"));
        time.advance(1);
        QVERIFY(!Activity::shared().song());
        media.apply(data(R"({"title":"Second","artist":"Y","playing":true})"));
        // The announcement may come a little after the change, so the clock moves on 0.4 s before
        // the song is looked for.
        time.advance(0.4);
        QVERIFY(Activity::shared().song());
        QCOMPARE(Activity::shared().song()->title, QString("Second"));
        QCOMPARE(Activity::shared().song()->artist, QString("Y"));
    }

    // The local flip shows at once and outweighs the players' reports for 0.9 s.
    void playPauseTrustsTheLocalFlip()
    {
        VirtualTime time;
        Media media;
        media.apply(data(R"({"title":"A","playing":false,"elapsedTimeMicros":30000000,"durationMicros":200000000})"));
        time.advance(5);
        media.togglePlayPause();
        QVERIFY(media.track()->playing);
        // The track was paused, so the 5 s that passed add nothing to its 30 s. The flip also
        // dates the position at this moment; with the old timestamp those 5 s would count as
        // played.
        QCOMPARE(media.track()->elapsed, 30.0);
        QCOMPARE(media.track()->timestamp, time.current());
        QVERIFY(media.active());
        time.advance(0.5);
        media.apply(data(R"({"title":"A","playing":false,"elapsedTimeMicros":30000000})"));
        QVERIFY(media.track()->playing);
        // 0.5 s and 0.4 s make exactly 0.9 s, the point from which reports count again. The same
        // report that was ignored before now pauses the track.
        time.advance(0.4);
        media.apply(data(R"({"title":"A","playing":false,"elapsedTimeMicros":30000000})"));
        QVERIFY(!media.track()->playing);

        // Without a track there is nothing to flip, and the call must not create one.
        Media empty;
        empty.togglePlayPause();
        QVERIFY(!empty.track());
    }

    // Output is cut at line feeds whatever the reads; an endless line is dropped, not kept.
    void streamBytesBecomeMessages()
    {
        VirtualTime time;
        Media media;
        // The piece ends inside a title and has no line feed, so it is held back until the rest of
        // its line arrives.
        media.take("{\"type\":\"data\",\"payload\":{\"title\":\"Sp");
        QVERIFY(!media.track());
        // Finishes the split line and brings two more messages, then text that is no JSON and JSON
        // that is no object. The last two are skipped without harm to the track: "One" replaces
        // "Split", and the difference adds "Two".
        media.take("lit\"}}\n" R"({"type":"data","payload":{"title":"One"}})" "\n"
                   R"({"type":"data","diff":true,"payload":{"artist":"Two"}})" "\nnot json\n[1]\n");
        QCOMPARE(shown(media), QString("One|Two|||0|0|0|1"));

        QByteArray huge(Media::lineCap, 'x');
        // The two large pieces take this line past the cap without a line feed. What follows up to
        // the next line feed still belongs to the dropped line, and reading starts afresh behind
        // it with "After".
        media.take("{\"type\":\"data\",\"payload\":{\"title\":\"");
        media.take(huge);
        media.take(huge);
        media.take("\"}}\n" R"({"type":"data","payload":{"title":"After"}})" "\n");
        QCOMPARE(media.track()->title, QString("After"));
    }

    // A line that carries a cover of megabytes is parsed on the cover queue, not on the thread
    // that reads the stream; the lines after it wait for it and apply after it, in order.
    void coverLineParsedAway()
    {
        VirtualTime time;
        Media media;
        const QByteArray cover = encoded(filled(40, 40, Qt::blue), "PNG").toBase64();
        // Spaces between JSON values mean nothing, so they bring the line to the size that is
        // parsed elsewhere while the picture itself stays small.
        const QByteArray padding(int(Media::parsedAway), ' ');
        const QByteArray first = "{\"type\":\"data\",\"payload\":{\"title\":\"One\",\"playing\":true,"
                                 "\"artworkData\":\"" + cover + "\"}" + padding + "}\n";
        media.take(first + R"({"type":"data","diff":true,"payload":{"artist":"Two"}})" "\n");
        // The second line is short but must not overtake the first. Applied early, its artist
        // would be wiped out when "One" arrives as a replacement, and the result would lack "Two".
        QVERIFY(!media.track());
        QTRY_COMPARE(shown(media), QString("One|Two|||1|0|0|1"));
        QTRY_COMPARE(media.artwork().size(), QSize(40, 40));
        // A short line parses where it is read.
        media.take(R"({"type":"data","diff":true,"payload":{"artist":"Three"}})" "\n");
        QCOMPARE(media.track()->artist, QString("Three"));
    }

    void liftCover_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("lifted");
        QTest::addColumn<QByteArray>("cover");
        // The text is 68 characters long, 60 plus 8. Its mark holds that length and the last 48
        // characters, so covers can be told apart without keeping their data. Base64 has no `#`,
        // so a mark cannot be mistaken for a cover.
        const QByteArray text = QByteArray(60, 'A') + "BCDE+/==";
        const QByteArray mark = "#68-" + text.right(48);
        QTest::newRow("a cover") << "{\"title\":\"A\",\"artworkData\":\"" + text + "\"}"
                                 << "{\"artworkData\":\"" + mark + "\",\"title\":\"A\"}" << text;
        // Lifted once, a payload keeps its mark, whichever thread sees it next.
        QTest::newRow("a mark") << "{\"artworkData\":\"" + mark + "\"}" << "{\"artworkData\":\"" + mark + "\"}"
                                << QByteArray();
        QTest::newRow("none") << QByteArray(R"({"title":"A"})") << QByteArray(R"({"title":"A"})") << QByteArray();
        // A diff that takes the cover away.
        QTest::newRow("null") << QByteArray(R"({"artworkData":null})") << QByteArray(R"({"artworkData":null})")
                              << QByteArray();
    }
    void liftCover()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, lifted);
        QFETCH(QByteArray, cover);
        QJsonObject object = QJsonDocument::fromJson(payload).object();
        const auto taken = Media::liftCover(object);
        // "none" stands for no value, since a row with an empty cover expects liftCover to return
        // nothing. The object is changed in place, so it is compared separately below; the order
        // of its keys does not matter.
        QCOMPARE(taken.value_or("none"), cover.isEmpty() ? QByteArray("none") : cover);
        QCOMPARE(object, QJsonDocument::fromJson(lifted).object());
    }

    void positionOfATrack_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<double>("later");
        QTest::addColumn<double>("expected");
        // While playing, the position is the elapsed time plus the seconds since the timestamp
        // times the rate: 10 + 5 × 2 gives 20.
        QTest::newRow("paused stays") << false << 1.0 << 100.0 << 10.0 << 5.0 << 10.0;
        QTest::newRow("playing moves") << true << 1.0 << 100.0 << 10.0 << 5.0 << 15.0;
        QTest::newRow("rate") << true << 2.0 << 100.0 << 10.0 << 5.0 << 20.0;
        QTest::newRow("rate 0 counts as 1") << true << 0.0 << 100.0 << 10.0 << 5.0 << 15.0;
        // 10 + 5 would be 15, so the length of 12 caps it. In the next row a length of 0 means
        // unknown and sets no cap, and in the last 2 − 5 is raised to 0.
        QTest::newRow("not past the end") << true << 1.0 << 12.0 << 10.0 << 5.0 << 12.0;
        QTest::newRow("unknown length") << true << 1.0 << 0.0 << 10.0 << 5.0 << 15.0;
        QTest::newRow("not below 0") << true << -1.0 << 100.0 << 2.0 << 5.0 << 0.0;
    }
    void positionOfATrack()
    {
        QFETCH(bool, playing);
        QFETCH(double, rate);
        QFETCH(double, duration);
        QFETCH(double, elapsed);
        QFETCH(double, later);
        QFETCH(double, expected);
        const QDateTime start = QDateTime::fromSecsSinceEpoch(1000);
        Media::Track track;
        track.playing = playing;
        track.duration = duration;
        track.elapsed = elapsed;
        track.timestamp = start;
        track.rate = rate;
        // The moment is passed in, so the result does not depend on any clock.
        QCOMPARE(track.position(start.addMSecs(qint64(later * 1000))), expected);
    }

    // A cover is decoded at the largest size drawn, never larger; a picture whose header says
    // it is too large is not decoded at all.
    void coverImage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::newRow("small, as it is") << encoded(filled(8, 6, Qt::red), "PNG") << QSize(8, 6);
        QTest::newRow("at the drawn size") << encoded(filled(288, 288, Qt::red), "PNG") << QSize(288, 288);
        // The longer side is brought to 288 and the other follows in proportion: 1200 × 800
        // shrinks by 0.24 to 288 × 192. A picture that already fits, as in the rows above, is not
        // enlarged.
        QTest::newRow("wide png") << encoded(filled(1200, 800, Qt::red), "PNG") << QSize(288, 192);
        QTest::newRow("tall jpeg") << encoded(filled(1000, 3000, Qt::red), "JPEG") << QSize(96, 288);
        QTest::newRow("5600 x 5600 png of 4 KB") << hugePng(5600) << QSize(0, 0);
        // WebP and progressive JPEG decode the whole picture whatever size is asked for: 90 MB
        // and more for one just under 25 megapixels. Their bound is lower.
        QTest::newRow("2500 x 2500 webp") << encoded(filled(2500, 2500, Qt::red), "WEBP") << QSize(288, 288);
        // These pairs enclose the lower bound: 2500 × 2500 is 6.25 million pixels and passes, 2600
        // × 2600 is 6.76 million and does not. The baseline JPEG below has 16 million and passes,
        // as the higher bound applies to it.
        QTest::newRow("2600 x 2600 webp") << encoded(filled(2600, 2600, Qt::red), "WEBP") << QSize(0, 0);
        QTest::newRow("2500 x 2500 progressive jpeg") << progressive(2500) << QSize(288, 288);
        QTest::newRow("2600 x 2600 progressive jpeg") << progressive(2600) << QSize(0, 0);
        QTest::newRow("4000 x 4000 baseline jpeg") << encoded(filled(4000, 4000, Qt::red), "JPEG") << QSize(288, 288);
        QTest::newRow("not a picture") << QByteArray("<html>") << QSize(0, 0);
        QTest::newRow("empty") << QByteArray() << QSize(0, 0);
    }
    void coverImage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QCOMPARE(CoverImage::decode(bytes).size(), size);
    }

    // The adapter's cover is decoded away from the main thread, and kept at the drawn size.
    void largeCoverIsKeptAtTheDrawnSize()
    {
        VirtualTime time;
        Media media;
        const QByteArray cover = encoded(filled(3000, 3000, Qt::blue), "JPEG").toBase64();
        media.apply(data("{\"title\":\"A\",\"playing\":true,\"artworkData\":\"" + cover + "\"}"));
        // Nothing is shown straight after apply, because the picture is still being decoded. Had
        // it been decoded within the call, the artwork would be here already.
        QVERIFY(media.artwork().isNull());
        QTRY_VERIFY(!media.artwork().isNull());
        QCOMPARE(media.artwork().size(), QSize(CoverImage::pixels, CoverImage::pixels));
        QCOMPARE(media.tint().hue(), 240);
    }

    void palette_data()
    {
        QTest::addColumn<QImage>("cover");
        QTest::addColumn<QStringList>("expected");
        // Grey covers weigh 0.002 a pixel: the red group alone passes 0.4, at saturation 0.5.
        QTest::newRow("black") << filled(40, 40, Qt::black) << QStringList{"0 0.5 0.86"};
        QTest::newRow("white") << filled(3, 3, Qt::white) << QStringList{"0 0.5 1"};
        QTest::newRow("grey") << filled(16, 16, QColor(128, 128, 128)) << QStringList{"0 0.5 0.86"};
        QTest::newRow("transparent") << filled(16, 16, Qt::transparent) << QStringList{"0 0.5 0.86"};
        QImage halves = filled(16, 16, Qt::blue);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                halves.setPixelColor(x, y, Qt::red);
        // Equal halves give two colours, with hue 0 for red and 240 / 360, or 0.667, for blue. A
        // cover of a single hue gives one colour, not a filled-up list.
        QTest::newRow("red and blue halves") << halves << QStringList{"0 1 1", "0.667 1 1"};
        QTest::newRow("one hue, not padded") << filled(16, 16, QColor(0, 200, 0)) << QStringList{"0.333 1 0.86"};
        QTest::newRow("dark saturated brightened") << filled(16, 16, QColor(0, 0, 60)) << QStringList{"0.667 1 0.86"};
        QTest::newRow("pale gets saturation 0.5")
            << filled(16, 16, QColor(255, 235, 235)) << QStringList{"0 0.5 1"};
    }
    void palette()
    {
        QFETCH(QImage, cover);
        QFETCH(QStringList, expected);
        QStringList colours;
        for (const QColor& colour : CoverPalette::extract(cover))
            colours.append(QString("%1 %2 %3")
                               .arg(std::round(std::max(colour.hsvHueF(), 0.0f) * 1000) / 1000)
                               .arg(std::round(colour.hsvSaturationF() * 1000) / 1000)
                               .arg(std::round(colour.valueF() * 1000) / 1000));
        QCOMPARE(colours, expected);
        // A null image gives an empty palette, unlike a transparent one, which still gives a
        // colour.
        QVERIFY(CoverPalette::extract(QImage()).isEmpty());
    }

    void demoValues()
    {
        Media media;
        QSignalSpy changes(&media, &Media::changed);
        media.setShowcase(playingTrack("Song", "Band"), filled(4, 4, Qt::red), {QColor(Qt::red)});
        QCOMPARE(media.appName(), QString("Music"));
        QVERIFY(media.active());
        QCOMPARE(media.tint(), QColor(Qt::red));
        QVERIFY(!media.streamRunning());
        // Track, cover and palette are set together and announced once, so a listener does not see
        // a new track with an old cover.
        QCOMPARE(changes.count(), 1);
    }
};

QTEST_MAIN(TestMedia)
#include "tst_media.moc"
