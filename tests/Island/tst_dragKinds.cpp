#include "Island/DragKinds.h"

#include <QDir>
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
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void carriesFiles_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<bool>("files");
        QTest::newRow("file list") << QStringList{"text/plain", "text/uri-list"} << true;
        QTest::newRow("image data") << QStringList{"text/html", "image/jpeg"} << true;
        QTest::newRow("text") << QStringList{"text/plain", "UTF8_STRING"} << false;
        QTest::newRow("no types") << QStringList() << false;
    }
    void carriesFiles()
    {
        QFETCH(QStringList, types);
        QFETCH(bool, files);
        QCOMPARE(DragKinds::carriesFiles(types), files);
    }

    void onlyLocalFilesAreDropped()
    {
        QMimeData data;
        data.setUrls({QUrl("https://example.org/a.png"), QUrl::fromLocalFile("/tmp/b.txt"), QUrl("file:"),
                      QUrl::fromLocalFile("/tmp/c d.txt")});
        QCOMPARE(DragKinds::files(data), (QList<QUrl>{QUrl::fromLocalFile("/tmp/b.txt"), QUrl::fromLocalFile("/tmp/c d.txt")}));
        QVERIFY(!DragKinds::receivable(data));
    }

    void safeName_data()
    {
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "cat.png" << "cat.png";
        QTest::newRow("path") << "../../.config/autostart/x.desktop" << "x.desktop";
        QTest::newRow("backslashes") << "..\\..\\evil.png" << "evil.png";
        QTest::newRow("dot dot") << ".." << "fallback";
        QTest::newRow("dot") << "." << "fallback";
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
        QCOMPARE(*DragKinds::writeNew(folder.path(), "cat.png", "second"), folder.filePath("cat 2.png"));
        QCOMPARE(*DragKinds::writeNew(folder.path(), "cat.png", "third"), folder.filePath("cat 3.png"));
        QCOMPARE(*DragKinds::writeNew(folder.path(), "notes", "x"), folder.filePath("notes"));
        QCOMPARE(*DragKinds::writeNew(folder.path(), "notes", "y"), folder.filePath("notes 2"));
        QVERIFY(taken.open(QIODevice::ReadOnly));
        QCOMPARE(taken.readAll(), QByteArray("first"));
        QVERIFY(!DragKinds::writeNew(folder.filePath("missing"), "a", "b"));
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
        QVERIFY(DragKinds::receive(data, [&](const QUrl& file) { received.append(file); }));
        QTRY_COMPARE(received.size(), 1);
        const QString path = received.first().toLocalFile();
        QCOMPARE(QFileInfo(path).dir().absolutePath(), QDir(*inbox).absolutePath());
        QVERIFY(QFileInfo(path).fileName().startsWith("kitten"));
        QCOMPARE(QImage(path).size(), QSize(4, 3));
        QFile::remove(path);
        QMimeData empty;
        QVERIFY(!DragKinds::receive(empty, [](const QUrl&) {}));
    }
};

QTEST_MAIN(TestDragKinds)
#include "tst_dragKinds.moc"
