/*
 * Exercises how finished bytes come to stand under a free name in a folder. A test builds an
 * OutputFile from folder, base name and extension, writes to its path(), and then commit() returns
 * the final path, or an empty one when nothing could be kept. The naming rule is also checked by
 * itself through candidate(), with a table of bases, counters and a byte limit. The rest works on
 * real folders and looks at names, contents and leftovers.
 */
#include "Platform/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

namespace {

// QVERIFY returns from this helper only, so after a failed open the calling test runs on, already
// marked as failed. The file is closed on return, which puts the bytes on disk before the caller
// commits.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so comparing with non-empty bytes also proves that
// the file exists.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestOutputFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void candidate_data()
    {
        QTest::addColumn<QByteArray>("base");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("n");
        QTest::addColumn<QByteArray>("name");
        // 251 bytes and the four of ".jpg" make exactly 255, the limit passed in candidate().
        const QByteArray longest(251, 'x');
        // The letter takes two bytes in UTF-8, so this base has 252 and ".jpg" makes it 256, one
        // over the limit. Cutting one byte would split a letter; a whole one goes, leaving 125
        // letters and 254 bytes.
        const QByteArray cyrillic = QString(126, u'ж').toUtf8();
        QTest::newRow("first") << QByteArray("Trip compressed") << "mp4" << 1 << QByteArray("Trip compressed.mp4");
        QTest::newRow("second") << QByteArray("Trip compressed") << "mp4" << 2 << QByteArray("Trip compressed 2.mp4");
        QTest::newRow("tenth") << QByteArray("Photo") << "png" << 10 << QByteArray("Photo 10.png");
        QTest::newRow("russian") << QString("Фото сжато").toUtf8() << "jpg" << 3 << QString("Фото сжато 3.jpg").toUtf8();
        // The byte 0xff occurs in no UTF-8 text, so a round trip through QString would lose it;
        // the base has to be handled as bytes.
        QTest::newRow("no UTF-8") << QByteArray("odd\xff") << "jpg" << 2 << QByteArray("odd\xff 2.jpg");
        QTest::newRow("255 bytes as they are") << longest << "jpg" << 1 << longest + ".jpg";
        QTest::newRow("a longer extension") << longest << "heic" << 1 << QByteArray(250, 'x') + ".heic";
        // The counter counts towards the limit: " 12.jpg" is 7 bytes, which leaves 248 for the
        // base.
        QTest::newRow("a counter") << longest << "jpg" << 12 << QByteArray(248, 'x') + " 12.jpg";
        // An empty extension brings no dot, so only the 2 bytes of " 2" are taken from 255.
        QTest::newRow("no extension") << QByteArray(300, 'x') << "" << 2 << QByteArray(253, 'x') + " 2";
        QTest::newRow("never half a character") << cyrillic << "jpg" << 1 << QString(125, u'ж').toUtf8() + ".jpg";
    }
    void candidate()
    {
        QFETCH(QByteArray, base);
        QFETCH(QString, extension);
        QFETCH(int, n);
        QFETCH(QByteArray, name);
        QCOMPARE(OutputFile::candidate("/tmp/x", base, extension, n, 255), "/tmp/x/" + name);
    }

    // A name at the file system's longest takes a longer extension and a counter by giving up
    // the end of its base.
    void longNamesAreShortened()
    {
        QTemporaryDir folder;
        const QByteArray base(251, 'x');
        write(folder.filePath(QString::fromLatin1(base) + ".png"), "source");
        // Order matters: the first pass leaves the 250-byte base with ".heic" in the folder, so
        // the second finds it taken and needs " 2.heic", 7 bytes, cutting the base to 248.
        for (const QByteArray& name : {QByteArray(base.left(250) + ".heic"), QByteArray(base.left(248) + " 2.heic")}) {
            OutputFile output(QFile::encodeName(folder.path()), base, "heic");
            write(output.path(), name);
            QCOMPARE(output.commit(), QFile::encodeName(folder.path()) + '/' + name);
            QCOMPARE(contents(folder.filePath(QString::fromLatin1(name))), name);
        }
    }

    // Taken names are skipped and keep their contents; the written file takes the first free one.
    void commitSkipsTakenNames()
    {
        QTemporaryDir folder;
        write(folder.filePath("Photo.png"), "source");
        write(folder.filePath("Photo 2.png"), "earlier");
        OutputFile output(QFile::encodeName(folder.path()), "Photo", "png");
        QVERIFY(output.valid());
        write(output.path(), "new");
        QCOMPARE(output.commit(), QFile::encodeName(folder.filePath("Photo 3.png")));
        QCOMPARE(contents(folder.filePath("Photo.png")), QByteArray("source"));
        QCOMPARE(contents(folder.filePath("Photo 2.png")), QByteArray("earlier"));
        QCOMPARE(contents(folder.filePath("Photo 3.png")), QByteArray("new"));
    }

    // Nothing written, or dropped before the commit: no file and no scratch folder is left.
    void failureLeavesNothing()
    {
        QTemporaryDir folder;
        {
            // The inner blocks end the life of both objects before the folder is listed, since
            // cleanup may happen as late as the destructor.
            OutputFile unwritten(QFile::encodeName(folder.path()), "Clip", "mp4");
            QVERIFY(unwritten.commit().isEmpty());
        }
        {
            OutputFile dropped(QFile::encodeName(folder.path()), "Clip", "mp4");
            write(dropped.path(), "half");
        }
        // Hidden entries are listed too, or a scratch folder with a leading dot would go
        // unnoticed.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void unwritableFolder()
    {
        OutputFile output("/proc/no-such-folder", "Clip", "mp4");
        QVERIFY(!output.valid());
        QVERIFY(output.commit().isEmpty());
    }

    // Writers racing for one name all keep their files, each under its own name.
    void racingCommitsAllSurvive()
    {
        QTemporaryDir folder;
        constexpr int writers = 8;
        // Sized before the threads start: each writes only its own element, so no lock is needed,
        // and the vector never reallocates under them.
        std::vector<QString> finals(writers);
        std::vector<std::thread> threads;
        for (int i = 0; i < writers; ++i)
            threads.emplace_back([&, i] {
                OutputFile output(QFile::encodeName(folder.path()), "Scan", "pdf");
                QFile file(output.path());
                if (file.open(QIODevice::WriteOnly)) {
                    file.write(QByteArray::number(i));
                    // Closing flushes QFile's buffer; the commit must not come before the bytes
                    // are in the file.
                    file.close();
                }
                finals[i] = QFile::decodeName(output.commit());
            });
        for (std::thread& thread : threads)
            thread.join();
        QSet<QString> names;
        for (int i = 0; i < writers; ++i) {
            QVERIFY(!finals[i].isEmpty());
            QCOMPARE(contents(finals[i]), QByteArray::number(i));
            names.insert(finals[i]);
        }
        QCOMPARE(names.size(), writers);
        QVERIFY(names.contains(folder.filePath("Scan.pdf")));
        // Eight distinct names that include both the plain one and number 8 show that the counter
        // went no further than the number of writers needed.
        QVERIFY(names.contains(folder.filePath("Scan 8.pdf")));
    }
};

QTEST_GUILESS_MAIN(TestOutputFile)
#include "tst_outputFile.moc"
