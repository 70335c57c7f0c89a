/*
 * Chooses between an installed input, which is not owned here, and one lasting X11 input made when
 * first needed.
 */
#include "Platform/GlobalInput.h"

#include "Platform/X11GlobalInput.h"

namespace {

GlobalInput* installed = nullptr;

} // namespace

GlobalInput& GlobalInput::shared()
{
    if (installed)
        return *installed;
    static auto* system = new X11GlobalInput;
    return *system;
}

void GlobalInput::install(GlobalInput* input) { installed = input; }
