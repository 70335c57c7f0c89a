// Turns one application down through the program's mixer and ends the way the program does
// (SIGTERM through its termination step), or not at all when killed. Arguments: the application
// as its stream names it (application.name), the level, and "window" when the application
// shows one (it then stays listed while it plays nothing); a level of 1 only writes back what
// an earlier run left behind. Says "ready" once the level is applied.
#include "Platform/UnixSignals.h"
#include "Services/Mixer.h"

#include "fakes/FakeRunningApps.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString id = QString::fromLocal8Bit(argv[1]);
    const double level = QString::fromLatin1(argv[2]).toDouble();
    FakeRunningApps windows;
    if (argc > 3 && QByteArray(argv[3]) == "window")
        windows.apps = {{1, id}};
    RunningApps::install(&windows);
    UnixSignals signalWatch;
    QObject::connect(&signalWatch, &UnixSignals::terminationRequested, &app, &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { Mixer::shared().resetNow(); });
    Mixer& mixer = Mixer::shared();
    mixer.recover();
    mixer.watch();
    bool said = false;
    const auto apply = [&] {
        const QList<Mixer::App> apps = mixer.apps();
        for (const Mixer::App& each : apps)
            if (each.id == id && !said) {
                said = true;
                if (level < 1)
                    mixer.setLevel(level, each);
                std::puts("ready");
                std::fflush(stdout);
            }
    };
    QObject::connect(&mixer, &Mixer::changed, apply);
    apply();
    return app.exec();
}
