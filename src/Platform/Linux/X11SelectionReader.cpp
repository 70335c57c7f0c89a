/*
 * Reads an X selection by asking its owner for one format after another, on a connection kept from
 * one reading to the next. read() makes a window for the answers, learns which formats are offered
 * and picks files, text or an image; fetch() gets one format, and pieces() takes an answer that
 * comes in parts. Waits for the owner go through waitFor(), which a deadline, a lost connection or
 * a stale reading ends early. The reading's byte limit holds for each format fetched. Connection,
 * atoms and name cache are shared without a lock, so calls of read() must not overlap; wake() is
 * the one call meant to come during a reading.
 */
#include "Platform/Linux/X11SelectionReader.h"

#include <QMimeData>
#include <QScopeGuard>
#include <QString>
#include <QUrl>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Text formats in the order they are asked for, and whether each comes as UTF-8 (else Latin-1).
struct TextFormat {
    QLatin1String name;
    bool utf8;
};
const TextFormat textFormats[] = {{QLatin1String("UTF8_STRING"), true},
                                  {QLatin1String("text/plain;charset=utf-8"), true},
                                  {QLatin1String("STRING"), false},
                                  {QLatin1String("TEXT"), true},
                                  {QLatin1String("text/plain"), true}};

bool blank(const QString& text)
{
    // Empty text counts as blank too, since all_of holds over no characters.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

const xcb_selection_notify_event_t* selectionNotify(const xcb_generic_event_t* event)
{
    // The top bit marks an event sent by another client. Owners send this notice that way, so
    // without the mask it would never match.
    return (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY
               ? reinterpret_cast<const xcb_selection_notify_event_t*>(event)
               : nullptr;
}

} // namespace

// One reading: the window it asks from, what it asks for, and whether the owner has failed to
// answer, after which it is asked nothing more.
struct X11SelectionReader::Asking {
    xcb_window_t window;
    xcb_atom_t selection;
    // This and `stale` are references to read()'s arguments, so an Asking must not outlive that
    // call.
    const Pasteboard::Reading& reading;
    const std::function<bool()>& stale;
    // Set when a wait ends without its event. Otherwise a hung owner would cost a full answerLimit
    // for each further format tried.
    bool unanswered = false;
};

X11SelectionReader::X11SelectionReader() = default;

X11SelectionReader::~X11SelectionReader()
{
    if (connection_)
        xcb_disconnect(connection_);
}

// Ends nothing by itself: it interrupts the poll in waitFor(), which then asks stale() again. What
// makes the reading stale must therefore be set before this call.
void X11SelectionReader::wake() { wake_.signal(); }

bool X11SelectionReader::connect()
{
    if (connection_ && !xcb_connection_has_error(connection_))
        return true;
    if (connection_)
        xcb_disconnect(connection_);
    // Atom numbers hold for one run of the server, so names learned over the lost connection may
    // be wrong on the new one.
    names_.clear();
    int screen = 0;
    connection_ = xcb_connect(nullptr, &screen);
    // xcb_connect() gives an object even when it fails, and that object too has to be
    // disconnected.
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return false;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Steps to the display's default screen; the test of rem keeps it from going past the last
    // one.
    for (int i = 0; i < screen && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    root_ = screens.data->root;
    clipboard_ = atom("CLIPBOARD");
    drag_ = atom("XdndSelection");
    targets_ = atom("TARGETS");
    property_ = atom("QUILLMERE_CLIPBOARD");
    incr_ = atom("INCR");
    return true;
}

// Creates the atom where the server has none of that name. Each call waits for a round trip,
// unlike the batch in learnNames().
xcb_atom_t X11SelectionReader::atom(const char* name)
{
    X11Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Makes sure names_ has an entry for each of `atoms`. The cache is cleared before the lookup and
// not after, so the names read() is about to use are still there.
void X11SelectionReader::learnNames(const std::vector<xcb_atom_t>& atoms)
{
    // Owners may name new formats with every copy.
    if (names_.size() > maxNames)
        names_.clear();
    // All unknown names are asked for at once, then their answers collected.
    std::vector<std::pair<xcb_atom_t, xcb_get_atom_name_cookie_t>> asked;
    for (xcb_atom_t atom : atoms)
        if (!names_.contains(atom))
            asked.emplace_back(atom, xcb_get_atom_name(connection_, atom));
    for (const auto& [atom, cookie] : asked) {
        xcb_generic_error_t* error = nullptr;
        X11Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(connection_, cookie, &error));
        std::free(error);
        // A name that could not be had is stored empty: it is not asked for again, and read()
        // leaves that format out.
        names_.insert(atom, reply ? QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                                        xcb_get_atom_name_name_length(reply.get()))
                                  : QString());
    }
}

Pasteboard::Content X11SelectionReader::read(const Pasteboard::Reading& reading, const std::function<bool()>& stale)
{
    Pasteboard::Content content;
    if (stale() || !connect())
        return content;
    // Indexed by the value of reading.selection, so the order here has to follow that enum.
    const xcb_atom_t selections[] = {clipboard_, XCB_ATOM_PRIMARY, drag_};
    const xcb_atom_t selection = selections[int(reading.selection)];
    // A new window for each reading lets fetch() tell a late answer to an earlier one by its
    // requestor.
    Asking asking{xcb_generate_id(connection_), selection, reading, stale};
    // Chosen before anything is asked, because pieces() learns of each part by a property event.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, asking.window, root_, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    // Runs on each return below, and the server drops the window's property along with it.
    const auto done = qScopeGuard([&] {
        xcb_destroy_window(connection_, asking.window);
        xcb_flush(connection_);
    });

    std::vector<xcb_atom_t> atoms;
    if (reading.offered.isEmpty()) {
        const std::optional<QByteArray> list = fetch(asking, targets_);
        if (!list)
            return content;
        // The list is an array of four-byte atoms: 40 bytes make 10, and a remainder short of four
        // bytes is dropped. Copied with memcpy because a byte array promises no alignment for
        // atoms.
        atoms.resize(size_t(std::min<qsizetype>(list->size() / 4, maxFormats)));
        std::memcpy(atoms.data(), list->constData(), atoms.size() * 4);
    } else {
        for (const QString& type : reading.offered.first(std::min<qsizetype>(reading.offered.size(), maxFormats)))
            atoms.push_back(atom(type.toLatin1().constData()));
    }
    learnNames(atoms);
    QHash<QString, xcb_atom_t> offered;
    for (xcb_atom_t atom : atoms) {
        const QString& name = names_.value(atom);
        // A repeated name keeps its first atom, so content.types stays in the owner's order
        // without duplicates.
        if (name.isEmpty() || offered.contains(name))
            continue;
        offered.insert(name, atom);
        content.types.append(name);
    }
    // Tested before any data is asked for, so a refused type yields the list of types and nothing
    // more.
    for (const QString& type : content.types)
        if (reading.refused.contains(type))
            return content;

    using Fetch = Pasteboard::Fetch;
    // Files are looked for only under Fetch::first. A list without local files, such as one of web
    // links, falls through to the text formats.
    if (const xcb_atom_t uris = reading.fetch == Fetch::first ? offered.value(QStringLiteral("text/uri-list")) : 0) {
        if (const std::optional<QByteArray> bytes = fetch(asking, uris))
            content.files = filesOf(*bytes);
        if (!content.files.isEmpty())
            return content;
    }
    for (const TextFormat& format : reading.fetch == Fetch::picture ? std::span<const TextFormat>() : textFormats) {
        const xcb_atom_t target = offered.value(format.name);
        if (!target)
            continue;
        if (const std::optional<QByteArray> bytes = fetch(asking, target)) {
            QString text = format.utf8 ? QString::fromUtf8(*bytes) : QString::fromLatin1(*bytes);
            // Decoding keeps room for one character a byte; the history keeps it for long.
            text.squeeze();
            if (!blank(text)) {
                content.text = std::move(text);
                return content;
            }
        }
        // Only the first text format offered is tried. If it is refused or blank, the reading goes
        // on to an image, not to another encoding of the same text.
        break;
    }
    if (reading.fetch == Fetch::text)
        return content;
    const auto image = std::find_if(content.types.cbegin(), content.types.cend(),
                                    [](const QString& type) { return type.startsWith(QLatin1String("image/")); });
    if (image == content.types.cend())
        return content;
    // PNG wins wherever it stands: bmp then png gives png, while bmp then jpeg gives bmp, the
    // first listed.
    const QString type = content.types.contains(QLatin1String("image/png")) ? QStringLiteral("image/png") : *image;
    if (const std::optional<QByteArray> bytes = fetch(asking, offered.value(type)); bytes && !bytes->isEmpty()) {
        content.image = *bytes;
        content.imageType = type;
    }
    return content;
}

// Asks the owner to put the selection, as `target`, into property_ on our window, and takes it
// from there. Nothing is returned for a refusal, a missing answer or one over maxBytes; an empty
// array is an answer that held no bytes.
std::optional<QByteArray> X11SelectionReader::fetch(Asking& asking, xcb_atom_t target)
{
    if (asking.unanswered)
        return std::nullopt;
    xcb_convert_selection(connection_, asking.window, asking.selection, target, property_,
                          asking.reading.time ? asking.reading.time : XCB_CURRENT_TIME);
    // Without the flush the request could still sit in the output buffer while waitFor() sleeps.
    xcb_flush(connection_);
    const auto answer = waitFor(asking, Clock::now() + answerLimit, [&](const xcb_generic_event_t* event) {
        const auto* notify = selectionNotify(event);
        return notify && notify->requestor == asking.window && notify->selection == asking.selection
            && notify->target == target;
    });
    if (!answer) {
        asking.unanswered = true;
        return std::nullopt;
    }
    // No property means the owner declines this format. It did answer, so `unanswered` stays false
    // and other formats may still be asked for.
    if (selectionNotify(answer.get())->property == XCB_ATOM_NONE)
        return std::nullopt;

    // The size first, so that an answer over the cap is never taken in.
    const auto head = property(asking.window, false, 1);
    if (!head)
        return std::nullopt;
    if (head->type == incr_) {
        // The owner tells a size no larger than it will send.
        quint32 size = 0;
        // The look for one byte is rounded up to four, just enough for the size. A shorter value
        // leaves 0, and then only the running total in pieces() enforces the cap.
        if (xcb_get_property_value_length(head.get()) >= 4)
            std::memcpy(&size, xcb_get_property_value(head.get()), 4);
        return pieces(asking, size);
    }
    // What was read plus what remains is the full length: 4 + 996 = 1000.
    const qint64 bytes = qint64(xcb_get_property_value_length(head.get())) + head->bytes_after;
    if (bytes > asking.reading.maxBytes) {
        xcb_delete_property(connection_, asking.window, property_);
        return std::nullopt;
    }
    const auto whole = property(asking.window, true, bytes);
    if (!whole)
        return std::nullopt;
    return QByteArray(static_cast<const char*>(xcb_get_property_value(whole.get())),
                      xcb_get_property_value_length(whole.get()));
}

// Joins the parts of an incremental answer until an empty one ends it. Each part has answerLimit
// to arrive, and all of them together have transferLimit.
std::optional<QByteArray> X11SelectionReader::pieces(Asking& asking, qint64 size)
{
    const qint64 cap = asking.reading.maxBytes;
    // The announced size is a lower bound, so it can rule a transfer out but not in; the total is
    // tested again at each piece.
    if (size > cap)
        return std::nullopt;
    // Reserved at the cap, the buffer is mapped apart from the heap and given back whole when
    // freed; grown piece by piece, it left tens of megabytes in the heap for good.
    QByteArray data;
    data.reserve(cap);
    const Deadline end = Clock::now() + transferLimit;
    // Deleting the announcement asks for the first piece; deleting each piece, for the next.
    xcb_delete_property(connection_, asking.window, property_);
    xcb_flush(connection_);
    for (;;) {
        const auto arrived = waitFor(asking, std::min(end, Clock::now() + answerLimit), [&](const xcb_generic_event_t* event) {
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                return false;
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            // Our own deletions raise property events as well, and only a new value means that a
            // piece is there. The event for the announcement came ahead of the owner's notice, so
            // fetch()'s wait has already dropped it.
            return change->window == asking.window && change->atom == property_
                && change->state == XCB_PROPERTY_NEW_VALUE;
        });
        if (!arrived) {
            asking.unanswered = true;
            return std::nullopt;
        }
        // Reading zero bytes leaves the piece in place and puts its whole length in bytes_after,
        // so the cap is tested before any of it is taken in.
        const auto head = property(asking.window, false, 0);
        if (!head)
            return std::nullopt;
        const qint64 length = head->bytes_after;
        if (data.size() + length > cap)
            return std::nullopt;
        // Taken even when empty, since the deletion also tells the owner that the end was
        // received.
        const auto piece = property(asking.window, true, length);
        if (!piece)
            return std::nullopt;
        xcb_flush(connection_);
        if (length == 0) {
            // Gives back what the reserve at the cap left unused.
            data.squeeze();
            return data;
        }
        data.append(static_cast<const char*>(xcb_get_property_value(piece.get())),
                    xcb_get_property_value_length(piece.get()));
    }
}

// Reads up to `bytes` of the answer; with `take`, the server also deletes the property once
// nothing is left to read. The protocol counts in units of four bytes, so the length is rounded
// up: 1 gives 1 unit, 1000 gives 250 and 1001 gives 251. Null when the request fails.
X11Reply<xcb_get_property_reply_t> X11SelectionReader::property(xcb_window_t window, bool take, qint64 bytes)
{
    return X11Reply<xcb_get_property_reply_t>(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, take, window, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, uint32_t((bytes + 3) / 4)),
        nullptr));
}

// Returns the first event that `wanted` accepts and drops the others for good, so nothing else may
// rely on events from this connection during a wait.
X11Reply<xcb_generic_event_t> X11SelectionReader::waitFor(Asking& asking, Deadline deadline,
                                                          const std::function<bool(const xcb_generic_event_t*)>& wanted)
{
    for (;;) {
        // The queue is emptied before sleeping: poll() sees only the socket and would sleep on an
        // event xcb has already read.
        while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_)) {
            X11Reply<xcb_generic_event_t> event(raw);
            if (wanted(raw))
                return event;
        }
        if (xcb_connection_has_error(connection_) || asking.stale())
            return nullptr;
        // Rounded up, so that 0.4 ms left becomes a wait of 1 ms and not an early end.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return nullptr;
        pollfd watched[2]{{xcb_get_file_descriptor(connection_), POLLIN, 0}, {wake_.fd(), POLLIN, 0}};
        // Without a valid wake_ only the socket is polled, and the second entry's revents stays 0.
        // A wake is cleared before the loop asks stale() again, so a signal that comes later still
        // ends the next poll.
        if (::poll(watched, wake_.valid() ? 2 : 1, int(left)) > 0 && (watched[1].revents & POLLIN))
            wake_.clear();
    }
}

// QMimeData does the parsing of the list; URLs that are not local files are then dropped, so the
// result can be empty though the list was not.
QList<QUrl> X11SelectionReader::filesOf(const QByteArray& uriList)
{
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uriList);
    QList<QUrl> files = data.urls();
    files.removeIf([](const QUrl& url) { return !url.isLocalFile(); });
    return files;
}
