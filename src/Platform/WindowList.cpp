/*
 * Gives an empty function, which callers must test before calling.
 */
#include "Platform/WindowList.h"

WindowList onScreenWindows() { return {}; }
