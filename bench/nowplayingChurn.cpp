// Drives a fake MPRIS player through many track changes for bench/nowplaying-memory: a new
// title, artists, album and a different cover (a data address of 10 to 100 KiB) at every
// step, with a pause and a seek now and then.
#include "fakes/FakeMprisPlayer.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>

// Each timer tick publishes one more track through the fake player, and the event loop runs until
// the requested number is reached. The tick handler shares the step counter and player by
// reference, which holds because both outlive the loop. Bad arguments exit with 2, a failed bus
// registration with 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // Text that is not a number becomes 0, which the check below rejects.
    const int changes = arguments.value(1, QStringLiteral("1000")).toInt();
    const int intervalMillis = arguments.value(2, QStringLiteral("50")).toInt();
    if (changes <= 0 || intervalMillis <= 0) {
        std::fputs("usage: nowplaying_churn [CHANGES] [INTERVAL_MS]\n", stderr);
        return 2;
    }
    FakeMprisPlayer player(QStringLiteral("churn"));
    if (!player.isRegistered()) {
        std::fputs("nowplaying_churn: could not register on the session bus\n", stderr);
        return 1;
    }
    player.setPlaybackStatus(QStringLiteral("Playing"));
    int step = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &app, [&] {
        // Tested before counting up, so the last track stays for a full interval before quitting.
        if (step == changes) {
            std::printf("%d track changes\n", step);
            app.quit();
            return;
        }
        ++step;
        // The upper bound is exclusive: 10 to 99 KiB, a multiple of 4, so the random words
        // overwrite every uninitialized byte.
        QByteArray cover(QRandomGenerator::global()->bounded(10, 100) * 1024, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(cover.data()), cover.size() / 4);
        const QString number = QString::number(step);
        player.setMetadata(FakeMprisPlayer::track(number, u"Track " % number,
                                                  {u"Artist " % QString::number(step % 17), QStringLiteral("Guest")},
                                                  u"Album " % QString::number(step / 10), 180000000 + step,
                                                  u"data:image/png;base64," % QString::fromLatin1(cover.toBase64())));
        // Step 10 pauses, step 20 resumes; tracks keep changing while paused.
        if (step % 10 == 0)
            player.setPlaybackStatus(step % 20 == 0 ? QStringLiteral("Playing") : QStringLiteral("Paused"));
        // Step 63 seeks to 3 seconds.
        if (step % 7 == 0)
            player.setPositionMicros(qint64(step % 60) * 1000000);
    });
    timer.start(intervalMillis);
    return app.exec();
}
