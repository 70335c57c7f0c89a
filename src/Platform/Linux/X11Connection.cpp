/*
 * Reads a second connection to the X server from Qt's event loop. The notifier wakes drain, which
 * hands each event to the listeners and then runs the batch hooks, again if those brought in more
 * events. Waiting for a reply can move events into xcb's queue without the socket becoming
 * readable again, so atom and atomName end in settle, which queues a drain. rest silences the
 * notifier for a while so that events gather.
 */
#include "Platform/Linux/X11Connection.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>

#include <xcb/xfixes.h>

X11Connection* X11Connection::shared()
{
    // The first call decides for the life of the process: a null from a failed connection, or from
    // a call before Qt's platform is known, is kept as well.
    static X11Connection* instance = [] () -> X11Connection* {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        int screen = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return nullptr;
        }
        return new X11Connection(connection, screen);
    }();
    return instance;
}

X11Connection::X11Connection(xcb_connection_t* connection, int screenNumber)
    : connection_(connection), screenNumber_(screenNumber)
{
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Stops on the last screen if the number is too high: with two screens and number 5, one step
    // leaves rem at 1.
    for (int i = 0; i < screenNumber_ && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    root_ = screens.data->root;
    window_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11Connection::drain);
    xcb_flush(connection_);
}

X11Connection::~X11Connection() { xcb_disconnect(connection_); }

quint8 X11Connection::fixesEvent()
{
    if (fixesEvent_ < 0) {
        // -1 means not asked yet; storing 0 before the query makes a missing extension count as
        // asked, so later calls cost nothing.
        fixesEvent_ = 0;
        const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(connection_, &xcb_xfixes_id);
        if (fixes && fixes->present) {
            X11Reply<xcb_xfixes_query_version_reply_t> version(
                xcb_xfixes_query_version_reply(connection_, xcb_xfixes_query_version(connection_, 5, 0), nullptr));
            fixesEvent_ = version ? fixes->first_event : 0;
        }
    }
    return quint8(fixesEvent_);
}

xcb_atom_t X11Connection::atom(const QString& name)
{
    if (const auto found = atoms_.constFind(name); found != atoms_.cend())
        return found.value();
    const QByteArray bytes = name.toLatin1();
    X11Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, uint16_t(bytes.size()), bytes.constData()), nullptr));
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // Kept both ways, so atomName needs no round trip for this atom. A failed request is kept as
    // XCB_ATOM_NONE and not repeated.
    atoms_.insert(name, atom);
    names_.insert(atom, name);
    settle();
    return atom;
}

QString X11Connection::atomName(xcb_atom_t atom)
{
    if (const auto found = names_.constFind(atom); found != names_.cend())
        return found.value();
    X11Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr));
    QString name;
    if (reply)
        name = QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
    names_.insert(atom, name);
    settle();
    return name;
}

void X11Connection::settle()
{
    xcb_flush(connection_);
    // A reply may have pulled events off the socket; the notifier will not announce those.
    if (!drainQueued_) {
        // Folds the settle calls of one turn into a single queued drain. drain clears the flag
        // before it dispatches, so a settle from inside a listener queues another.
        drainQueued_ = true;
        QMetaObject::invokeMethod(this, &X11Connection::drain, Qt::QueuedConnection);
    }
}

// Uses the primary screen's ratio for every point: at 2.0, native (300, 200) becomes (150, 100).
QPointF X11Connection::logical(QPoint native)
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    return QPointF(native) / (primary ? primary->devicePixelRatio() : 1.0);
}

void X11Connection::rest(double seconds)
{
    // A rest under way is not extended, so calling this after each batch cannot put off reading
    // for good. Only the notifier is silenced: a drain queued by settle still reads the socket
    // meanwhile.
    if (resting_.pending())
        return;
    notifier_->setEnabled(false);
    resting_ = Scheduler::shared().after(seconds, [this] {
        notifier_->setEnabled(true);
        drain();
    });
}

void X11Connection::drain()
{
    drainQueued_ = false;
    const auto dispatch = [this](xcb_generic_event_t* raw) {
        X11Reply<xcb_generic_event_t> event(raw);
        // A listener must not call listen from here, since growing the vector would invalidate
        // this loop; the same goes for hooks and afterBatch.
        for (const Listener& listener : listeners_)
            listener(event.get());
    };
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
        dispatch(event);
    // The hooks may wait for replies, which read further events off the socket; those are
    // answered here too rather than on another wake-up.
    for (int round = 0; round < 4; ++round) {
        for (const auto& hook : batchHooks_)
            hook();
        // Takes only what xcb has already queued and does not read the socket, unlike the poll
        // above.
        xcb_generic_event_t* more = xcb_poll_for_queued_event(connection_);
        if (!more)
            break;
        dispatch(more);
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_))
            dispatch(event);
    }
    xcb_flush(connection_);
}
