#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Pieces of the X protocol for the helpers that play other programs on the display.

inline xcb_atom_t internAtom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

inline std::string atomName(xcb_connection_t* c, xcb_atom_t atom)
{
    xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
    std::string name = reply ? std::string(xcb_get_atom_name_name(reply), size_t(xcb_get_atom_name_name_length(reply))) : "";
    std::free(reply);
    return name;
}

// Tells the requestor that its request is answered in `property`, or refused with none.
inline void notifySelection(xcb_connection_t* c, const xcb_selection_request_event_t& request, xcb_atom_t property)
{
    xcb_selection_notify_event_t event{};
    event.response_type = XCB_SELECTION_NOTIFY;
    event.time = request.time;
    event.requestor = request.requestor;
    event.selection = request.selection;
    event.target = request.target;
    event.property = property;
    xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

// A window shown among the children of another, with its place in it.
struct MappedWindow {
    xcb_window_t id;
    int x, y, width, height;
};

// The children of `parent` that are mapped and viewable, bottom first.
inline std::vector<MappedWindow> mappedChildren(xcb_connection_t* c, xcb_window_t parent)
{
    std::vector<MappedWindow> shown;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr);
    if (!tree)
        return shown;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr);
        if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            shown.push_back({children[i], geometry->x, geometry->y, geometry->width, geometry->height});
        std::free(attributes);
        std::free(geometry);
    }
    std::free(tree);
    return shown;
}

// The process that made `window`, as the window says; 0 when it does not say.
inline long windowOwner(xcb_connection_t* c, xcb_window_t window)
{
    xcb_get_property_reply_t* pid = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, internAtom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr);
    long owner = 0;
    if (pid && pid->format == 32 && xcb_get_property_value_length(pid) == 4)
        owner = long(*static_cast<const uint32_t*>(xcb_get_property_value(pid)));
    std::free(pid);
    return owner;
}
