#include "App/AppDelegate.h"
#include "Model/AppLanguage.h"
#include "Model/Showcase.h"
#include "Platform/DisplayReach.h"
#include "Platform/SessionBus.h"
#include "Platform/SingleInstance.h"
#include "Platform/UnixSignals.h"

#include <QApplication>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

void print(FILE* stream, const QString& text) { std::fputs(qPrintable(text + '\n'), stream); }

QString demoHint()
{
    return L("To render the demo without a display: QUILLMERE_SHOWCASE=<folder> quillmere",
             "Чтобы записать демонстрацию без дисплея: QUILLMERE_SHOWCASE=<папка> quillmere");
}

QString usage()
{
    return L("Usage: quillmere [--help] [--version]", "Запуск: quillmere [--help] [--version]");
}

// Answers the options before anything starts, so they work without a display; an argument the
// program does not know stops it with the usage, as command-line programs do, instead of being
// passed over unseen.
std::optional<int> answerOptions(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView argument(argv[i]);
        if (argument == "--version" || argument == "-v") {
            print(stdout, QStringLiteral("Quillmere " QUILLMERE_VERSION));
            return 0;
        }
        if (argument == "--help" || argument == "-h") {
            print(stdout, usage() + '\n'
                              + L("\nDraws the island at the top centre of every screen. Needs an X11 display "
                                  "(or XWayland on a Wayland session).",
                                  "\nРисует остров вверху посередине каждого экрана. Нужен дисплей X11 "
                                  "(или XWayland в сеансе Wayland).")
                              + '\n' + demoHint());
            return 0;
        }
        print(stderr, L("quillmere: unknown argument %1", "quillmere: неизвестный аргумент %1")
                          .arg(QString::fromLocal8Bit(argv[i]))
                          + '\n' + usage());
        return 2;
    }
    return std::nullopt;
}

// Islands are X11 windows; a Wayland session runs them through XWayland. Without an X11 display
// only the demo can run, off screen; a platform other than X11 asked for by name is left to Qt.
// Says why there is nothing to run on; nothing once a platform is chosen.
std::optional<QString> choosePlatform()
{
    const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && asked != "xcb")
        return std::nullopt;
    const QString display = qEnvironmentVariable("DISPLAY");
    if (!display.isEmpty() && x11DisplayReachable()) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return std::nullopt;
    }
    if (asked.isEmpty() && Showcase::folder()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::nullopt;
    }
    if (display.isEmpty())
        return L("Quillmere needs an X11 display (or XWayland on a Wayland session), and DISPLAY is not set.",
                 "Quillmere нужен дисплей X11 (или XWayland в сеансе Wayland), а DISPLAY не задан.");
    return L("Quillmere needs an X11 display (or XWayland on a Wayland session), and the display %1 cannot be opened.",
             "Quillmere нужен дисплей X11 (или XWayland в сеансе Wayland), а дисплей %1 не открывается.")
        .arg(display);
}

// The off-screen platform, where the demo runs without a display, warns of each window call it
// leaves undone (raising a window, its opacity); nothing shows there, so those go unsaid.
void quietOffscreen()
{
    static QtMessageHandler next = nullptr;
    next = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support")))
            return;
        next(type, context, text);
    });
}

// The run of the one copy, from its claim to the end of its event loop; the socket that a next
// launch looks for goes with it.
int run(QApplication& app)
{
    SingleInstance instance;
    if (!Showcase::folder()) {
        switch (instance.claim()) {
        case SingleInstance::Claim::first:
            break;
        case SingleInstance::Claim::reopened:
            return 0;
        case SingleInstance::Claim::unanswered:
            print(stderr, L("Quillmere is already running but did not answer within %1 seconds, so no second copy "
                            "starts. If it stays stuck, end it and start Quillmere again.",
                            "Quillmere уже запущен, но не ответил за %1 секунд, поэтому вторая копия не "
                            "запускается. Если он завис, завершите его и запустите Quillmere снова.")
                              .arg(SingleInstance::standardPatience.count()));
            return 1;
        }
    }

    // Before the first island: showing it must not wait on a session bus that does not answer.
    SessionBus::settle(std::chrono::milliseconds(150));
    AppDelegate delegate;
    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate, &AppDelegate::applicationShouldHandleReopen);
    UnixSignals signalWatch;
    QObject::connect(&signalWatch, &UnixSignals::terminationRequested, &app, &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    // Launching is over: the islands are made now, before the event loop, whose first act is to
    // connect Qt's accessibility bridge to the session bus, which the first island does not need.
    delegate.applicationDidFinishLaunching();
    return app.exec();
}

// Qt's run, from its start to the end of the event loop. The application object ends here, and
// with it the hand-over of a clipboard the program owns to the desktop's clipboard manager.
int runQt(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        quietOffscreen();
    QApplication::setApplicationName("Quillmere");
    QApplication::setApplicationVersion(QStringLiteral(QUILLMERE_VERSION));
    QApplication::setDesktopFileName("quillmere");
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's raster engine hands every large fill to the global pool in slices; on the island's
    // small repaints waking a thread per slice costs more than the slices save. The program's
    // own background work runs on pools of its own.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    return run(app);
}

} // namespace

int main(int argc, char** argv)
{
    UnixSignals::failWritesPastSizeLimit();
    if (const auto answered = answerOptions(argc, argv))
        return *answered;
    if (const auto problem = choosePlatform()) {
        print(stderr, *problem + '\n' + demoHint());
        return 1;
    }
    // Whether the session bus answers is found out while Qt starts.
    SessionBus::probe();
    const int status = runQt(argc, argv);
    // All the program keeps was saved as its event loop ended. A cover may still be decoding, or
    // a worker waiting on another program, on queues that live as long as the process: unloading
    // Qt's plugins and globals under them crashes, so the process ends without that teardown.
    std::fflush(nullptr);
    std::_Exit(status);
}
