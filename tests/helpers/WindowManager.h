#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>

// Whether a window manager runs on the tests' display: the root window names its check window,
// and that window still exists and names itself. A manager that ended without tidying up (one
// stopped while it still managed windows) leaves the root's property behind.
inline bool windowManagerRuns()
{
    const auto checkWindow = [](const QStringList& where) {
        QProcess xprop;
        xprop.start("xprop", where + QStringList{"_NET_SUPPORTING_WM_CHECK"});
        xprop.waitForFinished();
        const QRegularExpressionMatch id = QRegularExpression("window id # (0x[0-9a-f]+)").match(xprop.readAll());
        return xprop.exitCode() == 0 && id.hasMatch() ? id.captured(1) : QString();
    };
    const QString named = checkWindow({"-root"});
    return !named.isEmpty() && checkWindow({"-id", named}) == named;
}
