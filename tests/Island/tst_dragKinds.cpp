/*
 * Checks how drags are sorted and stored: which announced types and URLs count as files, which
 * names are fit for the disk, and how data without files becomes a file in the inbox. Table-driven
 * slots give the plain rules row by row. The slots built on a drop event feed DragKinds through
 * the fake input and pasteboard, which are never passed to it, so both have to exist before the
 * first call. Receiving finishes later than the call that starts it, so those slots wait for the
 * callback or the reading count.
 */
#include "Island/DragKinds.h"
#include "fakes/FakeInput.h"
#include "fakes/FakePasteboard.h"
#include "fakes/ForeignDrag.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Drag types, dropped files, and the inbox that drags without files are written into.
class TestDragKinds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before the other slots, so QStandardPaths already gives its test locations when a slot
    // first asks for the inbox.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void carriesFiles_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<bool>("files");
        const QStringList list{"text/plain", "text/uri-list"};
        const QUrl local = QUrl::fromLocalFile("/tmp/b.txt");
        const QUrl web("https://example.org/a.png");
        QTest::newRow("a local file") << list << QList<QUrl>{local} << true;
        // One local file is enough wherever it stands in the list; the web link before it doesn't
        // decide the answer.
        QTest::newRow("a file after a link") << list << QList<QUrl>{web, local} << true;
        QTest::newRow("web links only") << list << QList<QUrl>{web, QUrl("ftp://example.org/b")} << false;
        // The list is announced but no URLs are known, so the answer is a plain no. The weaker
        // "may still bring files" is a separate question, asked of the event further down.
        QTest::newRow("list not read") << list << QList<QUrl>() << false;
        // The types are a gate: a local URL counts for nothing unless the drag also offers
        // text/uri-list.
        QTest::newRow("files not offered") << QStringList{"text/plain"} << QList<QUrl>{local} << false;
        // An image type counts by itself, since its data can be written out as a file, even though
        // the only URL is a web link.
        QTest::newRow("image data") << QStringList{"text/html", "image/jpeg"} << QList<QUrl>{web} << true;
        QTest::newRow("text") << QStringList{"text/plain", "UTF8_STRING"} << QList<QUrl>() << false;
        QTest::newRow("no types") << QStringList() << QList<QUrl>() << false;
    }
    void carriesFiles()
    {
        QFETCH(QStringList, types);
        QFETCH(QList<QUrl>, urls);
        QFETCH(bool, files);
        QCOMPARE(DragKinds::carriesFiles(types, urls), files);
    }

    void onlyLocalFilesAreDropped()
    {
        // "file:" has the local scheme but an empty path, so of these four URLs just the two with
        // real paths come through, in their given order.
        const QList<QUrl> urls{QUrl("https://example.org/a.png"), QUrl::fromLocalFile("/tmp/b.txt"), QUrl("file:"),
                               QUrl::fromLocalFile("/tmp/c d.txt")};
        QCOMPARE(DragKinds::files(urls), (QList<QUrl>{QUrl::fromLocalFile("/tmp/b.txt"), QUrl::fromLocalFile("/tmp/c d.txt")}));
        QMimeData data;
        data.setUrls(urls);
        // Two local files are present and the answer is still no: this question is about data that
        // has to be written into the inbox first, such as the image in the last slot.
        QVERIFY(!DragKinds::receivable(data));
    }

    // Another program's drag reaching our window is judged by the types it announced and the
    // URLs the drag watch read, never by asking its source, which may not answer.
    void anotherProgramsDragIsNeverAsked_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QList<QUrl>>("watched");
        QTest::addColumn<QList<QUrl>>("files");
        QTest::addColumn<bool>("carries");
        QTest::addColumn<bool>("may");
        const QStringList list{"text/uri-list"};
        const QUrl local = QUrl::fromLocalFile("/tmp/b.txt");
        const QUrl web("https://example.org/a.png");
        QTest::newRow("files the watch read") << list << QList<QUrl>{web, local} << QList<QUrl>{local} << true << true;
        // The one row where the two answers part this way: nothing is known to be a file yet, but
        // the unread list could still hold some.
        QTest::newRow("a list not read yet") << list << QList<QUrl>() << QList<QUrl>() << false << true;
        QTest::newRow("web links only") << list << QList<QUrl>{web} << QList<QUrl>() << false << false;
        // The reverse case. The image type makes it carry files, while the list has been read and
        // holds just a web link, so no local files can be expected from it.
        QTest::newRow("a picture") << QStringList{"text/uri-list", "image/png"} << QList<QUrl>{web} << QList<QUrl>() << true
                                   << false;
        QTest::newRow("text") << QStringList{"text/plain"} << QList<QUrl>() << QList<QUrl>() << false << false;
        QTest::newRow("a list the drag does not offer") << QStringList{"text/plain"} << QList<QUrl>{local} << QList<QUrl>()
                                                        << false << false;
    }
    void anotherProgramsDragIsNeverAsked()
    {
        QFETCH(QStringList, types);
        QFETCH(QList<QUrl>, watched);
        QFETCH(QList<QUrl>, files);
        QFETCH(bool, carries);
        QFETCH(bool, may);
        FakeInput input;
        FakePasteboard board;
        input.urls = watched;
        ForeignDrag data(types);
        const QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCOMPARE(DragKinds::files(event), files);
        QCOMPARE(DragKinds::carriesFiles(event), carries);
        QCOMPARE(DragKinds::mayBringFiles(event), may);
        QCOMPARE(data.asked, 0);
    }

    // A drag of thousands of files is looked at on every move: its files are picked out of the
    // URLs the drag watch read once, and again only for another list.
    void filesArePickedOncePerList()
    {
        FakeInput input;
        FakePasteboard board;
        ForeignDrag data({"text/uri-list"});
        const QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        for (int i = 0; i < 1000; ++i)
            input.urls.append(QUrl::fromLocalFile(QStringLiteral("/tmp/many/%1.txt").arg(i)));
        const QList<QUrl> first = DragKinds::files(event);
        QCOMPARE(first.size(), 1000);
        QVERIFY(DragKinds::carriesFiles(event));
        // Equal data pointers mean the second call returned the same shared list and not an equal
        // copy. Holding `first` keeps that buffer alive, so a rebuilt list couldn't land on the
        // same address.
        QCOMPARE(DragKinds::files(event).constData(), first.constData());
        input.urls = {QUrl("https://example.org/a.png"), QUrl::fromLocalFile("/tmp/b.txt")};
        QCOMPARE(DragKinds::files(event), QList<QUrl>{QUrl::fromLocalFile("/tmp/b.txt")});
        // An emptied watch must not leave the former result in place; the drag counts as unread
        // again, so it may still bring files.
        input.urls.clear();
        QVERIFY(DragKinds::files(event).isEmpty());
        QVERIFY(DragKinds::mayBringFiles(event));
    }

    // The picture of another program's drag is read on a worker from the drag's entry, stamped
    // with the time of its latest move and then with the present, again as it moves (at once
    // where it moved on during a reading) while none was found, and written into the inbox at
    // the drop under the name its URL suggests, with its type's suffix; a source that never
    // hands it over is asked once more at the drop, with the drop's time, and nothing is
    // written.
    void anotherProgramsPictureIsReadAhead()
    {
        FakeInput input;
        FakePasteboard board;
        const std::optional<QString> inbox = DragKinds::inbox();
        QVERIFY(inbox);
        ForeignDrag data({"text/uri-list", "image/png"});
        const QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QList<QUrl> received;
        const auto each = [&](const QUrl& file) { received.append(file); };

        input.count = 1;
        input.time = 77;
        DragKinds::readAhead(event);
        // Moved on while the first reading was under way.
        input.time = 78;
        QTRY_COMPARE(board.readings, 4);
        // Each round without a picture makes two readings, one with the move's time and one with 0
        // for the present. The move to 78 during the first round brings a second round by itself:
        // 77, 0, 78, 0.
        QCOMPARE(board.times(), (QList<quint32>{77, 0, 78, 0}));
        // A further move after both rounds failed starts one more, taking the count from 4 to 6.
        DragKinds::readAhead(event);
        QTRY_COMPARE(board.readings, 6);
        input.time = 90;
        QVERIFY(DragKinds::receive(event, each, [] {}));
        // The drop adds a single reading stamped 90, the seventh. It finds nothing, so `received`
        // stays empty and the later count of 1 belongs to the second drag alone.
        QTRY_COMPARE(board.readings, 7);
        QCOMPARE(board.times().last(), 90u);

        input.count = 2;
        input.urls = {QUrl("https://example.org/pics/kitten.jpg?size=2")};
        board.put({{"image/png"}, {}, {}, QByteArray("picture bytes"), "image/png"});
        DragKinds::readAhead(event);
        // The second move must not start another reading: the count goes from 7 to 8 across both
        // moves and the drop, so the drop uses what the first move began.
        DragKinds::readAhead(event);
        QVERIFY(DragKinds::receive(event, each, [] {}));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(board.readings, 8);
        QCOMPARE(board.times().last(), 90u);
        QCOMPARE(board.lastSelection, Pasteboard::Selection::drag);
        QCOMPARE(board.lastFetch, Pasteboard::Fetch::picture);
        const QString path = received.first().toLocalFile();
        // The base comes from the URL's path without its query, and .jpg gives way to .png because
        // the bytes are image/png.
        QCOMPARE(QFileInfo(path).absoluteFilePath(), QDir(*inbox).absoluteFilePath("kitten.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("picture bytes"));
        // A file left here would make the next run write "kitten 2.png" and fail the exact
        // comparison of the path.
        QFile::remove(path);
        QCOMPARE(data.asked, 0);
    }

    void safeName_data()
    {
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "cat.png" << "cat.png";
        // Just the last path component is kept, so a suggested name cannot climb out of the folder
        // it is written into.
        QTest::newRow("path") << "../../.config/autostart/x.desktop" << "x.desktop";
        // Backslashes separate components too, although they are ordinary characters in a Linux
        // file name.
        QTest::newRow("backslashes") << "..\\..\\evil.png" << "evil.png";
        QTest::newRow("dot dot") << ".." << "fallback";
        QTest::newRow("dot") << "." << "fallback";
        // Nothing follows the last slash, so the name is empty and the fallback is used, not
        // "folder".
        QTest::newRow("trailing slash") << "folder/" << "fallback";
        QTest::newRow("empty") << "" << "fallback";
        QTest::newRow("blank") << "   " << "fallback";
    }
    void safeName()
    {
        QFETCH(QString, suggested);
        QFETCH(QString, name);
        QCOMPARE(DragKinds::safeName(suggested, "fallback"), name);
    }

    void writingNeverOverwrites()
    {
        QTemporaryDir folder;
        QFile taken(folder.filePath("cat.png"));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("first");
        taken.close();
        // The number goes before the extension and starts at 2; the third file finds both earlier
        // names taken and gets 3.
        QCOMPARE(*DragKinds::writeNew(folder.path(), "cat.png", "second"), folder.filePath("cat 2.png"));
        QCOMPARE(*DragKinds::writeNew(folder.path(), "cat.png", "third"), folder.filePath("cat 3.png"));
        QCOMPARE(*DragKinds::writeNew(folder.path(), "notes", "x"), folder.filePath("notes"));
        QCOMPARE(*DragKinds::writeNew(folder.path(), "notes", "y"), folder.filePath("notes 2"));
        QVERIFY(taken.open(QIODevice::ReadOnly));
        QCOMPARE(taken.readAll(), QByteArray("first"));
        // The folder must already exist: it isn't made here, and the failure shows as an empty
        // optional.
        QVERIFY(!DragKinds::writeNew(folder.filePath("missing"), "a", "b"));
        // A suggested name too long for the disk once it has its extension loses the end of its base.
        const QString longest(252, u'k');
        // File names are commonly limited to 255 bytes. 252 letters plus ".png" make 256, so the
        // base loses one letter: 251 + 4 = 255. The empty default turns a failed write into a
        // failed comparison, where dereferencing would be undefined.
        QCOMPARE(DragKinds::writeNew(folder.path(), longest + ".png", "z").value_or(QString()),
                 folder.filePath(longest.left(251) + ".png"));
    }

    void imageDragLandsInTheInboxAsAFile()
    {
        const std::optional<QString> inbox = DragKinds::inbox();
        QVERIFY(inbox && inbox->endsWith("/Quillmere/Dropped") && QDir(*inbox).exists());
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        QMimeData data;
        data.setImageData(image);
        data.setUrls({QUrl("https://example.org/pics/../kitten.jpg?size=2")});
        QVERIFY(DragKinds::receivable(data));
        QList<QUrl> received;
        QVERIFY(DragKinds::receive(data, [&](const QUrl& file) { received.append(file); }, [] {}));
        // True from receive means only that the data was accepted; the file's URL arrives through
        // the callback once the event loop has run.
        QTRY_COMPARE(received.size(), 1);
        const QString path = received.first().toLocalFile();
        QCOMPARE(QFileInfo(path).dir().absolutePath(), QDir(*inbox).absolutePath());
        // Only the start is compared, so a numbered name such as "kitten 2" passes as well.
        QVERIFY(QFileInfo(path).fileName().startsWith("kitten"));
        QCOMPARE(QImage(path).size(), QSize(4, 3));
        QFile::remove(path);
        QMimeData empty;
        // With neither image nor URLs there is nothing to write, and the refusal comes at once as
        // the return value.
        QVERIFY(!DragKinds::receive(empty, [](const QUrl&) {}, [] {}));
    }
};

QTEST_MAIN(TestDragKinds)
#include "tst_dragKinds.moc"
