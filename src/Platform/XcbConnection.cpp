/*
 * Opens a connection to the X server apart from Qt's own and hands its events to listeners from
 * Qt's event loop. A socket notifier starts a drain when data arrives. Atom lookups wait for a
 * reply, which can move events into xcb's queue behind the notifier's back, so each such round
 * trip queues a drain too. Lookups by name and by number fill both caches or their own, and a
 * cached answer needs no round trip.
 */
#include "Platform/XcbConnection.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <xcb/xfixes.h>

XcbConnection* XcbConnection::shared()
{
    // Runs once: after a failed connection, later calls get nullptr without another try.
    static XcbConnection* instance = [] () -> XcbConnection* {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        int screen = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return nullptr;
        }
        return new XcbConnection(connection, screen);
    }();
    return instance;
}

XcbConnection::XcbConnection(xcb_connection_t* connection, int screenNumber)
    : connection_(connection), screenNumber_(screenNumber)
{
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Stops at the last screen if the number is too high, so `data` stays valid.
    for (int i = 0; i < screenNumber_ && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    root_ = screens.data->root;
    window_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &XcbConnection::drain);
    xcb_flush(connection_);
}

XcbConnection::~XcbConnection() { xcb_disconnect(connection_); }

quint8 XcbConnection::fixesEvent()
{
    if (fixesEvent_ < 0) {
        // Set before asking, so a missing extension is looked up once and reported as 0. XFixes
        // expects the version query before its other requests.
        fixesEvent_ = 0;
        const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(connection_, &xcb_xfixes_id);
        if (fixes && fixes->present) {
            XcbReply<xcb_xfixes_query_version_reply_t> version(
                xcb_xfixes_query_version_reply(connection_, xcb_xfixes_query_version(connection_, 5, 0), nullptr));
            fixesEvent_ = version ? fixes->first_event : 0;
        }
    }
    return quint8(fixesEvent_);
}

xcb_atom_t XcbConnection::atom(const QString& name)
{
    if (const auto found = atoms_.constFind(name); found != atoms_.cend())
        return found.value();
    const QByteArray bytes = name.toLatin1();
    XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, uint16_t(bytes.size()), bytes.constData()), nullptr));
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    atoms_.insert(name, atom);
    names_.insert(atom, name);
    settle();
    return atom;
}

QString XcbConnection::atomName(xcb_atom_t atom)
{
    if (const auto found = names_.constFind(atom); found != names_.cend())
        return found.value();
    XcbReply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr));
    QString name;
    if (reply)
        name = QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
    // A failed lookup is kept as an empty name, so it is not asked again.
    names_.insert(atom, name);
    settle();
    return name;
}

void XcbConnection::settle()
{
    xcb_flush(connection_);
    // A reply may have pulled events off the socket; the notifier will not announce those.
    if (!drainQueued_) {
        drainQueued_ = true;
        // Queued, so listeners do not run inside the caller's atom lookup; the flag folds several
        // lookups into one drain.
        QMetaObject::invokeMethod(this, &XcbConnection::drain, Qt::QueuedConnection);
    }
}

void XcbConnection::drain()
{
    // Cleared before the loop, so a listener that looks up an atom can queue another drain.
    drainQueued_ = false;
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
        for (const Listener& listener : listeners_)
            listener(event.get());
    }
    xcb_flush(connection_);
}
