#include "fakes/Render.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

const QStringList sceneNames{"01-home", "02-home-player", "03-music", "04-sound", "05-calendar", "06-tray", "07-drop",
    "08-clipboard", "09-clipboard-list", "10-agents", "11-terminal", "12-home-player", "13-home-three",
    "14-glass-home", "15-glass-music", "16-glass-tray"};

// Processes whose parent is this test: with the test as the subreaper, whatever the program
// started and left behind lands here.
QList<int> orphans()
{
    QList<int> found;
    const QString self = QString::number(getpid());
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self.toLatin1())
            found.append(entry.toInt());
    }
    return found;
}

} // namespace

// The real program in the demo mode, without a display, on a fixed 1440 × 900 offscreen screen
// and in folders of its own.
class TestShowcaseProcess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(prctl(PR_SET_CHILD_SUBREAPER, 1) == 0); }

    void sixteenPicturesThenDone()
    {
        QTemporaryDir home;
        const QString pictures = home.filePath("pictures");
        for (const char* folder : {"pictures", "config", "data", "cache", "tmp", "runtime"})
            QVERIFY(QDir(home.path()).mkpath(folder));
        QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile screens(home.filePath("screens.json"));
        QVERIFY(screens.open(QIODevice::WriteOnly));
        screens.write(R"({"screens": [{"name": "Demo", "x": 0, "y": 0, "width": 1440, "height": 900,
            "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName());
        env.insert("QUILLMERE_SHOWCASE", pictures);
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
        demo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        demo.start(qEnvironmentVariable("QUILLMERE_BUILD") + "/quillmere", QStringList());
        QVERIFY(demo.waitForStarted());
        // Generous: the run shares the machine with the rest of the suite.
        QVERIFY(demo.waitForFinished(150000));
        qInfo("the demo took %.1f s", clock.elapsed() / 1000.0);
        QCOMPARE(demo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(demo.exitCode(), 0);
        QTRY_COMPARE(orphans(), QList<int>());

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
            // The island is centred on the 1440-point screen: the picture is as wide as it.
            QCOMPARE(image.size(), QSize(4 * 720, tall ? 920 : 680));
            // Bare pictures leave the corners clear; the glass ones show the wallpaper there.
            const int corner = qAlpha(image.pixel(0, image.height() - 1));
            QCOMPARE(corner, scene < 13 ? 0 : 255);
        }
        // The demo's settings stay stored.
        QFile defaults(home.filePath("config/Quillmere/defaults.json"));
        QVERIFY(defaults.open(QIODevice::ReadOnly));
        QVERIFY(defaults.readAll().contains(R"("language": "ru")"));
    }
};

QTEST_GUILESS_MAIN(TestShowcaseProcess)
#include "tst_showcaseProcess.moc"
