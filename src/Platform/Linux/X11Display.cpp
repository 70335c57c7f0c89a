/*
 * Opens a connection to $DISPLAY without Qt, so that it can be tested before Qt tries it, and
 * keeps it only if the requested screen exists.
 */
#include "Platform/Linux/X11Display.h"

#include "Platform/DisplayReach.h"

#include <QtGlobal>

X11Display::X11Display()
{
    if (!qEnvironmentVariableIsSet("DISPLAY"))
        return;
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(connection)) {
        // xcb_connect returns an object even on failure, and that has to be released too.
        xcb_disconnect(connection);
        return;
    }
    // A screen number the server does not have (":0.5") still connects; Qt would abort on it.
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // With one screen and number 5, one step leaves rem at 0, and the display is refused.
    for (; roots.rem > 0 && screen > 0; --screen)
        xcb_screen_next(&roots);
    if (roots.rem <= 0 || screen < 0) {
        xcb_disconnect(connection);
        return;
    }
    connection_ = connection;
    root_ = roots.data->root;
}

X11Display::~X11Display()
{
    if (connection_)
        xcb_disconnect(connection_);
}

bool x11DisplayReachable() { return X11Display().connection() != nullptr; }
