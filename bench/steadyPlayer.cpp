// One player on the session bus playing one long track ("paused" as the first argument: holding
// it) and changing nothing, for bench/media-playing, bench/island-idle and bench/music-open; the
// second argument names the player ("steady" by default; "mpv" is a video player the island never
// shows), the third gives the track's cover address (none by default) and the fourth its length in
// seconds (an hour by default). It runs until it is killed.
#include "fakes/FakeMprisPlayer.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    FakeMprisPlayer player(arguments.value(2, QStringLiteral("steady")));
    if (!player.isRegistered()) {
        std::fputs("steady_player: could not register on the session bus\n", stderr);
        return 1;
    }
    player.setMetadata(FakeMprisPlayer::track(QStringLiteral("1"), QStringLiteral("Long Song"),
                                              {QStringLiteral("Band")}, QStringLiteral("Album"),
                                              qint64(arguments.value(4, QStringLiteral("3600")).toDouble() * 1e6),
                                              arguments.value(3)));
    const bool paused = arguments.value(1) == QStringLiteral("paused");
    player.setPlaybackStatus(paused ? QStringLiteral("Paused") : QStringLiteral("Playing"));
    return app.exec();
}
