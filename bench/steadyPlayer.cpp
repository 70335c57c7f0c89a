// One player on the session bus playing one long track ("paused" as the argument: holding it)
// and changing nothing, for bench/media-playing; it runs until it is killed.
#include "fakes/FakeMprisPlayer.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FakeMprisPlayer player(QStringLiteral("steady"));
    if (!player.isRegistered()) {
        std::fputs("steady_player: could not register on the session bus\n", stderr);
        return 1;
    }
    player.setMetadata(FakeMprisPlayer::track(QStringLiteral("1"), QStringLiteral("Long Song"),
                                              {QStringLiteral("Band")}, QStringLiteral("Album"), 3600000000LL));
    const bool paused = app.arguments().value(1) == QStringLiteral("paused");
    player.setPlaybackStatus(paused ? QStringLiteral("Paused") : QStringLiteral("Playing"));
    return app.exec();
}
