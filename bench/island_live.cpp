// One island on the real screen, closed, with a track playing (the bars move) for SECONDS, on
// settings of its own: the playing case of bench/island-draw, which measures its processor time.
// Usage: island_live [SECONDS]
#include "Island/NotchController.h"
#include "Platform/ScreenInfo.h"
#include "Services/Media.h"
#include "fakes/TempConfig.h"
#include "fakes/Tracks.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int seconds = argc > 1 ? QString(argv[1]).toInt() : 30;
    const QList<ScreenDisplay> displays = ScreenInfo::shared().displays();
    if (displays.isEmpty())
        return 1;
    TempConfig settings;
    NotchController island(displays.first().id, settings.config, settings.store);
    Media::shared().setShowcase(playingTrack("A Song Whose Title Runs Longer Than The Island", "An Artist"), {},
                                {QColor(0xe0, 0x60, 0x90)});
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}
