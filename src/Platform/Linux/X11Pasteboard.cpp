/*
 * Follows the changes other programs make to the X clipboard, names the program behind each, and
 * reads and writes selections. An owner event passes through handle() to ownerChanged(), which
 * finds the program, raises count_, wakes a reading in progress and calls onChange. Readings
 * belong on a thread other than the main one and run one at a time; they compare count_, an
 * atomic, with the change they were asked for. Writes go through Qt's clipboard and end in
 * wrote(), which notes Qt's window so that handle() can pass over our own changes.
 */
#include "Platform/Linux/X11Pasteboard.h"

#include "Platform/FrontApp.h"
#include "Platform/InstalledEntries.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/X11FrontApp.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

#include <xcb/res.h>
#include <xcb/xfixes.h>

#include <unistd.h>

namespace {

constexpr qint64 maxEnvironmentBytes = 256 * 1024;

// GNOME's file managers paste files from this format; "copy" keeps the source where it is.
QByteArray gnomeCopiedFiles(const QList<QUrl>& files)
{
    QByteArray data("copy");
    for (const QUrl& file : files)
        data += '\n' + file.toEncoded();
    return data;
}

} // namespace

X11Pasteboard::X11Pasteboard() : x_(X11Connection::shared())
{
    if (x_)
        fixesEvent_ = x_->fixesEvent();
    // Zero stands for a missing connection as well as a missing extension, so this one test, here
    // and in wrote(), also guards the use of x_.
    if (!fixesEvent_)
        return;
    xcb_xfixes_select_selection_input(x_->get(), x_->window(), x_->atom(QStringLiteral("CLIPBOARD")),
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    x_->listen([this](const xcb_generic_event_t* event) { handle(event); });
    x_->settle();
}

void X11Pasteboard::handle(const xcb_generic_event_t* event)
{
    if ((event->response_type & 0x7f) != fixesEvent_ + XCB_XFIXES_SELECTION_NOTIFY)
        return;
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    // An owner of none means the clipboard was emptied, which does not count as a change.
    if (notify->selection == x_->atom(QStringLiteral("CLIPBOARD")) && notify->owner != XCB_NONE && notify->owner != ours_)
        ownerChanged(notify->owner);
}

void X11Pasteboard::ownerChanged(xcb_window_t window)
{
    // The owner is told now, while its window and process still exist.
    const qint64 pid = processOf(window);
    // Until the first write has set ours_, handle() cannot tell our window from others; the
    // process id can.
    if (pid == qint64(getpid()))
        return;
    const QString id = pid > 0 ? desktopIdOfProcess(pid) : QString();
    owner_ = id.isEmpty() ? FrontApp::shared().desktopId() : id;
    // Raised before the wake, because the woken reading compares count_ again and would go back to
    // waiting if it still found the old number.
    ++count_;
    // A reading of the previous change gives up now.
    reader_.wake();
    if (onChange)
        onChange();
}

qint64 X11Pasteboard::processOf(xcb_window_t window)
{
    xcb_connection_t* c = x_->get();
    xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    X11Reply<xcb_res_query_client_ids_reply_t> reply(
        xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &spec), nullptr));
    if (!reply)
        return 0;
    for (auto ids = xcb_res_query_client_ids_ids_iterator(reply.get()); ids.rem; xcb_res_client_id_value_next(&ids)) {
        // Only a value marked as a process id and long enough for its four bytes is taken. The 0
        // returned otherwise sends ownerChanged() to the active window's program.
        if ((ids.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && ids.data->length >= 4)
            return *xcb_res_client_id_value_value(ids.data);
    }
    return 0;
}

QString X11Pasteboard::desktopIdOfProcess(qint64 pid)
{
    QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
    if (environment.open(QIODevice::ReadOnly)) {
        const QString launched = X11FrontApp::launchedDesktopFile(environment.read(maxEnvironmentBytes), pid);
        if (!launched.isEmpty())
            return X11FrontApp::desktopIdOf({{}, launched, {}, {}}, {});
    }
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    // The kernel keeps at most 15 bytes of the command's name here and ends them with a newline,
    // which trimmed() removes.
    const QString name = QString::fromUtf8(comm.read(64)).trimmed();
    if (name.isEmpty())
        return {};
    return X11FrontApp::desktopIdOf({{}, {}, name, name}, InstalledEntries::shared().list());
}

Pasteboard::Content X11Pasteboard::read(const Reading& reading)
{
    Q_ASSERT(QThread::currentThread() != QCoreApplication::instance()->thread());
    // The reader has a single connection and name cache, which two readings must not use at once.
    const std::lock_guard lock(reading_);
    // Asked repeatedly while the reading waits: a reading for change 7 gives up once count_ is 8.
    // One that names no change is never out of date.
    return reader_.read(reading, [&] { return reading.change && count_ != *reading.change; });
}

void X11Pasteboard::writeText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    wrote();
}

void X11Pasteboard::writeFiles(const QList<QUrl>& files)
{
    // The clipboard takes ownership in setMimeData(), so it is not deleted here.
    auto* data = new QMimeData;
    data->setUrls(files);
    data->setData(QStringLiteral("x-special/gnome-copied-files"), gnomeCopiedFiles(files));
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    wrote();
}

void X11Pasteboard::writeImage(const QByteArray& encoded, const QString& type)
{
    auto* data = new QMimeData;
    data->setData(type, encoded);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    wrote();
}

void X11Pasteboard::wrote()
{
    // Qt owns the selection from one window of its own; its owner events are ours.
    if (!fixesEvent_)
        return;
    xcb_connection_t* c = x_->get();
    X11Reply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        c, xcb_get_selection_owner(c, x_->atom(QStringLiteral("CLIPBOARD"))), nullptr));
    // With no owner told, ours_ keeps the window noted at an earlier write.
    if (reply && reply->owner != XCB_NONE)
        ours_ = reply->owner;
    x_->settle();
}

void X11Pasteboard::clear() { QGuiApplication::clipboard()->clear(QClipboard::Clipboard); }

Pasteboard& Pasteboard::system()
{
    static auto* system = new X11Pasteboard;
    return *system;
}
