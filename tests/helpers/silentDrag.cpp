// A drag source that stops handing over what it drags, as a program that hangs in the middle of a
// drag does: it offers a list of files (text/uri-list, naming FILE) to the window at X, Y of the
// screen through XDND messages, drops it there after a second and a half, answers the first
// ANSWERED requests for its data and leaves the rest unanswered. Prints "ready" once it has
// dropped, then "asked TARGET" for every request and "finished 1" (taken) or "finished 0"
// (refused) when the window ends the drop, until it is ended. Usage:
//   silentDrag X Y FILE ANSWERED [PIECE [PIECES]]
// FILE may be "list:" and a file that names the files to drag, one a line. With PIECE the list
// is handed over in pieces of that many bytes (INCR), and with PIECES only that many of them.
#include "helpers/XcbPeer.h"

#include <xcb/xcb.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

xcb_connection_t* c = nullptr;

xcb_atom_t atom(const char* name) { return internAtom(c, name); }

void tell(xcb_window_t target, xcb_atom_t type, uint32_t a, uint32_t b, uint32_t c2, uint32_t d, uint32_t e)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = target;
    message.type = type;
    message.data.data32[0] = a;
    message.data.data32[1] = b;
    message.data.data32[2] = c2;
    message.data.data32[3] = d;
    message.data.data32[4] = e;
    xcb_send_event(c, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(c);
}

// A list handed over in pieces: where they go, how far it has come, and how many pieces may
// still go.
struct Pieces {
    xcb_window_t requestor = XCB_NONE;
    xcb_atom_t property = XCB_NONE;
    size_t size = 0;
    size_t sent = 0;
    int left = -1;
    bool done = true;
};
Pieces pieces;

// The list of files to drag: FILE, or the files a "list:" file names.
std::string listOf(const std::string& file)
{
    if (file.rfind("list:", 0) != 0)
        return "file://" + file + "\r\n";
    std::ifstream named(file.substr(5));
    std::string list;
    for (std::string line; std::getline(named, line);)
        if (!line.empty())
            list += "file://" + line + "\r\n";
    return list;
}

// Hands over the list of formats or the list of files, as asked.
void answer(const xcb_selection_request_event_t& request, xcb_atom_t targets, xcb_atom_t uriList, const std::string& list)
{
    const xcb_atom_t property = request.property ? request.property : request.target;
    if (request.target == targets) {
        const xcb_atom_t offered[] = {targets, uriList};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 2, offered);
    } else if (request.target == uriList && pieces.size > 0) {
        // Each piece follows the deletion of the one before.
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, request.requestor, XCB_CW_EVENT_MASK, &events);
        const uint32_t size = uint32_t(list.size());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, internAtom(c, "INCR"), 32, 1, &size);
        pieces.requestor = request.requestor;
        pieces.property = property;
        pieces.sent = 0;
        pieces.done = false;
    } else if (request.target == uriList) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, uriList, 8, uint32_t(list.size()),
                            list.data());
    }
    notifySelection(c, request, request.target == targets || request.target == uriList ? property : xcb_atom_t(XCB_ATOM_NONE));
}

// The next piece, once the one before is taken; the last is empty.
void nextPiece(const xcb_property_notify_event_t& change, xcb_atom_t uriList, const std::string& list)
{
    if (pieces.done || change.window != pieces.requestor || change.atom != pieces.property
        || change.state != XCB_PROPERTY_DELETE || pieces.left == 0)
        return;
    if (pieces.left > 0)
        --pieces.left;
    const size_t length = std::min(pieces.size, list.size() - pieces.sent);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, pieces.requestor, pieces.property, uriList, 8, uint32_t(length),
                        list.data() + pieces.sent);
    pieces.sent += length;
    pieces.done = length == 0;
    xcb_flush(c);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || argc > 7)
        return 2;
    const int16_t x = int16_t(std::atoi(argv[1]));
    const int16_t y = int16_t(std::atoi(argv[2]));
    const std::string list = listOf(argv[3]);
    int answers = std::atoi(argv[4]);
    if (argc > 5)
        pieces.size = size_t(std::atol(argv[5]));
    if (argc > 6)
        pieces.left = std::atoi(argv[6]);
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t source = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, source, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t uriList = atom("text/uri-list");
    const xcb_atom_t targets = atom("TARGETS");
    const xcb_atom_t copy = atom("XdndActionCopy");
    const xcb_atom_t status = atom("XdndStatus");
    const xcb_atom_t finished = atom("XdndFinished");
    xcb_set_selection_owner(c, source, atom("XdndSelection"), XCB_CURRENT_TIME);

    // Each position goes to the top-level window at the point, which changes as windows come
    // and go: the one left is told, and the one entered.
    const xcb_atom_t enter = atom("XdndEnter");
    const xcb_atom_t leave = atom("XdndLeave");
    const xcb_atom_t position = atom("XdndPosition");
    xcb_window_t target = XCB_NONE;
    const auto move = [&] {
        xcb_translate_coordinates_reply_t* at
            = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, root, root, x, y), nullptr);
        const xcb_window_t under = at ? at->child : XCB_NONE;
        std::free(at);
        if (under != target) {
            if (target != XCB_NONE)
                tell(target, leave, source, 0, 0, 0, 0);
            target = under;
            if (target != XCB_NONE)
                tell(target, enter, source, 5u << 24, uriList, 0, 0);
        }
        if (target != XCB_NONE)
            tell(target, position, source, 0, uint32_t(x) << 16 | uint16_t(y), XCB_CURRENT_TIME, copy);
    };
    move();
    if (target == XCB_NONE)
        return 1;

    int positions = 0;
    bool dropped = false;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            // Held a while over the window, as a hand does, then dropped.
            if (message->type == status && !dropped && ++positions < 15) {
                ::usleep(100'000);
                move();
            } else if (message->type == status && !dropped) {
                dropped = true;
                std::puts("ready");
                tell(target, atom("XdndDrop"), source, 0, XCB_CURRENT_TIME, 0, 0);
            } else if (message->type == finished) {
                std::printf("finished %u\n", message->data.data32[1] & 1);
            }
        } else if (type == XCB_SELECTION_REQUEST) {
            const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
            std::printf("asked %s\n", atomName(c, request->target).c_str());
            if (answers-- > 0)
                answer(*request, targets, uriList, list);
        } else if (type == XCB_PROPERTY_NOTIFY) {
            nextPiece(*reinterpret_cast<xcb_property_notify_event_t*>(event), uriList, list);
        }
        std::fflush(stdout);
        std::free(event);
    }
    xcb_disconnect(c);
    return 0;
}
