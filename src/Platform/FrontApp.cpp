/*
 * Hands out the installed instance, or else an X11 one made on first use and never deleted.
 */
#include "Platform/FrontApp.h"

#include "Platform/X11FrontApp.h"

namespace {

FrontApp* installed = nullptr;

} // namespace

FrontApp& FrontApp::shared()
{
    if (installed)
        return *installed;
    static auto* system = new X11FrontApp;
    return *system;
}

void FrontApp::install(FrontApp* app) { installed = app; }
