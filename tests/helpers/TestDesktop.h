#pragma once

#include "Island/NotchController.h"
#include "Island/NotchManager.h"
#include "Island/NotchPanel.h"
#include "helpers/WindowManager.h"

#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

inline void xdotool(const QStringList& arguments) { QProcess::execute("xdotool", arguments); }

// Raw pointer events come from devices; a warp alone is not one, so every move ends with a
// one-point device step.
inline void pointTo(QPoint at)
{
    xdotool({"mousemove", QString::number(at.x()), QString::number(at.y() - 1), "mousemove_relative", "0", "1"});
}

inline void clickAt(QPoint at)
{
    pointTo(at);
    xdotool({"click", "1"});
}

// Starts the islands with the pointer away from them: the first screen's island once its window
// shows, else null.
inline NotchController* startIslands()
{
    pointTo(QPoint(300, 900));
    NotchManager::shared().start();
    if (NotchManager::shared().controllers().isEmpty())
        return nullptr;
    NotchController* island = NotchManager::shared().controllers().front();
    return QTest::qWaitFor([&] { return island->panel().isVisible(); }, 5000) ? island : nullptr;
}

// A test's own desktop on the shared X server: the settings folders in a scratch home, and the
// window manager the environment's QUILLMERE_TEST_WM names (none when it names none).
class TestDesktop {
public:
    // False when another window manager already runs or the named one does not come up.
    bool start()
    {
        for (const char* folder : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(folder, home_.filePath(folder).toUtf8());
        const QString wm = qEnvironmentVariable("QUILLMERE_TEST_WM");
        if (wm.isEmpty())
            return true;
        if (windowManagerRuns())
            return false;
        windowManager_.start(wm, {});
        return windowManager_.waitForStarted() && QTest::qWaitFor(windowManagerRuns, 10000);
    }
    // False when the window manager would not end.
    bool stop()
    {
        if (windowManager_.state() == QProcess::NotRunning)
            return true;
        windowManager_.terminate();
        return windowManager_.waitForFinished(3000);
    }

private:
    QTemporaryDir home_;
    QProcess windowManager_;
};
