/*
 * Hands out the installed window system, or else one X11 instance made on first need and never
 * deleted.
 */
#include "Platform/WindowSystem.h"

#include "Platform/X11WindowSystem.h"

namespace {

WindowSystem* installed = nullptr;

} // namespace

WindowSystem& WindowSystem::shared()
{
    if (installed)
        return *installed;
    static auto* system = new X11WindowSystem;
    return *system;
}

void WindowSystem::install(WindowSystem* system) { installed = system; }
