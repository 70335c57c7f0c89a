#include "fakes/FakeMprisPlayer.h"
#include "helpers/IslandProgram.h"

#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <list>
#include <memory>

namespace {

// One start of the program, ended by SIGTERM `offset` ms after it began.
struct Start {
    int offset = 0;
    QTemporaryDir home;
    QProcess program;
    QElapsedTimer since;
    bool signalled = false;
};

// How a start ended, or nothing when it ended as it should: at once by the signal's default
// before the program took it over, or by its own quit with status 0.
QString fault(Start& start)
{
    if (start.program.exitStatus() == QProcess::NormalExit && start.program.exitCode() == 0)
        return {};
    if (start.program.exitStatus() == QProcess::CrashExit && start.program.exitCode() == SIGTERM)
        return {};
    return QStringLiteral("SIGTERM at %1 ms: %2 %3\n%4")
        .arg(start.offset)
        .arg(start.program.exitStatus() == QProcess::CrashExit ? "killed by signal" : "exit status")
        .arg(start.program.exitCode())
        .arg(QString::fromLocal8Bit(start.program.readAllStandardError().right(2000)));
}

} // namespace

// The real program ended by SIGTERM (a logout, `systemctl --user stop`, a package upgrade) at
// any moment of its first three seconds, while a player changes between two covers that take a
// worker most of a second each to decode: the program never dies of a signal of its own making.
class TestEarlyQuit : public QObject {
    Q_OBJECT
private:
    QTemporaryDir files_;
    std::unique_ptr<FakeMprisPlayer> player_;
    QTimer changes_;

    // A progressive JPEG of the most pixels the program decodes in that form, in fine grain, so
    // that it is decoded whole and slowly yet stays within the size the adapter passes on.
    static bool writeCover(const QString& path, quint32 seed)
    {
        QImage cover(2500, 2500, QImage::Format_RGB32);
        QRandomGenerator grain(seed);
        for (int y = 0; y < cover.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(cover.scanLine(y));
            for (int x = 0; x < cover.width(); ++x) {
                const int noise = int(grain.bounded(48));
                line[x] = qRgb((x / 10 + noise) & 0xff, (y / 10 + noise) & 0xff, (x + y) / 20 & 0xff);
            }
        }
        QImageWriter writer(path, "jpeg");
        writer.setQuality(80);
        writer.setProgressiveScanWrite(true);
        return writer.write(cover) && QFileInfo(path).size() < 4 * 1024 * 1024;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(qEnvironmentVariableIsSet("DISPLAY"));
        QVERIFY(writeCover(files_.filePath("dawn.jpg"), 1));
        QVERIFY(writeCover(files_.filePath("dusk.jpg"), 2));
        player_ = std::make_unique<FakeMprisPlayer>("earlyquit");
        QVERIFY(player_->isRegistered());
        player_->setPlaybackStatus("Playing");
        // A new cover before the last is decoded keeps the program's cover queue busy.
        const auto track = [this](int number) {
            const QString name = number % 2 ? "dawn" : "dusk";
            player_->setMetadata(FakeMprisPlayer::track(QString::number(number), name, {"Ann"}, "Sea", 200000000,
                                                        QUrl::fromLocalFile(files_.filePath(name + ".jpg")).toString()));
        };
        track(1);
        connect(&changes_, &QTimer::timeout, this, [track, number = 1]() mutable { track(++number); });
        changes_.start(300);
    }

    // Every 50 ms from 0 to 3 s would take minutes one after another: each run takes every
    // third offset from a phase of its own (QUILLMERE_QUIT_PHASE sets it, to repeat a run),
    // three starts at a time, each with folders of its own so that each is the first copy.
    void sigtermAtAnyMomentOfTheStart()
    {
        const int phase = qEnvironmentVariableIsSet("QUILLMERE_QUIT_PHASE")
            ? qEnvironmentVariableIntValue("QUILLMERE_QUIT_PHASE") % 3
            : int(QRandomGenerator::global()->bounded(3));
        qInfo("offsets from %d ms, every 150 ms", phase * 50);
        QList<int> offsets;
        for (int offset = phase * 50; offset <= 3000; offset += 150)
            offsets.append(offset);

        std::list<Start> running;
        QStringList faults;
        constexpr size_t together = 3;
        while (!offsets.isEmpty() || !running.empty()) {
            while (running.size() < together && !offsets.isEmpty()) {
                Start& start = running.emplace_back();
                start.offset = offsets.takeFirst();
                QVERIFY(IslandProgram::start(start.program, start.home, start.home.filePath("data")));
                start.since.start();
            }
            // The player answers the program's adapter from this event loop.
            QTest::qWait(5);
            for (auto it = running.begin(); it != running.end();) {
                if (!it->signalled && it->since.elapsed() >= it->offset && it->program.processId() > 0) {
                    ::kill(pid_t(it->program.processId()), SIGTERM);
                    it->signalled = true;
                    it->since.restart();
                }
                if (it->program.state() == QProcess::NotRunning) {
                    if (!it->signalled)
                        faults.append(QStringLiteral("ended before SIGTERM at %1 ms").arg(it->offset));
                    if (const QString found = fault(*it); !found.isEmpty())
                        faults.append(found);
                    it = running.erase(it);
                    continue;
                }
                // However slow the machine, an end takes nowhere near this.
                if (it->signalled && it->since.elapsed() > 60000) {
                    faults.append(QStringLiteral("SIGTERM at %1 ms: still running a minute later").arg(it->offset));
                    it->program.kill();
                    it->program.waitForFinished();
                    it = running.erase(it);
                    continue;
                }
                ++it;
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestEarlyQuit)
#include "tst_earlyQuit.moc"
