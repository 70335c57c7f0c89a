/*
 * Hands out the installed workspace, or else a desktop one made on first use from the application
 * folders.
 */
#include "Platform/Workspace.h"

#include "Platform/DesktopWorkspace.h"

namespace {

Workspace* installed = nullptr;

} // namespace

Workspace& Workspace::shared()
{
    if (installed)
        return *installed;
    static auto* desktop = new DesktopWorkspace(DesktopEntry::applicationFolders());
    return *desktop;
}

void Workspace::install(Workspace* workspace) { installed = workspace; }
