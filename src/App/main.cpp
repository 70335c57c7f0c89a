#include "App/ActivationPolicy.h"
#include "App/AppDelegate.h"
#include "Model/Showcase.h"
#include "Platform/SingleInstance.h"
#include "Platform/UnixSignals.h"
#include "Settings/SettingsWindow.h"

#include <QApplication>
#include <QIcon>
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
    QApplication::setDesktopFileName("quillmere");
    QApplication::setWindowIcon(QIcon::fromTheme("quillmere", QIcon(":/quillmere.png")));
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance;
    if (!Showcase::folder()) {
        if (instance.askRunningToReopen())
            return 0;
        instance.listen();
    }

    AppDelegate delegate;
    setActivationPolicy(ActivationPolicy::accessory);
    QObject::connect(&SettingsWindow::shared(), &SettingsWindow::visibleChanged, [](bool visible) {
        setActivationPolicy(visible ? ActivationPolicy::regular : ActivationPolicy::accessory);
    });
    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate, &AppDelegate::applicationShouldHandleReopen);
    UnixSignals signalWatch;
    QObject::connect(&signalWatch, &UnixSignals::terminationRequested, &app, &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return app.exec();
}
