#include "Platform/WindowList.h"

QList<ListedWindow> onScreenWindows() { return {}; }
