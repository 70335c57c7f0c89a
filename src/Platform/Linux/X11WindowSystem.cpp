/*
 * Asks the X server about the compositor, the active window and its full-screen state, and sends
 * it requests about this program's windows. Window manager requests, focus and the watched events
 * use the shared connection, while input shapes and pixels go over Qt's own, where their order
 * against Qt's drawing counts. Events come in through handle(), which picks a read function; that
 * one queries the server afresh, and changed() is emitted only when the stored answer differs.
 * Without a shared connection the constructor stops early, and what depends on it does nothing.
 */
#include "Platform/Linux/X11WindowSystem.h"

#include "Platform/Linux/X11Connection.h"

#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <QWindow>

#include <xcb/xfixes.h>

namespace {

constexpr quint32 allDesktops = 0xFFFFFFFF;
// In _NET_WM_STATE messages 0 removes a state, 1 adds it and 2 toggles it.
constexpr quint32 addState = 1;

// A compositing manager holds the selection numbered after its screen, so screen 0 gives
// _NET_WM_CM_S0.
QString compositorSelection(int screen) { return QStringLiteral("_NET_WM_CM_S%1").arg(screen); }

// Qt's own connection, on which requests about its windows follow their creation and drawing in
// order; none off an X display (where Qt may still answer for X11, without a connection).
xcb_connection_t* qtConnection()
{
    auto* qt = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return qt ? qt->connection() : nullptr;
}

} // namespace

X11WindowSystem::X11WindowSystem(QObject* parent) : WindowSystem(parent), x_(X11Connection::shared())
{
    if (!x_)
        return;
    xcb_connection_t* c = x_->get();
    fixesEvent_ = x_->fixesEvent();
    if (fixesEvent_) {
        // The three masks cover a new owner as well as one that destroys its window or drops its
        // connection without giving the selection up.
        xcb_xfixes_select_selection_input(c, x_->window(), x_->atom(compositorSelection(x_->screenNumber())),
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    }
    // The active window is a property of the root. Event masks are kept per client, so this leaves
    // Qt's own choice of root events alone.
    const quint32 rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, x_->root(), XCB_CW_EVENT_MASK, &rootEvents);
    x_->listen([this](const xcb_generic_event_t* event) { handle(event); });
    // The first readings come after the events are selected: a change in between then arrives as
    // an event instead of being missed.
    readCompositor();
    readActive();
    x_->settle();
}

void X11WindowSystem::showOnAllDesktops(QWidget* window)
{
    if (!x_ || !window)
        return;
    // winId() creates the native window if there is none yet, so this also works before the first
    // show.
    const auto id = xcb_window_t(window->winId());
    // The property serves a window not yet mapped, since the window manager reads it on mapping;
    // the messages below serve one already shown.
    xcb_change_property(x_->get(), XCB_PROP_MODE_REPLACE, id, x_->atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &allDesktops);
    // A mapped window belongs to the window manager, which takes requests as client messages.
    clientMessage(id, "_NET_WM_DESKTOP", allDesktops, 1, 0);
    clientMessage(id, "_NET_WM_STATE", addState, x_->atom("_NET_WM_STATE_STICKY"), 0);
    // One state message can carry two states, so both skip hints go together.
    clientMessage(id, "_NET_WM_STATE", addState, x_->atom("_NET_WM_STATE_SKIP_TASKBAR"),
                  x_->atom("_NET_WM_STATE_SKIP_PAGER"));
    x_->settle();
}

// Waits for the server's answer. The result may also be 0 (no focus) or 1 (pointer root), which
// giveKeyboard() accepts and turns into the pointer root.
quint64 X11WindowSystem::keyboardWindow() const
{
    if (!x_)
        return 0;
    xcb_connection_t* c = x_->get();
    X11Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return focus ? focus->focus : 0;
}

void X11WindowSystem::giveKeyboard(quint64 window)
{
    if (!x_)
        return;
    xcb_connection_t* c = x_->get();
    auto to = xcb_window_t(window);
    // Ids 0 and 1 are no windows but the special focus values, so they are not asked about and end
    // as the pointer root, as does a window that has since gone.
    X11Reply<xcb_get_window_attributes_reply_t> attributes(
        to > XCB_INPUT_FOCUS_POINTER_ROOT
            ? xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, to), nullptr)
            : nullptr);
    // Focus on a window that is not viewable is an error; the pointer root lets the window
    // manager, or the pointer on a bare server, choose instead.
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        to = XCB_INPUT_FOCUS_POINTER_ROOT;
    // The first pointer root is where focus reverts if the window later stops being viewable.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, to, XCB_CURRENT_TIME);
    x_->settle();
}

void X11WindowSystem::setInputArea(QWidget* window, const std::optional<QRect>& area)
{
    // On Qt's connection the shape follows the window's creation in order. Qt's own
    // transparent-for-input flag also stops selecting key events, so a window that has the
    // keyboard while the pointer is elsewhere would lose what is typed.
    xcb_connection_t* c = qtConnection();
    if (!c || !window || !fixesEvent_)
        return;
    const auto id = xcb_window_t(window->winId());
    if (!area) {
        // No region at all removes the shape, so the whole window takes input again. An empty area
        // is different: it sets an empty region, and the pointer passes through everywhere.
        xcb_xfixes_set_window_shape_region(c, id, XCB_SHAPE_SK_INPUT, 0, 0, XCB_NONE);
    } else {
        const qreal ratio = window->windowHandle()->devicePixelRatio();
        // Device pixels, rounded outwards so that no part of the area is cut off: at ratio 1.5, a
        // 3x3 area at (1,1) spans 1.5 to 6 and becomes 5x5 at (1,1).
        const QRect native = QRectF(QPointF(area->topLeft()) * ratio, QSizeF(area->size()) * ratio).toAlignedRect();
        const xcb_rectangle_t rectangle{qint16(native.x()), qint16(native.y()), quint16(native.width()),
                                        quint16(native.height())};
        const xcb_xfixes_region_t region = xcb_generate_id(c);
        xcb_xfixes_create_region(c, region, native.isEmpty() ? 0 : 1, &rectangle);
        xcb_xfixes_set_window_shape_region(c, id, XCB_SHAPE_SK_INPUT, 0, 0, region);
        // The server has applied the region to the window by now, so its id need not outlive the
        // request.
        xcb_xfixes_destroy_region(c, region);
    }
    xcb_flush(c);
}

void X11WindowSystem::flush()
{
    if (xcb_connection_t* c = qtConnection())
        xcb_flush(c);
}

bool X11WindowSystem::takesPixels(QWidget* window) { return target(window).second.fits; }

bool X11WindowSystem::putPixels(QWidget* window, const QImage& image, QPoint at)
{
    const auto [c, into] = target(window);
    const auto bytes = quint64(image.sizeInBytes());
    // `fits` is tested first because the connection is null when the window has no target. The
    // request limit counts units of 4 bytes, and 64 bytes are set aside for the request's header:
    // with 65535 units (262140 bytes) a 255x255 image of 260100 bytes passes, while 256x256 with
    // 262144 is refused.
    if (!into.fits || image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied
        || bytes + 64 > quint64(xcb_get_maximum_request_length(c)) * 4)
        return false;
    // Created from the first window that fits. A context works with drawables of the same root and
    // depth, and only windows of depth 32 get this far.
    if (context_ == XCB_NONE) {
        context_ = xcb_generate_id(c);
        const quint32 noExposures = 0;
        xcb_create_gc(c, context_, into.id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    }
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, into.id, context_, quint16(image.width()), quint16(image.height()),
                  qint16(at.x()), qint16(at.y()), 0, 32, quint32(bytes), image.constBits());
    xcb_flush(c);
    return true;
}

std::pair<xcb_connection_t*, X11WindowSystem::Target> X11WindowSystem::target(QWidget* window)
{
    QWindow* handle = window ? window->windowHandle() : nullptr;
    // On Qt's connection the pixels land in order with Qt's own drawing of the window.
    xcb_connection_t* c = qtConnection();
    if (!c || !handle || !handle->isExposed())
        return {nullptr, {}};
    const auto id = xcb_window_t(handle->winId());
    const auto found = targets_.constFind(handle);
    // Qt can recreate the native window under the same QWindow, so an entry counts only while its
    // id still matches.
    if (found != targets_.cend() && found->id == id)
        return {c, found.value()};
    // Connected only when the handle has no entry, so a changed id adds no second connection.
    // Removing the entry keeps a later QWindow at the same address from finding it.
    if (found == targets_.cend())
        connect(handle, &QObject::destroyed, this, [this, handle] { targets_.remove(handle); });
    // A premultiplied ARGB image has the pixel layout of a 32-bit window only where the server
    // keeps 32 bits a pixel, low byte first, as this machine does.
    X11Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    const xcb_setup_t* setup = xcb_get_setup(c);
    bool wholeWords = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        wholeWords = wholeWords || (f.data->depth == 32 && f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32);
    const Target made{id, geometry && geometry->depth == 32 && wholeWords
                              && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST
                              && QSysInfo::ByteOrder == QSysInfo::LittleEndian};
    targets_.insert(handle, made);
    return {c, made};
}

// The meaning of the words depends on the type: for _NET_WM_DESKTOP, `a` is the desktop and `b`
// the source of the request; for _NET_WM_STATE, `a` is the action and `b` and `c` are the states.
void X11WindowSystem::clientMessage(xcb_window_t window, const QString& type, quint32 a, quint32 b, quint32 c)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = x_->atom(type);
    message.data.data32[0] = a;
    message.data.data32[1] = b;
    message.data.data32[2] = c;
    // The source indication of _NET_WM_STATE: 1 stands for a normal application.
    message.data.data32[3] = 1;
    // Sent to the root with the masks a window manager selects there; message.window tells it
    // which window is meant.
    xcb_send_event(x_->get(), 0, x_->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

void X11WindowSystem::handle(const xcb_generic_event_t* event)
{
    // The top bit marks events sent by another client. It is dropped so that the configure events
    // window managers send themselves count too.
    const quint8 type = event->response_type & 0x7f;
    if (fixesEvent_ && type == fixesEvent_ + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->selection == x_->atom(compositorSelection(x_->screenNumber())))
            readCompositor();
    } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window == x_->root() && notify->atom == x_->atom("_NET_ACTIVE_WINDOW"))
            readActive();
        else if (notify->window == active_ && notify->atom == x_->atom("_NET_WM_STATE"))
            readFullscreen();
    } else if (type == XCB_CONFIGURE_NOTIFY) {
        // A move or resize changes the stored rectangle even when the state stays the same.
        if (reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window == active_)
            readFullscreen();
    }
}

void X11WindowSystem::readCompositor()
{
    xcb_connection_t* c = x_->get();
    X11Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        c, xcb_get_selection_owner(c, x_->atom(compositorSelection(x_->screenNumber()))), nullptr));
    const bool now = owner && owner->owner != XCB_NONE;
    if (now != compositing_) {
        compositing_ = now;
        Q_EMIT changed();
    }
}

void X11WindowSystem::readActive()
{
    xcb_connection_t* c = x_->get();
    X11Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, x_->root(), x_->atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr));
    xcb_window_t active = XCB_NONE;
    // A property that is not set comes back with format 0, which leaves no active window.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4)
        active = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    if (active != active_) {
        const quint32 none = XCB_EVENT_MASK_NO_EVENT;
        // Each change replaces this client's whole mask on the window, so the previous window
        // stops reporting before the new one is watched.
        if (active_ != XCB_NONE)
            xcb_change_window_attributes(c, active_, XCB_CW_EVENT_MASK, &none);
        active_ = active;
        const quint32 watched = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        if (active_ != XCB_NONE)
            xcb_change_window_attributes(c, active_, XCB_CW_EVENT_MASK, &watched);
    }
    // Comes after the new window is watched, so that a state change during the reading still
    // brings an event.
    readFullscreen();
}

void X11WindowSystem::readFullscreen()
{
    std::optional<QRect> now;
    xcb_connection_t* c = x_->get();
    if (active_ != XCB_NONE) {
        X11Reply<xcb_get_property_reply_t> state(xcb_get_property_reply(
            c, xcb_get_property(c, 0, active_, x_->atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64), nullptr));
        bool full = false;
        if (state && state->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(state.get()));
            const int count = xcb_get_property_value_length(state.get()) / 4;
            for (int i = 0; i < count; ++i)
                full = full || atoms[i] == x_->atom("_NET_WM_STATE_FULLSCREEN");
        }
        // Each question is asked only if the one before was answered, so a window that vanishes
        // midway counts as not full-screen.
        X11Reply<xcb_get_geometry_reply_t> geometry(
            full ? xcb_get_geometry_reply(c, xcb_get_geometry(c, active_), nullptr) : nullptr);
        // The geometry's own position is relative to the parent, often the window manager's frame,
        // so the window's corner is translated to the root.
        X11Reply<xcb_translate_coordinates_reply_t> origin(
            geometry ? xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, active_, x_->root(), 0, 0), nullptr)
                     : nullptr);
        if (geometry && origin) {
            const QPoint topLeft(origin->dst_x, origin->dst_y);
            now = QRectF(X11Connection::logical(topLeft),
                         X11Connection::logical(topLeft + QPoint(geometry->width, geometry->height)))
                      .toRect();
        }
    }
    if (now != fullscreen_) {
        fullscreen_ = now;
        Q_EMIT changed();
    }
    x_->settle();
}

WindowSystem& WindowSystem::system()
{
    // Never deleted, so its destructor does not run at exit.
    static auto* system = new X11WindowSystem;
    return *system;
}
