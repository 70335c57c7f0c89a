#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// A helper window of the tests (tests/helpers), started and waited for until it says "ready":
// its first picture is on the screen. Null when it never says so within 20 s, as long as a
// busy machine can take to map a window under a window manager.
inline std::unique_ptr<QProcess> startHelper(const QString& name, const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    process->start(qEnvironmentVariable("QUILLMERE_BUILD") + "/tests/" + name, arguments);
    if (!process->waitForStarted())
        return nullptr;
    QElapsedTimer waited;
    waited.start();
    while (!process->canReadLine() && waited.elapsed() < 20000)
        process->waitForReadyRead(100);
    if (process->readLine().trimmed() != "ready")
        return nullptr;
    return process;
}

// The helper's next line, waiting up to `ms` for it; empty when none came. The wait is long
// enough for a helper built with sanitizers on a busy machine: only one that never answers fails.
inline QString nextLine(QProcess& process, int ms = 20000)
{
    QElapsedTimer waited;
    waited.start();
    while (!process.canReadLine() && waited.elapsed() < ms)
        process.waitForReadyRead(50);
    return QString::fromLatin1(process.readLine()).trimmed();
}
