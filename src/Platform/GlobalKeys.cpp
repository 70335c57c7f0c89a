/*
 * Gives callers the installed keys, or a single XCB instance created on demand and kept until the
 * process ends.
 */
#include "Platform/GlobalKeys.h"

#include "Platform/XcbGlobalKeys.h"

namespace {

GlobalKeys* installed = nullptr;

} // namespace

GlobalKeys& GlobalKeys::shared()
{
    if (installed)
        return *installed;
    static auto* system = new XcbGlobalKeys;
    return *system;
}

void GlobalKeys::install(GlobalKeys* keys) { installed = keys; }
