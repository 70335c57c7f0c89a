#pragma once

#include "helpers/HelperProcess.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The real program on the virtual screen, driven by xdotool as a hand drives it, over a window
// in the colour `backdrop` that the test puts behind the island (clickTarget).
namespace IslandProgram {

inline const QColor backdrop(0xc0, 0x30, 0x60);

inline void xdotool(const QStringList& arguments) { QProcess::execute("xdotool", arguments); }

// Raw pointer events come from devices; a warp alone is not one, so every move ends with a
// one-point device step.
inline void pointTo(int x, int y)
{
    xdotool({"mousemove", QString::number(x), QString::number(y - 1), "mousemove_relative", "0", "1"});
}

inline QColor pixel(int x, int y)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, x, y, 1, 1).toImage().pixelColor(0, 0);
}

// Open, the island covers the backdrop well below the notch; closed, the backdrop shows there.
inline bool islandOpen() { return pixel(960, 100) != backdrop; }

// Starts the program with its settings and runtime folders in `home` and its data in `data`.
inline bool start(QProcess& island, const QTemporaryDir& home, const QString& data)
{
    QDir().mkpath(home.filePath("runtime"));
    QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    env.insert("XDG_DATA_HOME", data);
    env.remove("QT_QPA_PLATFORM");
    env.remove("QUILLMERE_SHOWCASE");
    env.insert("SHELL", "/bin/sh");
    island.setProcessEnvironment(env);
    island.start(qEnvironmentVariable("QUILLMERE_BUILD") + "/quillmere", QStringList());
    return island.waitForStarted();
}

// Another program starts a drag of `item` (as dragSource takes it) and the pointer carries it
// to the notch a step at a time, as a hand moves: the drag watch follows the pointer between
// steps. The source, once the island has opened for the drop; null, the button released,
// when the drag never began or the island stayed closed.
inline std::unique_ptr<QProcess> dragToTheNotch(const QString& item)
{
    auto source = startHelper("dragSource", {item, "100", "600"});
    if (!source)
        return nullptr;
    pointTo(150, 640);
    xdotool({"mousedown", "1"});
    pointTo(200, 600);
    const bool dragging = nextLine(*source) == QLatin1String("dragging");
    for (const QPoint& step : {QPoint(500, 300), QPoint(850, 40), QPoint(900, 30)}) {
        QTest::qWait(150);
        pointTo(step.x(), step.y());
    }
    if (!dragging || !QTest::qWaitFor(islandOpen, 10000)) {
        qWarning(dragging ? "the island did not open for the drag" : "the source did not start its drag");
        xdotool({"mouseup", "1"});
        return nullptr;
    }
    return source;
}

} // namespace IslandProgram
