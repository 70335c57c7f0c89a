#include "Platform/ToolChild.h"

#include "Platform/ChildTie.h"
#include "Platform/ToolWatch.h"

#include <QDeadlineTimer>
#include <QProcess>

namespace {

// Adds `more` to the tail of error output kept; whether there was any.
bool keepErrors(ToolChild::Result& result, const QByteArray& more)
{
    const QByteArray all = result.err + more;
    result.err = all.right(ToolChild::errorTail);
    return !more.isEmpty();
}

} // namespace

ToolChild::Result ToolChild::run(const QString& program, const QStringList& arguments, double limitSeconds)
{
    Result result;
    QProcess child;
    child.setProgram(program);
    child.setArguments(arguments);
    ChildTie::tie(child);
    child.setStandardInputFile(QProcess::nullDevice());
    child.start();
    if (!child.waitForStarted())
        return result;
    ToolWatch* watch = ToolWatch::current();
    const QDeadlineTimer deadline = limitSeconds > 0 ? QDeadlineTimer(qint64(limitSeconds * 1000))
                                                     : QDeadlineTimer(QDeadlineTimer::Forever);
    bool killed = false;
    // Short slices, so a stop or the deadline ends the child promptly.
    while (child.state() != QProcess::NotRunning) {
        if ((watch && watch->stopped()) || deadline.hasExpired()) {
            child.kill();
            child.waitForFinished(-1);
            killed = true;
            break;
        }
        if (child.waitForReadyRead(100) || child.bytesAvailable() > 0) {
            result.out += child.readAllStandardOutput();
            if (watch)
                watch->noteProgress();
        }
        // Error output is read so the child never blocks on a full pipe; it also shows life.
        if (keepErrors(result, child.readAllStandardError()) && watch)
            watch->noteProgress();
    }
    result.out += child.readAllStandardOutput();
    keepErrors(result, child.readAllStandardError());
    result.ok = !killed && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    return result;
}
