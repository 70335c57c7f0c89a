#include "Platform/Linux/X11Pasteboard.h"
#include "Services/Clipboard.h"
#include "fakes/TempConfig.h"
#include "helpers/HelperProcess.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Copies `data` as `type` with xclip, kept in the foreground (so its process is the one the
// X server knows) until another program takes the clipboard or the test ends.
std::vector<std::unique_ptr<QProcess>> serving;

bool xclip(const QByteArray& data, const QString& type = "UTF8_STRING")
{
    auto process = std::make_unique<QProcess>();
    process->start("xclip", {"-quiet", "-selection", "clipboard", "-t", type, "-i"});
    if (!process->waitForStarted())
        return false;
    process->write(data);
    process->closeWriteChannel();
    serving.push_back(std::move(process));
    return true;
}

// What xclip reads from the clipboard; the program's event loop serves it meanwhile.
QByteArray xclipOut(const QString& type = "UTF8_STRING")
{
    QProcess process;
    process.start("xclip", {"-selection", "clipboard", "-t", type, "-o"});
    QDeadlineTimer deadline(5000);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(20);
    return process.readAllStandardOutput();
}

} // namespace

// The real clipboard of the X display: copies by other programs move the counter and are read
// back, the secret mark is seen, and the program's own writes are served but not counted.
class TestX11Pasteboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("needs an X display");
        if (QStandardPaths::findExecutable("xclip").isEmpty())
            QSKIP("needs xclip");
    }
    void cleanupTestCase()
    {
        for (const auto& process : serving) {
            process->kill();
            process->waitForFinished();
        }
    }

    void textFilesAndImages()
    {
        X11Pasteboard& board = static_cast<X11Pasteboard&>(Pasteboard::shared());
        quint64 count = board.changeCount();
        QVERIFY(xclip("copied with xclip"));
        QTRY_COMPARE(board.changeCount(), count + 1);
        QCOMPARE(board.text(), "copied with xclip");
        QVERIFY(board.files().isEmpty());
        // xclip has no desktop entry: its command name stands for it.
        QTRY_COMPARE(board.owner(), "xclip");

        count = board.changeCount();
        QVERIFY(xclip("file:///tmp/one.txt\r\nfile:///tmp/two%20words.pdf\r\n", "text/uri-list"));
        QTRY_COMPARE(board.changeCount(), count + 1);
        QCOMPARE(board.files(), (QList<QUrl>{QUrl::fromLocalFile("/tmp/one.txt"), QUrl::fromLocalFile("/tmp/two words.pdf")}));

        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        count = board.changeCount();
        QVERIFY(xclip(png, "image/png"));
        QTRY_COMPARE(board.changeCount(), count + 1);
        QVERIFY(board.types().contains("image/png"));
        QCOMPARE(QImage::fromData(board.image()).size(), QSize(30, 20));
    }

    void ownWritesAreServedNotCounted()
    {
        X11Pasteboard& board = static_cast<X11Pasteboard&>(Pasteboard::shared());
        QVERIFY(xclip("someone else's"));
        QTRY_VERIFY(!board.text().value_or("").isEmpty());
        QTest::qWait(200);
        const quint64 count = board.changeCount();
        board.writeText("written back");
        QCOMPARE(xclipOut(), QByteArray("written back"));
        board.writeFiles({QUrl::fromLocalFile("/tmp/back.txt")});
        QCOMPARE(xclipOut("x-special/gnome-copied-files"), QByteArray("copy\nfile:///tmp/back.txt"));
        QTest::qWait(300);
        QCOMPARE(board.changeCount(), count);
    }

    // The history on the real clipboard: an xclip copy comes first; a copy marked secret never
    // shows; an item copied back is on the clipboard and is not recorded again.
    void historyOnTheRealClipboard()
    {
        TempConfig settings;
        Clipboard clipboard(settings.config);
        clipboard.start();
        QVERIFY(xclip("plain words"));
        QTRY_COMPARE_WITH_TIMEOUT(clipboard.items().size(), 1, 3000);
        QCOMPARE(clipboard.items().first().text, "plain words");

        std::unique_ptr<QProcess> secret = startHelper("secretCopy", {});
        QVERIFY(secret);
        QTRY_VERIFY(static_cast<X11Pasteboard&>(Pasteboard::shared()).types().contains("x-kde-passwordManagerHint"));
        QTest::qWait(1200);
        QCOMPARE(clipboard.items().size(), 1);
        secret->kill();
        secret->waitForFinished();

        QVERIFY(xclip("second"));
        QTRY_COMPARE_WITH_TIMEOUT(clipboard.items().size(), 2, 3000);
        clipboard.copy(clipboard.items()[1]);
        QCOMPARE(xclipOut(), QByteArray("plain words"));
        QTest::qWait(1200);
        QCOMPARE(clipboard.items().size(), 2);
        QCOMPARE(*clipboard.items().first().text, "plain words");
    }
};

QTEST_MAIN(TestX11Pasteboard)
#include "tst_x11Pasteboard.moc"
