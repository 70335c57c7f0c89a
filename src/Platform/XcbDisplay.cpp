/*
 * Opens an X connection when DISPLAY is set and takes the first screen's root window. xcb_connect
 * returns an object even on failure, so that one is disconnected too.
 */
#include "Platform/XcbDisplay.h"

#include <QtGlobal>

XcbDisplay::XcbDisplay()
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

XcbDisplay::~XcbDisplay()
{
    if (connection_)
        xcb_disconnect(connection_);
}
