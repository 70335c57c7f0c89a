/*
 * Starts applications from their desktop entries and shows files in the file manager, without
 * waiting for either. An unknown application id is reported as false, while reveal() reports
 * nothing and falls back to opening the containing folder. That happens at once without a usable
 * session bus, or later when the call fails or runs out of time.
 */
#include "Platform/Linux/XdgWorkspace.h"

#include "Platform/SessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

XdgWorkspace::XdgWorkspace(QStringList folders) : folders_(std::move(folders)) {}

bool XdgWorkspace::open(const QString& id)
{
    const auto entry = DesktopEntry::find(id, folders_);
    if (!entry)
        return false;
    QStringList arguments = *DesktopEntry::arguments(entry->exec);
    const QString program = arguments.takeFirst();
    // True means only that the program was started, detached from this one.
    return QProcess::startDetached(program, arguments);
}

void XdgWorkspace::reveal(const QUrl& file)
{
    if (!file.isLocalFile())
        return;
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath());
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    call << QStringList{file.toString(QUrl::FullyEncoded)} << QString();
    // A session bus that has not answered since the start would hold the asker.
    QDBusConnection bus = SessionBus::silent() ? QDBusConnection(QString()) : QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(folder);
        return;
    }
    // The watcher has no parent and deletes itself once finished, after at most 5000 ms; `folder`
    // is captured by value because reveal() has returned by then.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folder](QDBusPendingCallWatcher* done) {
        if (done->isError())
            QDesktopServices::openUrl(folder);
        done->deleteLater();
    });
}

Workspace& Workspace::system()
{
    static auto* system = new XdgWorkspace(DesktopEntry::applicationFolders());
    return *system;
}
