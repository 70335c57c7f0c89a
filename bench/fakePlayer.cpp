// A player on the session bus for bench/island-freeze, playing until it is ended:
//   fake_player title MEGABYTES   a track whose title is MEGABYTES long
//   fake_player headers           a track whose cover comes from a server that sends header
//                                 lines for ever
//   fake_player plain             a track as any player plays it
// Prints "ready" once the player is on the bus.
#include "fakes/FakeCoverServer.h"
#include "fakes/FakeMprisPlayer.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString mode = arguments.value(1);
    const int megabytes = arguments.value(2).toInt();
    if (!(mode == QLatin1String("title") && megabytes > 0) && mode != QLatin1String("headers")
        && mode != QLatin1String("plain")) {
        std::fputs("usage: fake_player title MEGABYTES | fake_player headers | fake_player plain\n", stderr);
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
    player.setMetadata(FakeMprisPlayer::track(QStringLiteral("1"), title, {QStringLiteral("Artist")},
                                              QStringLiteral("Album"), 180000000, cover));
    player.setPlaybackStatus(QStringLiteral("Playing"));
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
