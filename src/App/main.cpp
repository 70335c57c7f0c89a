#include "App/ActivationPolicy.h"
#include "App/AppDelegate.h"
#include "App/Showcase.h"
#include "Platform/SingleInstance.h"
#include "Platform/UnixSignals.h"

#include <QApplication>
#include <QTimer>

namespace {

// Islands are X11 windows; a Wayland session runs them through XWayland. Without any display
// only the demo can run, off screen.
void choosePlatform()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    if (qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    else if (Showcase::folder())
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace

int main(int argc, char** argv)
{
    choosePlatform();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quillmere");
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance;
    if (!Showcase::folder()) {
        if (instance.askRunningToReopen())
            return 0;
        instance.listen();
    }

    AppDelegate delegate;
    setActivationPolicy(ActivationPolicy::accessory);
    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate, &AppDelegate::applicationShouldHandleReopen);
    UnixSignals signalWatch;
    QObject::connect(&signalWatch, &UnixSignals::terminationRequested, &app, &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return app.exec();
}
