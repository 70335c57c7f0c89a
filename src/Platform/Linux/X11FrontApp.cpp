/*
 * Traces X windows to desktop-entry ids through their properties and their processes' environment.
 * desktopId starts from the root's active window and runningApps from its client list; both pass
 * each window to desktopIdOfWindow, which collects the clues and leaves the choice to desktopIdOf.
 * The property helpers turn failures into empty bytes or 0, so a window that closes midway merely
 * yields fewer clues. The two system() functions hold separate objects, each with its own display
 * connection.
 */
#include "Platform/Linux/X11FrontApp.h"

#include "Platform/InstalledEntries.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// A process environment larger than this is cut; the launcher's variables come early in it.
constexpr qint64 maxEnvironmentBytes = 256 * 1024;

// The 1 asks only for an atom that already exists; a name no client has used gives XCB_ATOM_NONE,
// which property answers with empty bytes.
xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    X11Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, quint16(strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name)
{
    if (name == XCB_ATOM_NONE)
        return {};
    // The length counts 32-bit words, so at most 4096 bytes are read, or 1024 window ids.
    X11Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                               nullptr));
    if (!reply)
        return {};
    const int bytes = xcb_get_property_value_length(reply.get());
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), bytes);
}

// Values of format 32 arrive in the host's byte order, so the bytes are copied as they are. Too
// short a value gives 0, which the callers take as no window or no process.
quint32 cardinal(const QByteArray& value)
{
    if (value.size() < 4)
        return 0;
    quint32 number;
    std::memcpy(&number, value.constData(), 4);
    return number;
}

} // namespace

QString X11FrontApp::desktopId() const
{
    xcb_connection_t* connection = display_.connection();
    if (!connection || xcb_connection_has_error(connection))
        return {};
    const xcb_window_t active = cardinal(property(connection, display_.root(), atom(connection, "_NET_ACTIVE_WINDOW")));
    if (active == XCB_WINDOW_NONE)
        return {};
    return desktopIdOfWindow(connection, active);
}

QString X11FrontApp::desktopIdOfWindow(xcb_connection_t* connection, xcb_window_t id)
{
    Window window;
    window.gtkApplicationId = QString::fromUtf8(property(connection, id, atom(connection, "_GTK_APPLICATION_ID")));
    // The property is two NUL-terminated strings: "editor\0Editor\0" splits into "editor",
    // "Editor" and an empty part. value() gives an empty string where a part is missing.
    const QList<QByteArray> wmClass = property(connection, id, XCB_ATOM_WM_CLASS).split('\0');
    window.instance = QString::fromUtf8(wmClass.value(0));
    window.windowClass = QString::fromUtf8(wmClass.value(1));
    if (const quint32 pid = cardinal(property(connection, id, atom(connection, "_NET_WM_PID")))) {
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        // The process may have ended or belong to another user; the field then stays empty and
        // WM_CLASS decides.
        if (environment.open(QIODevice::ReadOnly))
            window.launchedDesktopFile = launchedDesktopFile(environment.read(maxEnvironmentBytes), pid);
    }
    return desktopIdOf(window, InstalledEntries::shared().list());
}

QList<RunningApp> X11FrontApp::runningApps() const
{
    xcb_connection_t* connection = display_.connection();
    if (!connection || xcb_connection_has_error(connection))
        return {};
    const QByteArray clients = property(connection, display_.root(), atom(connection, "_NET_CLIENT_LIST"));
    const xcb_atom_t pidAtom = atom(connection, "_NET_WM_PID");
    QList<RunningApp> apps;
    for (qsizetype at = 0; at + 4 <= clients.size(); at += 4) {
        const xcb_window_t window = cardinal(clients.mid(at, 4));
        const qint64 pid = cardinal(property(connection, window, pidAtom));
        // One entry per process, from its first window that yields an id. A window without one
        // adds nothing, so a later window of the same process still gets its turn.
        if (pid == 0 || std::any_of(apps.cbegin(), apps.cend(), [pid](const RunningApp& app) { return app.pid == pid; }))
            continue;
        const QString id = desktopIdOfWindow(connection, window);
        if (!id.isEmpty())
            apps.append({pid, id});
    }
    return apps;
}

QString X11FrontApp::desktopIdOf(const Window& window, const QList<DesktopEntry>& entries)
{
    if (!window.gtkApplicationId.isEmpty())
        return window.gtkApplicationId;
    // Only the last suffix goes: "/usr/share/applications/org.example.Editor.desktop" becomes
    // "org.example.Editor".
    if (!window.launchedDesktopFile.isEmpty())
        return QFileInfo(window.launchedDesktopFile).completeBaseName();
    const QStringList keys{window.windowClass, window.instance};
    // Both keys are tried against every StartupWMClass before any id, so an entry that declares
    // its window class wins over one that merely has a similar name.
    for (const QString& key : keys)
        for (const DesktopEntry& entry : entries)
            if (!key.isEmpty() && entry.startupWMClass.compare(key, Qt::CaseInsensitive) == 0)
                return entry.id;
    // The last dotted part of an id counts too, so the key "editor" finds "org.example.Editor".
    for (const QString& key : keys)
        for (const DesktopEntry& entry : entries)
            if (!key.isEmpty()
                && (entry.id.compare(key, Qt::CaseInsensitive) == 0
                    || entry.id.section('.', -1).compare(key, Qt::CaseInsensitive) == 0))
                return entry.id;
    // With no entry matched, the bare class or instance stands in as the id; it may be empty.
    return window.windowClass.isEmpty() ? window.instance : window.windowClass;
}

QString X11FrontApp::launchedDesktopFile(const QByteArray& environment, qint64 pid)
{
    QByteArray file;
    qint64 launchedPid = -1;
    for (const QByteArray& variable : environment.split('\0')) {
        // 26 and 30 are the prefix lengths with their "=", which also keeps this test from
        // matching the _PID variable.
        if (variable.startsWith("GIO_LAUNCHED_DESKTOP_FILE="))
            file = variable.mid(26);
        else if (variable.startsWith("GIO_LAUNCHED_DESKTOP_FILE_PID="))
            launchedPid = variable.mid(30).toLongLong();
    }
    // Child processes inherit both variables: if a terminal launched as 100 starts an editor as
    // 200, 100 differs from 200 and the terminal's file is ignored. Without the variable, -1
    // matches no process.
    return launchedPid == pid ? QString::fromUtf8(file) : QString();
}

namespace {

// Its display connection is opened at the first look: the mixer that holds the list is made
// with the first island, which never looks.
class X11RunningApps final : public RunningApps {
public:
    QList<RunningApp> list() const override
    {
        if (!display_)
            display_ = std::make_unique<X11FrontApp>();
        return display_->runningApps();
    }

private:
    // Mutable because the const list() fills it; nothing guards it, so calls must not overlap.
    mutable std::unique_ptr<X11FrontApp> display_;
};

} // namespace

RunningApps& RunningApps::system()
{
    // Never deleted, so references stay valid during shutdown.
    static auto* system = new X11RunningApps;
    return *system;
}

FrontApp& FrontApp::system()
{
    static auto* system = new X11FrontApp;
    return *system;
}
