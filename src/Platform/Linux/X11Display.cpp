#include "Platform/Linux/X11Display.h"

#include "Platform/DisplayReach.h"

#include <QtGlobal>

X11Display::X11Display()
{
    if (!qEnvironmentVariableIsSet("DISPLAY"))
        return;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    connection_ = connection;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

X11Display::~X11Display()
{
    if (connection_)
        xcb_disconnect(connection_);
}

bool x11DisplayReachable() { return X11Display().connection() != nullptr; }
