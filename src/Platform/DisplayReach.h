#pragma once

// Whether the X display that $DISPLAY names takes a connection now. Asked before Qt starts on it:
// Qt aborts the program on a display it cannot open.
bool x11DisplayReachable();
