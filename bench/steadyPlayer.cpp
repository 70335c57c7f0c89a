// One player on the session bus playing one long track ("paused" as the first argument: holding
// it) and changing nothing, for bench/media-playing and bench/island-idle; the second argument
// names the player ("steady" by default; "mpv" is a video player the island never shows). It
// runs until it is killed.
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
                                              {QStringLiteral("Band")}, QStringLiteral("Album"), 3600000000LL));
    const bool paused = arguments.value(1) == QStringLiteral("paused");
    player.setPlaybackStatus(paused ? QStringLiteral("Paused") : QStringLiteral("Playing"));
    return app.exec();
}
