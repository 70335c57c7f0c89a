#pragma once

#include <xcb/xcb.h>

#include "Platform/Linux/X11Reply.h"

// A connection of our own to the X display in $DISPLAY, closed with the object. Without a
// display, when the server cannot be reached, or when it has no screen of the number asked for,
// there is no connection. The root is that screen's.
class X11Display {
public:
    X11Display();
    ~X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    // Null when there is no connection.
    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return root_; }

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};
