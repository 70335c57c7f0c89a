// A player on the session bus for bench/island-freeze, playing until it is ended:
//   fake_player title MEGABYTES   a track whose title is MEGABYTES long
//   fake_player headers           a track whose cover comes from a server that sends header
//                                 lines for ever
//   fake_player plain             a track as any player plays it
//   fake_player changing SECONDS  a new track every SECONDS, each with the next of the covers
//                                 FAKE_PLAYER_COVER names (addresses split by spaces)
// Prints "ready" once the player is on the bus.
#include "fakes/FakeCoverServer.h"
#include "fakes/FakeMprisPlayer.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString mode = arguments.value(1);
    const int megabytes = arguments.value(2).toInt();
    const double seconds = arguments.value(2).toDouble();
    if (!(mode == QLatin1String("title") && megabytes > 0) && mode != QLatin1String("headers")
        && mode != QLatin1String("plain") && !(mode == QLatin1String("changing") && seconds > 0)) {
        std::fputs("usage: fake_player title MEGABYTES | fake_player headers | fake_player plain"
                   " | fake_player changing SECONDS\n",
                   stderr);
        return 2;
    }
    std::unique_ptr<FakeCoverServer> server;
    QString title = mode == QLatin1String("plain") ? QStringLiteral("Plain") : QStringLiteral("Endless headers");
    QString cover;
    if (mode == QLatin1String("headers")) {
        server = std::make_unique<FakeCoverServer>(std::nullopt, std::nullopt, FakeCoverServer::Endless::headers);
        cover = server->url();
    } else if (mode == QLatin1String("title")) {
        title = QString(megabytes * 1024 * 1024, QLatin1Char('t'));
    }
    // Any mode's cover can be named instead: FAKE_PLAYER_COVER holds its address.
    if (qEnvironmentVariableIsSet("FAKE_PLAYER_COVER"))
        cover = qEnvironmentVariable("FAKE_PLAYER_COVER");
    FakeMprisPlayer player(QStringLiteral("benchplayer"));
    if (!player.isRegistered() || (server && !server->isListening()))
        return 1;
    const QStringList covers = mode == QLatin1String("changing") ? cover.split(QLatin1Char(' '), Qt::SkipEmptyParts)
                                                                  : QStringList{cover};
    int played = 0;
    const auto play = [&] {
        ++played;
        const QString number = QString::number(played);
        const QString name = mode == QLatin1String("changing") ? QStringLiteral("Track ") + number : title;
        player.setMetadata(FakeMprisPlayer::track(number, name, {QStringLiteral("Artist")}, QStringLiteral("Album"),
                                                  180000000, covers.value((played - 1) % std::max<qsizetype>(covers.size(), 1))));
    };
    play();
    player.setPlaybackStatus(QStringLiteral("Playing"));
    QTimer changes;
    QObject::connect(&changes, &QTimer::timeout, &player, play);
    if (mode == QLatin1String("changing"))
        changes.start(int(seconds * 1000));
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
