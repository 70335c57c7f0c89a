#include "Model/HomeLayout.h"
#include "fakes/Render.h"
#include "helpers/ProcessChildren.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

const QStringList sceneNames{"01-home", "02-home-player", "03-music", "04-sound", "05-calendar", "06-tray", "07-drop",
    "08-clipboard", "09-clipboard-list", "10-agents", "11-terminal", "12-home-player", "13-home-three",
    "14-glass-home", "15-glass-music", "16-glass-tray"};

// The widest run of opaque pixels along row `y` of `image`: its first and last column.
std::pair<int, int> widestOpaqueRun(const QImage& image, int y)
{
    std::pair<int, int> widest{0, -1};
    int start = -1;
    for (int x = 0; x <= image.width(); ++x) {
        const bool opaque = x < image.width() && qAlpha(image.pixel(x, y)) == 255;
        if (opaque && start < 0)
            start = x;
        if (!opaque && start >= 0) {
            if (x - 1 - start > widest.second - widest.first)
                widest = {start, x - 1};
            start = -1;
        }
    }
    return widest;
}

} // namespace

// The real program in the demo mode, run as the README says (no display, the output folder not
// made yet, nothing else set) in folders of its own.
class TestShowcaseProcess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(prctl(PR_SET_CHILD_SUBREAPER, 1) == 0); }

    void sixteenPicturesThenDone()
    {
        QTemporaryDir home;
        const QString pictures = home.filePath("pictures");
        for (const char* folder : {"config", "data", "cache", "tmp", "runtime"})
            QVERIFY(QDir(home.path()).mkpath(folder));
        QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR"})
            env.remove(name);
        env.insert("QUILLMERE_SHOWCASE", "pictures");
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_CACHE_HOME", home.filePath("cache"));
        env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
        env.insert("TMPDIR", home.filePath("tmp"));
        // An English locale: the pictures' dates are Russian all the same.
        env.insert("LC_ALL", "C.UTF-8");
        QProcess demo;
        demo.setProcessEnvironment(env);
        demo.setWorkingDirectory(home.path());
        // The demo's clocks, and its waits with them, run four times as fast where libfaketime
        // is at hand: its scenes take 5 s instead of 21. Their pace is tst_showcaseRun's to check.
        const QString program = qEnvironmentVariable("QUILLMERE_BUILD") + "/quillmere";
        const QString faketime = QStandardPaths::findExecutable("faketime");
        QElapsedTimer clock;
        clock.start();
        if (faketime.isEmpty())
            demo.start(program, QStringList());
        else
            demo.start(faketime, {"-f", "+0 x4", program});
        QVERIFY(demo.waitForStarted());
        // Generous: the run shares the machine with the rest of the suite.
        QVERIFY(demo.waitForFinished(150000));
        qInfo("the demo took %.1f s", clock.elapsed() / 1000.0);
        QCOMPARE(demo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(demo.exitCode(), 0);
        // Nothing to say on a run that went well: no warning of the platform, no reader's error.
        QCOMPARE(QString::fromLocal8Bit(demo.readAllStandardError()), QString());
        QCOMPARE(QString::fromLocal8Bit(demo.readAllStandardOutput()), QString());
        // With the test as the subreaper, whatever the program started and left behind lands here.
        QTRY_COMPARE(childrenOf(getpid()).keys(), QList<int>());

        QStringList expected = sceneNames;
        for (QString& name : expected)
            name += ".png";
        expected.append("done");
        expected.sort();
        QCOMPARE(QDir(pictures).entryList(QDir::Files, QDir::Name), expected);
        QCOMPARE(QFileInfo(QDir(pictures).filePath("done")).size(), 0);

        const QString kept = QDir(Render::artifactsFolder()).filePath("showcase");
        QDir().mkpath(kept);
        for (int scene = 0; scene < sceneNames.size(); ++scene) {
            const QString path = QDir(pictures).filePath(sceneNames[scene] + ".png");
            QFile::remove(QDir(kept).filePath(sceneNames[scene] + ".png"));
            QFile::copy(path, QDir(kept).filePath(sceneNames[scene] + ".png"));
            const QImage image(path);
            const bool tall = scene == 3 || scene == 8;
            // The island is centred on the demo's own 1440-point screen, whatever screen there
            // is: the picture is as wide as that one.
            QCOMPARE(image.size(), QSize(4 * 720, tall ? 920 : 680));
            // Bare pictures leave the corners clear; the glass ones show the wallpaper there.
            const int corner = qAlpha(image.pixel(0, image.height() - 1));
            QCOMPARE(corner, scene < 13 ? 0 : 255);
        }
        // The Home rows stand whole in their pictures: the island's black, through the
        // widgets, is as wide as the row and ends clear of the picture's edges.
        const QList<std::pair<QString, QList<Widget>>> rows{
            {"01-home", {Widget::player, Widget::timer, Widget::week, Widget::pulse}},
            {"13-home-three", {Widget::player, Widget::week, Widget::timer}}};
        for (const auto& [name, widgets] : rows) {
            const QImage image(QDir(pictures).filePath(name + ".png"));
            const auto [left, right] = widestOpaqueRun(image, 2 * 90);
            QVERIFY2(left > 0 && right < image.width() - 1, qPrintable(name));
            QVERIFY2(right - left + 1 >= 2 * HomeLayout::width(widgets), qPrintable(name));
        }
        // The demo's settings stay stored.
        QFile defaults(home.filePath("config/Quillmere/defaults.json"));
        QVERIFY(defaults.open(QIODevice::ReadOnly));
        QVERIFY(defaults.readAll().contains(R"("language": "ru")"));
    }
};

QTEST_GUILESS_MAIN(TestShowcaseProcess)
#include "tst_showcaseProcess.moc"
