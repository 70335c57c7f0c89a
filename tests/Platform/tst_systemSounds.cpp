/*
 * Starts a private PulseAudio server with a null sink, points this process at it through the
 * environment, then plays sounds by name and reads the server's own list of streams. The variables
 * must be set before the first sound, since a client looks them up as it connects. pactl inherits
 * them and so asks the same server.
 */
#include "Platform/SystemSounds.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The chimes reach a real sound server as event streams of the program.
class TestSystemSounds : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    // Declared after dir_, so it is destroyed first, while the folder with its socket still
    // exists.
    QProcess server_;

    QString sinkInputs()
    {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
        pactl.waitForFinished(5000);
        return QString::fromUtf8(pactl.readAllStandardOutput());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A private server with one silent output, reached only through its own socket.
        const QString socket = dir_.filePath("native");
        qputenv("PULSE_RUNTIME_PATH", dir_.path().toUtf8());
        qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // -n skips the default configuration, so the two modules named here are what loads; the
        // negative idle time keeps the server up with no client connected.
        server_.start(QStringLiteral("pulseaudio"),
            {"-n", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1", "--disable-shm=yes",
                "--load=module-null-sink sink_name=quiet", "--load=module-native-protocol-unix socket=" + socket});
        QVERIFY(server_.waitForStarted());
        // A started process may not be listening yet; its socket's file tells.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 10000);
    }
    void cleanupTestCase()
    {
        server_.terminate();
        server_.waitForFinished(5000);
    }

    void chimesPlayOnTheServer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("event");
        QTest::newRow("first chime") << "Glass" << "bell";
        QTest::newRow("second chime") << "Hero" << "complete";
    }
    void chimesPlayOnTheServer()
    {
        QFETCH(QString, name);
        QFETCH(QString, event);
        SystemSounds::shared().play(name);
        QTRY_VERIFY_WITH_TIMEOUT(sinkInputs().contains("event.id = \"" + event + "\""), 5000);
        // A fresh listing, so the sound must still be playing here.
        const QString streams = sinkInputs();
        QVERIFY2(streams.contains("application.name = \"Quillmere\""), qPrintable(streams));
        QVERIFY(streams.contains("media.role = \"event\""));
    }

    // A name the theme does not know plays nothing and does no harm.
    void unknownSoundsAreSilent()
    {
        SystemSounds::shared().play(QStringLiteral("no-such-sound-anywhere"));
        QTRY_VERIFY_WITH_TIMEOUT(!sinkInputs().contains("no-such-sound"), 2000);
    }
};

QTEST_MAIN(TestSystemSounds)
#include "tst_systemSounds.moc"
