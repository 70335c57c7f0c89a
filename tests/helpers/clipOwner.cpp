// An owner of the CLIPBOARD selection that misbehaves on purpose, written on bare xcb:
//   clipOwner silent [TIMES]     takes the clipboard TIMES times in a row and answers nothing
//   clipOwner slow SECONDS TEXT  offers TEXT and answers every request SECONDS late
//   clipOwner incr BYTES CHUNK [untold]  offers a text of BYTES bytes, sent in pieces of CHUNK
//                                bytes, its size told beforehand unless "untold" (as xclip does)
//   clipOwner stall BYTES        starts sending a text of BYTES bytes in pieces and stops after one
//   clipOwner secret TEXT        offers TEXT marked secret, as password managers mark a password
// Prints "ready" once it owns the clipboard, then "asked TARGET" for every request it gets.
#include "helpers/XcbPeer.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

xcb_connection_t* c = nullptr;
xcb_window_t window = 0;

xcb_atom_t atom(const char* name) { return internAtom(c, name); }

// Returns once the server has made this window the owner: "ready" must not reach a test while
// a request it makes next could still be handled before the change, as a starved server may
// take up the requests of the test's connection first.
void take()
{
    const xcb_atom_t clipboard = atom("CLIPBOARD");
    xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
    std::free(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr));
}

void notify(const xcb_selection_request_event_t& request, xcb_atom_t property) { notifySelection(c, request, property); }

// One transfer in pieces: the next piece goes once the requestor has taken the last.
struct Transfer {
    xcb_window_t requestor = 0;
    xcb_atom_t property = 0;
    size_t sent = 0;
    bool finished = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    const auto number = [&](int at, long fallback) { return argc > at ? std::atol(argv[at]) : fallback; };

    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);

    const xcb_atom_t targets = atom("TARGETS");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    const xcb_atom_t incr = atom("INCR");
    const xcb_atom_t hint = atom("x-kde-passwordManagerHint");

    std::string text;
    double delay = 0;
    size_t chunk = 0;
    const bool untold = argc > 4 && std::string(argv[4]) == "untold";
    if (mode == "slow") {
        delay = argc > 2 ? std::atof(argv[2]) : 1;
        text = argc > 3 ? argv[3] : "slow";
    } else if (mode == "incr" || mode == "stall") {
        text.resize(size_t(number(2, 1 << 20)));
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = char('a' + i % 26);
        chunk = size_t(number(3, 64 * 1024));
    } else if (mode == "secret") {
        text = argc > 2 ? argv[2] : "hunter2";
    }

    const long times = mode == "silent" ? number(2, 1) : 1;
    for (long i = 0; i < times; ++i) {
        if (i > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        take();
    }
    std::printf("ready\n");
    std::fflush(stdout);

    Transfer transfer;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_CLEAR) {
            std::free(event);
            break;
        }
        if (type == XCB_PROPERTY_NOTIFY && transfer.requestor) {
            const auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (change->window == transfer.requestor && change->atom == transfer.property
                && change->state == XCB_PROPERTY_DELETE && !transfer.finished && !(mode == "stall" && transfer.sent > 0)) {
                const size_t size = std::min(chunk, text.size() - transfer.sent);
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, transfer.requestor, transfer.property, utf8, 8,
                                    uint32_t(size), text.data() + transfer.sent);
                transfer.sent += size;
                transfer.finished = size == 0;
                xcb_flush(c);
            }
        }
        if (type == XCB_SELECTION_REQUEST) {
            const auto request = *reinterpret_cast<xcb_selection_request_event_t*>(event);
            std::printf("asked %s\n", atomName(c, request.target).c_str());
            std::fflush(stdout);
            if (mode == "silent") {
                std::free(event);
                continue;
            }
            if (delay > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(long(delay * 1000)));
            const xcb_atom_t property = request.property ? request.property : request.target;
            if (request.target == targets) {
                std::vector<xcb_atom_t> offered{targets, utf8};
                if (mode == "secret")
                    offered.push_back(hint);
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                                    uint32_t(offered.size()), offered.data());
                notify(request, property);
            } else if (request.target == hint) {
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, utf8, 8, 6, "secret");
                notify(request, property);
            } else if (request.target == utf8 && chunk > 0) {
                const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(c, request.requestor, XCB_CW_EVENT_MASK, &events);
                const uint32_t size = uint32_t(text.size());
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, incr, 32, untold ? 0 : 1, &size);
                transfer = {request.requestor, property, 0, false};
                notify(request, property);
            } else if (request.target == utf8) {
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, utf8, 8,
                                    uint32_t(text.size()), text.data());
                notify(request, property);
            } else {
                notify(request, XCB_ATOM_NONE);
            }
        }
        std::free(event);
    }
    xcb_disconnect(c);
    return 0;
}
