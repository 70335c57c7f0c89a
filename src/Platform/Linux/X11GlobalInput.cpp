#include "Platform/Linux/X11GlobalInput.h"

#include "Platform/LastingQueue.h"
#include "Platform/Linux/X11Connection.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMimeData>
#include <QThreadPool>

#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <cstring>

namespace {

const QString dragSelection = QStringLiteral("XdndSelection");
const QString probeProperty = QStringLiteral("QUILLMERE_DRAG_PROBE");
const QString uriList = QStringLiteral("text/uri-list");
// A source that refuses every type is asked again this often, as long as the button that drags
// is held and at least this many times: a starved source may list its types seconds late.
constexpr double retryAfter = 0.1;
constexpr int minRetries = 10;
const QStringList unknownTypes{QStringLiteral("TARGETS"), uriList, QStringLiteral("image/png")};
// The first look at a URL list, in 32-bit words: plenty to see whether it holds a file.
constexpr uint32_t firstLook = 16384;
// The longest URL list read, and the most of it read off the server in one turn.
constexpr qint64 maxListBytes = 16 * 1024 * 1024;
constexpr uint32_t stepWords = 256 * 1024;
// For each piece of a list handed over in pieces, and for all of them.
constexpr double pieceLimit = 2;
constexpr double listLimit = 15;

QList<QUrl> urlsOf(const QByteArray& list)
{
    QMimeData data;
    data.setData(uriList, list);
    return data.urls();
}

// What a list cut off anywhere names for sure: its lines up to the last line break.
QByteArray completeLines(const QByteArray& list) { return list.first(list.lastIndexOf('\n') + 1); }

// The bytes of a list's first entries that the main thread makes into URLs itself, enough to
// tell whether it holds a file; thousands of entries take longer than a turn may last.
constexpr qsizetype glanceBytes = 4096;
// The complete lines of `list` up to the first line break past `glanceBytes`.
QByteArray firstLines(const QByteArray& list)
{
    const qsizetype end = list.indexOf('\n', glanceBytes);
    return end < 0 ? completeLines(list) : list.first(end + 1);
}

// Makes long lists into URLs, one at a time.
QThreadPool& parsing()
{
    static QThreadPool& queue = LastingQueue::make("quillmere.droplist");
    return queue;
}

// The names of the atoms a property holds; empty when it holds no atoms.
QStringList atomNames(X11Connection& x, const xcb_get_property_reply_t* property)
{
    QStringList names;
    if (!property || property->format != 32)
        return names;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(property));
    const int count = xcb_get_property_value_length(property) / 4;
    for (int i = 0; i < count; ++i)
        names.append(x.atomName(atoms[i]));
    return names;
}

Qt::MouseButton buttonOf(quint32 button)
{
    switch (button) {
    case 1:
        return Qt::LeftButton;
    case 2:
        return Qt::MiddleButton;
    case 3:
        return Qt::RightButton;
    case 8:
        return Qt::BackButton;
    case 9:
        return Qt::ForwardButton;
    default:
        return Qt::NoButton; // 4...7 are the wheel's steps
    }
}

} // namespace

X11GlobalInput::X11GlobalInput(QObject* parent) : GlobalInput(parent), x_(X11Connection::shared())
{
    if (!x_)
        return;
    xcb_connection_t* c = x_->get();

    const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
    // Raw events reach root listeners during other clients' grabs (a drag) from version 2.1 on.
    X11Reply<xcb_input_xi_query_version_reply_t> version(
        input && input->present ? xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr) : nullptr);
    if (version && (version->major_version > 2 || version->minor_version >= 1)) {
        inputOpcode_ = input->major_opcode;
        struct {
            xcb_input_event_mask_t head;
            uint32_t mask;
        } select{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                 XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS
                     | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE};
        xcb_input_xi_select_events(c, x_->root(), 1, &select.head);
    }

    fixesEvent_ = x_->fixesEvent();
    if (fixesEvent_) {
        xcb_xfixes_select_selection_input(c, x_->window(), x_->atom(dragSelection),
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    }

    // Buttons held at start-up are known from here on; later changes come as events.
    X11Reply<xcb_query_pointer_reply_t> now(xcb_query_pointer_reply(c, xcb_query_pointer(c, x_->root()), nullptr));
    if (now) {
        const quint16 mask = now->mask;
        if (mask & XCB_BUTTON_MASK_1)
            buttons_ |= Qt::LeftButton;
        if (mask & XCB_BUTTON_MASK_2)
            buttons_ |= Qt::MiddleButton;
        if (mask & XCB_BUTTON_MASK_3)
            buttons_ |= Qt::RightButton;
    }
    position_ = x_->atom(QStringLiteral("XdndPosition"));
    leave_ = x_->atom(QStringLiteral("XdndLeave"));
    drop_ = x_->atom(QStringLiteral("XdndDrop"));
    QCoreApplication::instance()->installNativeEventFilter(this);
    x_->listen([this](const xcb_generic_event_t* event) { handle(event); });
    x_->afterBatch([this] { deliverMotion(); });
    x_->settle();
}

X11GlobalInput::~X11GlobalInput()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11GlobalInput::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (type != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->format != 32)
        return false;
    if (client->type == position_) {
        positionTime_ = client->data.data32[3];
        heldMove_ = *client;
        return false;
    }
    // The dropped data is served to requests stamped with the drop's time.
    if (client->type == drop_)
        positionTime_ = client->data.data32[2];
    if ((client->type == leave_ || client->type == drop_) && heldMove_ && heldMove_->window == client->window)
        heldMove_.reset();
    return false;
}

QPointF X11GlobalInput::pointer() const
{
    if (!x_)
        return QCursor::pos();
    xcb_connection_t* c = x_->get();
    X11Reply<xcb_query_pointer_reply_t> now(xcb_query_pointer_reply(c, xcb_query_pointer(c, x_->root()), nullptr));
    // Events that came before the answer were read off the socket with it; unannounced, a press
    // or release would wait there for the next event.
    x_->settle();
    return now ? X11Connection::logical(QPoint(now->root_x, now->root_y)) : QCursor::pos();
}

void X11GlobalInput::handle(const xcb_generic_event_t* event)
{
    const quint8 type = event->response_type & 0x7f;
    if (type == XCB_GE_GENERIC && inputOpcode_) {
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (generic->extension != inputOpcode_)
            return;
        const auto* raw = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event);
        switch (generic->event_type) {
        case XCB_INPUT_RAW_MOTION:
            motionPending_ = true;
            lastEventTime_ = raw->time;
            break;
        case XCB_INPUT_RAW_BUTTON_PRESS:
            rawButton(raw->detail, true);
            break;
        case XCB_INPUT_RAW_BUTTON_RELEASE:
            rawButton(raw->detail, false);
            break;
        default:
            break;
        }
    } else if (fixesEvent_ && type == fixesEvent_ + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        dragStarted(notify->owner, notify->selection_timestamp);
    } else if (type == XCB_SELECTION_NOTIFY) {
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        if (asker_ && notify->requestor == asker_ && notify->selection == x_->atom(dragSelection))
            probeAnswered(notify->property, notify->time);
    } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (inPieces_ && change->window == asker_ && change->atom == x_->atom(probeProperty)
            && change->state == XCB_PROPERTY_NEW_VALUE)
            pieceArrived();
    }
}

void X11GlobalInput::rawButton(quint32 button, bool down)
{
    const Qt::MouseButton which = buttonOf(button);
    if (which == Qt::NoButton)
        return;
    // A move that came before the press is handed on first, so the order holds.
    if (motionPending_)
        deliverMotion();
    buttons_.setFlag(which, down);
    if (which == Qt::LeftButton)
        Q_EMIT pointerEvent(down ? PointerEvent::leftDown : PointerEvent::leftUp);
}

void X11GlobalInput::deliverMotion()
{
    if (!motionPending_)
        return;
    motionPending_ = false;
    Q_EMIT pointerEvent(buttons_.testFlag(Qt::LeftButton) ? PointerEvent::leftDragged : PointerEvent::moved);
    // A mouse reports up to a thousand times a second; the island follows it at display rate.
    x_->rest(1.0 / 60);
}

void X11GlobalInput::dragStarted(xcb_window_t owner, xcb_timestamp_t time)
{
    if (dragList_ == DragList::reading) {
        // A drop that waits for the list takes what was read of it.
        stopReading();
        dragList_ = DragList::cut;
        Q_EMIT dragListRead();
    }
    ++dragCount_;
    dragTypes_.clear();
    dragUrls_.clear();
    dragList_ = DragList::unread;
    xcb_connection_t* c = x_->get();
    if (asker_)
        xcb_destroy_window(c, asker_);
    asker_ = XCB_NONE;
    heldMove_.reset();
    probes_.clear();
    retry_.cancel();
    retries_ = 0;
    if (owner == XCB_NONE)
        return;
    // The pieces of a long list are announced as changes of the window's property.
    asker_ = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, asker_, x_->root(), -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    dragOwner_ = owner;
    dragTime_ = time;
    askTime_ = time;
    dragTypes_ = listedTypes();
    if (dragTypes_.isEmpty()) {
        // Otherwise ask the source: for its list of types, else whether it gives the types that
        // matter here (Qt's sources answer only these).
        probes_ = unknownTypes;
    } else if (dragTypes_.contains(uriList)) {
        // Whether a list holds files or only web links is known from the list itself.
        probes_ = {uriList};
    }
    probeNext();
    x_->settle();
}

QStringList X11GlobalInput::listedTypes() const
{
    // A source with more than three types lists them on its window.
    xcb_connection_t* c = x_->get();
    X11Reply<xcb_get_property_reply_t> list(xcb_get_property_reply(
        c, xcb_get_property(c, 0, dragOwner_, x_->atom("XdndTypeList"), XCB_ATOM_ATOM, 0, 1024), nullptr));
    return atomNames(*x_, list.get());
}

void X11GlobalInput::probeNext()
{
    if (probes_.isEmpty())
        return;
    // A busy source may answer late; its answer is taken whenever it comes, as nothing else
    // tells whether the drag carries files.
    xcb_convert_selection(x_->get(), asker_, x_->atom(dragSelection), x_->atom(probes_.first()),
                          x_->atom(probeProperty), askTime_);
    x_->settle();
}

void X11GlobalInput::probeAnswered(xcb_atom_t property, xcb_timestamp_t time)
{
    if (probes_.isEmpty() || time != askTime_)
        return;
    const QString asked = probes_.takeFirst();
    if (property == XCB_NONE) {
        const bool unanswered = dragTypes_.isEmpty() || (dragTypes_.contains(uriList) && dragUrls_.isEmpty());
        if (probes_.isEmpty() && unanswered && (retries_ < minRetries || buttons_ != Qt::NoButton)) {
            retry_ = Scheduler::shared().after(retryAfter, [this] {
                ++retries_;
                // Qt's sources take the selection first and list their types just after.
                if (dragTypes_.isEmpty())
                    dragTypes_ = listedTypes();
                if (!dragTypes_.isEmpty() && !dragTypes_.contains(uriList))
                    return;
                QList<xcb_timestamp_t> times{dragTime_, XCB_CURRENT_TIME, lastEventTime_};
                if (heldMove_)
                    times.append(heldMove_->data.data32[3]);
                askTime_ = times[retries_ % times.size()];
                probes_ = dragTypes_.isEmpty() ? unknownTypes : QStringList{uriList};
                probeNext();
            });
            return;
        }
        probeNext();
        return;
    }
    xcb_connection_t* c = x_->get();
    X11Reply<xcb_get_property_reply_t> answer(
        xcb_get_property_reply(c, xcb_get_property(c, 1, asker_, property, XCB_ATOM_ANY, 0, firstLook), nullptr));
    probes_.clear();
    if (asked == QLatin1String("TARGETS")) {
        dragTypes_ = atomNames(*x_, answer.get());
        if (dragTypes_.contains(uriList))
            probes_ = {uriList};
        probeNext();
    } else {
        if (dragTypes_.isEmpty())
            dragTypes_ = {asked};
        if (asked == uriList && answer && answer->type == x_->atom("INCR")) {
            // Taking the announcement asked for the first piece.
            quint32 size = 0;
            if (xcb_get_property_value_length(answer.get()) >= 4)
                std::memcpy(&size, xcb_get_property_value(answer.get()), 4);
            dragList_ = DragList::reading;
            inPieces_ = true;
            if (size > maxListBytes) {
                listRead(DragList::cut);
            } else {
                listStep_ = Scheduler::shared().after(pieceLimit, [this] { listRead(DragList::cut); });
                listLimit_ = Scheduler::shared().after(listLimit, [this] { listRead(DragList::cut); });
            }
        } else if (asked == uriList && answer && answer->format == 8) {
            const QByteArray list(static_cast<const char*>(xcb_get_property_value(answer.get())),
                                  xcb_get_property_value_length(answer.get()));
            if (answer->bytes_after == 0 && list.size() <= glanceBytes) {
                dragUrls_ = urlsOf(list);
                dragList_ = DragList::whole;
            } else {
                // Its first entries tell whether it holds a file while the rest is read and
                // made into URLs.
                dragUrls_ = urlsOf(firstLines(list));
                dragList_ = DragList::reading;
                listBytes_ = list;
                if (answer->bytes_after == 0)
                    listRead(DragList::whole);
                else if (list.size() + qint64(answer->bytes_after) > maxListBytes)
                    listRead(DragList::cut);
                else
                    readRest();
            }
            moveAgain();
        }
    }
    x_->settle();
}

void X11GlobalInput::readRest()
{
    listStep_ = Scheduler::shared().after(0, [this] {
        xcb_connection_t* c = x_->get();
        X11Reply<xcb_get_property_reply_t> part(xcb_get_property_reply(
            c, xcb_get_property(c, 0, asker_, x_->atom(probeProperty), XCB_ATOM_ANY, uint32_t(listBytes_.size() / 4), stepWords),
            nullptr));
        if (!part || part->format != 8) {
            listRead(DragList::cut);
            return;
        }
        listBytes_.append(static_cast<const char*>(xcb_get_property_value(part.get())),
                          xcb_get_property_value_length(part.get()));
        if (part->bytes_after == 0)
            listRead(DragList::whole);
        else
            readRest();
    });
}

void X11GlobalInput::pieceArrived()
{
    xcb_connection_t* c = x_->get();
    const qint64 room = maxListBytes - listBytes_.size();
    // Taking a piece asks for the next; one that does not fit is left where it is.
    X11Reply<xcb_get_property_reply_t> piece(xcb_get_property_reply(
        c, xcb_get_property(c, 1, asker_, x_->atom(probeProperty), XCB_ATOM_ANY, 0, uint32_t(room / 4 + 1)), nullptr));
    x_->settle();
    const int length = piece ? xcb_get_property_value_length(piece.get()) : 0;
    if (!piece || piece->bytes_after > 0 || length > room) {
        listRead(DragList::cut);
    } else if (length == 0) {
        listRead(DragList::whole);
    } else {
        listBytes_.append(static_cast<const char*>(xcb_get_property_value(piece.get())), length);
        listStep_ = Scheduler::shared().after(pieceLimit, [this] { listRead(DragList::cut); });
        // Its first entries tell whether it holds a file while the rest comes, however slowly.
        if (dragUrls_.isEmpty()) {
            dragUrls_ = urlsOf(firstLines(listBytes_));
            if (!dragUrls_.isEmpty())
                moveAgain();
        }
    }
}

void X11GlobalInput::stopReading()
{
    listStep_.cancel();
    listLimit_.cancel();
    // A long answer is let go of; deleting a piece would ask for the next.
    if (!inPieces_) {
        xcb_delete_property(x_->get(), asker_, x_->atom(probeProperty));
        x_->settle();
    }
    inPieces_ = false;
    listBytes_ = {};
}

void X11GlobalInput::listRead(DragList end)
{
    const QByteArray list = end == DragList::whole ? listBytes_ : completeLines(listBytes_);
    stopReading();
    // A list of thousands of files takes longer to make into URLs than a turn may last.
    parsing().start([this, list, end, drag = dragCount_] {
        const QList<QUrl> urls = urlsOf(list);
        QMetaObject::invokeMethod(this, [this, urls, end, drag] {
            if (drag != dragCount_ || dragList_ != DragList::reading)
                return;
            dragUrls_ = urls;
            dragList_ = end;
            Q_EMIT dragListRead();
            moveAgain();
            x_->settle();
        }, Qt::QueuedConnection);
    });
}

void X11GlobalInput::moveAgain()
{
    if (!heldMove_)
        return;
    // Only while the drag is still over that window: the source may have moved it on to another
    // already, and a move replayed behind that one would take Qt's drag back to a window the
    // source has left.
    xcb_connection_t* c = x_->get();
    X11Reply<xcb_query_pointer_reply_t> now(xcb_query_pointer_reply(c, xcb_query_pointer(c, x_->root()), nullptr));
    if (!now || now->child != heldMove_->window)
        return;
    // Sent through the server like the source's own, it reaches Qt's connection after the list.
    xcb_send_event(c, 0, heldMove_->window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&*heldMove_));
}

GlobalInput& GlobalInput::system()
{
    static auto* system = new X11GlobalInput;
    return *system;
}
