#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <vector>

// A sound server of the test's own: pulseaudio with no configuration, on a socket in a private
// runtime folder, with stream-restore (the server remembers applications' volumes) and a null
// sink per device. It sets PULSE_SERVER and PULSE_RUNTIME_PATH for the test process, so the
// program's client and pactl/paplay reach it and never the user's server. Ends with the object.
class PrivateSoundServer {
public:
    PrivateSoundServer()
    {
        socket_ = folder_.filePath("native");
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert("HOME", folder_.path());
        environment_.insert("PULSE_RUNTIME_PATH", folder_.path());
        environment_.insert("PULSE_STATE_PATH", folder_.filePath("state"));
        environment_.insert("PULSE_SERVER", "unix:" + socket_);
        qputenv("PULSE_SERVER", ("unix:" + socket_).toUtf8());
        qputenv("PULSE_RUNTIME_PATH", folder_.path().toUtf8());
        qputenv("PULSE_STATE_PATH", folder_.filePath("state").toUtf8());
        server_.setProcessEnvironment(environment_);
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        launch();
    }
    ~PrivateSoundServer()
    {
        for (auto& player : players_)
            player->kill(), player->waitForFinished(2000);
        end();
    }

    bool ready() const { return ready_; }
    static bool installed() { return !QStandardPaths::findExecutable("pulseaudio").isEmpty(); }

    // Ends the server as a session's restart does (its memory of volumes is saved) and starts it
    // again, without sinks; the players' streams end with it.
    void restart()
    {
        end();
        ready_ = false;
        launch();
    }

    // Adds a null sink `name` with the properties (`device.description="JBL Flip" device.bus=bluetooth`).
    bool addSink(const QString& name, const QString& properties)
    {
        return run("pactl", {"load-module", "module-null-sink", "sink_name=" + name, "sink_properties='" + properties + "'"}).second == 0;
    }

    // The output of a tool run against this server, and its exit status.
    std::pair<QString, int> run(const QString& program, const QStringList& arguments) const
    {
        QProcess tool;
        tool.setProcessEnvironment(environment_);
        tool.start(program, arguments);
        if (!tool.waitForFinished(5000)) {
            tool.kill();
            tool.waitForFinished();
            return {{}, -1};
        }
        return {QString::fromUtf8(tool.readAllStandardOutput()).trimmed(), tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1};
    }
    QString pactl(const QStringList& arguments) const { return run("pactl", arguments).first; }

    // Starts an endless silent stream of `binary` on `sink` (the default when empty); it stops
    // with the server object or with stop().
    QProcess* play(const QString& binary, const QString& sink = {})
    {
        return playWith({"application.process.binary=" + binary, "application.name=" + binary}, sink);
    }
    // The same stream as paplay makes it of its own, with the stream `properties` added
    // ("application.icon_name=audio-x-generic").
    QProcess* playWith(const QStringList& properties, const QString& sink = {})
    {
        auto player = std::make_unique<QProcess>();
        player->setProcessEnvironment(environment_);
        QStringList arguments{"--raw", "--rate=8000", "--channels=2", "--format=s16le"};
        for (const QString& property : properties)
            arguments << "--property=" + property;
        if (!sink.isEmpty())
            arguments << "--device=" + sink;
        arguments << "/dev/zero";
        player->start("paplay", arguments);
        player->waitForStarted();
        players_.push_back(std::move(player));
        return players_.back().get();
    }
    void stop(QProcess* player)
    {
        player->kill();
        player->waitForFinished(2000);
    }

    // The first channel's volume of each sink input of `binary`, as `pactl list sink-inputs`
    // writes it (65536 is full volume).
    QList<quint32> streamVolumes(const QString& binary) const
    {
        QList<quint32> volumes;
        quint32 volume = 0;
        for (const QString& line : pactl({"list", "sink-inputs"}).split('\n')) {
            const QString text = line.trimmed();
            if (text.startsWith("Volume:"))
                volume = text.section(':', 2).trimmed().section(' ', 0, 0).toUInt();
            if (text == "application.process.binary = \"" + binary + "\"")
                volumes.append(volume);
        }
        return volumes;
    }

    QProcessEnvironment environment() const { return environment_; }

private:
    void launch()
    {
        server_.start("pulseaudio", {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--system=no",
                                     "--log-level=error", "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket_,
                                     "-L", "module-stream-restore"});
        server_.waitForStarted();
        const QDeadlineTimer deadline(10000);
        while (server_.state() == QProcess::Running && !deadline.hasExpired()) {
            if (run("pactl", {"info"}).second == 0) {
                ready_ = true;
                break;
            }
            QThread::msleep(50);
        }
    }
    void end()
    {
        server_.terminate();
        if (!server_.waitForFinished(3000))
            server_.kill(), server_.waitForFinished(2000);
    }

    QTemporaryDir folder_;
    QString socket_;
    QProcessEnvironment environment_;
    QProcess server_;
    bool ready_ = false;
    std::vector<std::unique_ptr<QProcess>> players_;
};
