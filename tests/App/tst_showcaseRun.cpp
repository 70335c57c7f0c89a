// The demo's scene chain on virtual time. The demo mode is read once per process, so this test
// runs in a process of its own with it switched on.
#include "App/SamplePdf.h"
#include "App/ShowcaseRun.h"
#include "Island/NotchManager.h"
#include "Model/Showcase.h"
#include "Platform/PdfPages.h"
#include "Platform/UnixSignals.h"
#include "Services/Shelf.h"
#include "fakes/FileSizeLimit.h"
#include "fakes/IslandRig.h"

#include <QApplication>
#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QStringList sceneNames{"01-home", "02-home-player", "03-music", "04-sound", "05-calendar", "06-tray", "07-drop",
    "08-clipboard", "09-clipboard-list", "10-agents", "11-terminal", "12-home-player", "13-home-three",
    "14-glass-home", "15-glass-music", "16-glass-tray"};

// One island on a 1280 × 800 screen, the demo on it writing into a folder of its own.
struct Demo : IslandDesk {
    NotchManager islands{config, store, screens, input};
    QTemporaryDir folder;
    ShowcaseRun run{folder.path(), config, islands};
    std::optional<int> status;

    Demo()
    {
        screens.list = {FakeScreens::plain(1, "Main", QRectF(0, 0, 1280, 800))};
        islands.start();
        run.quit = [this](int code) { status = code; };
    }
    QStringList pictures() const
    {
        QStringList names = QDir(folder.path()).entryList({"*.png"}, QDir::Files, QDir::Name);
        for (QString& name : names)
            name.chop(4);
        return names;
    }
    QSize size(const QString& name) const { return QImageReader(folder.filePath(name + ".png")).size(); }
    void advance(double seconds)
    {
        time.advance(seconds);
        frames.advance(seconds);
    }
};

} // namespace

class TestShowcaseRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(Showcase::folder());
        QStandardPaths::setTestModeEnabled(true);
        UnixSignals::failWritesPastSizeLimit();
    }

    // 1.5 s after the start the first scene plays; each picture comes 1.2 s after its action,
    // at the scene's height and twice as wide as the island's window is to its centre (a
    // 1240-point window centred on the island); "done" follows the sixteenth, and the end 0.5 s after that.
    void scenesInOrder()
    {
        Demo demo;
        // What a run killed as it wrote a picture left, which the next run in the folder removes.
        const QString leftover = demo.folder.filePath("03-music.png.new-k2v9");
        QVERIFY(QFile(leftover).open(QIODevice::WriteOnly));
        demo.run.start();
        QVERIFY(!QFile::exists(leftover));
        QCOMPARE(demo.config.language(), QStringLiteral("ru"));
        QList<QUrl> tray = Shelf::shared().items();
        QCOMPARE(tray.size(), 3);
        QCOMPARE(tray[0].fileName(), "cover.png");
        QCOMPARE(tray[1].fileName(), "Отчёт.pdf");
        QCOMPARE(tray[2].fileName(), "build.zip");
        QCOMPARE(QFileInfo(tray[1].toLocalFile()).size(), 318000);
        // The report is a real document that a PDF reader opens, not a run of zero bytes.
        QVERIFY(!PdfPages::firstPage(tray[1].toLocalFile(), 64).isNull());

        demo.advance(2.69);
        QVERIFY(demo.pictures().isEmpty());
        for (int scene = 0; scene < sceneNames.size(); ++scene) {
            demo.advance(scene == 0 ? 0.01 : 1.2);
            QCOMPARE(demo.pictures(), sceneNames.mid(0, scene + 1));
            const bool tall = scene == 3 || scene == 8;
            // As wide as the 1280-point screen the island is centred on.
            QCOMPARE(demo.size(sceneNames[scene]), QSize(4 * 640, tall ? 920 : 680));
            QCOMPARE(QFile::exists(demo.folder.filePath("done")), scene == sceneNames.size() - 1);
        }
        QCOMPARE(QFileInfo(demo.folder.filePath("done")).size(), 0);
        demo.advance(0.49);
        QVERIFY(!demo.status);
        demo.advance(0.01);
        QCOMPARE(demo.status, 0);
        QCOMPARE(demo.config.style(), NotchStyle::glass);
        QCOMPARE(demo.config.widgets(), (QList<Widget>{Widget::player, Widget::timer, Widget::week, Widget::pulse}));
    }

    // A picture that cannot be written: the others and "done" are still written, and the
    // program ends with a failure.
    void failedPictureFailsTheExit()
    {
        Demo demo;
        QVERIFY(QDir(demo.folder.path()).mkdir("05-calendar.png"));
        demo.run.start();
        demo.advance(1.5 + 16 * 1.2 + 0.5);
        QCOMPARE(demo.pictures().size(), 15);
        QVERIFY(QFile::exists(demo.folder.filePath("done")));
        QCOMPARE(demo.status, 1);
    }

    // A full disk: no picture is left cut short under its name, and the end says it failed.
    void fullDiskFailsTheExit()
    {
        Demo demo;
        demo.run.start();
        const FileSizeLimit full(4096);
        demo.advance(1.5 + 16 * 1.2 + 0.5);
        QVERIFY(demo.pictures().isEmpty());
        QCOMPARE(demo.status, 1);
    }

    // The folder named need not be made yet.
    void missingFolderIsMade()
    {
        Demo demo;
        ShowcaseRun run(demo.folder.filePath("new/shots"), demo.config, demo.islands);
        run.quit = [&demo](int code) { demo.status = code; };
        run.start();
        demo.advance(1.5 + 16 * 1.2 + 0.5);
        QCOMPARE(QDir(demo.folder.filePath("new/shots")).entryList({"*.png"}, QDir::Files).size(), 16);
        QVERIFY(QFile::exists(demo.folder.filePath("new/shots/done")));
        QCOMPARE(demo.status, 0);
    }

    // Exactly the size asked, where the numbers in the file grow a digit too, and always a
    // document a reader opens; below the smallest such document, that one.
    void samplePdfOfTheSizeAsked_data()
    {
        QTest::addColumn<qint64>("asked");
        QTest::addColumn<qint64>("size");
        QTest::newRow("too small") << qint64(10) << qint64(SamplePdf::make(0).size());
        for (qint64 asked : {2000, 9999, 10000, 10001, 99999, 100000, 318000, 1000000})
            QTest::addRow("%lld", asked) << asked << asked;
    }
    void samplePdfOfTheSizeAsked()
    {
        QFETCH(qint64, asked);
        QTemporaryDir folder;
        QFile file(folder.filePath("sample.pdf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(SamplePdf::make(asked));
        file.close();
        QTEST(file.size(), "size");
        QVERIFY(!PdfPages::firstPage(file.fileName(), 64).isNull());
    }

    void outputFolder_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("done");
        QTest::newRow("empty is the current folder") << "" << QDir::current().filePath("done");
        QTest::newRow("root") << "/" << "/done";
        QTest::newRow("trailing slash") << "/tmp/shots/" << "/tmp/shots/done";
        QTest::newRow("relative") << "shots" << "shots/done";
    }
    void outputFolder()
    {
        QFETCH(QString, value);
        QFETCH(QString, done);
        IslandDesk desk;
        NotchManager islands(desk.config, desk.store, desk.screens, desk.input);
        const ShowcaseRun run(ShowcaseRun::outputFolder(value), desk.config, islands);
        QCOMPARE(run.filePath("done"), done);
    }
};

int main(int argc, char** argv)
{
    QTemporaryDir pictures;
    qputenv("QUILLMERE_SHOWCASE", pictures.path().toUtf8());
    QApplication app(argc, argv);
    TestShowcaseRun test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_showcaseRun.moc"
