#include "Platform/ScriptHost.h"

namespace {

std::shared_ptr<ScriptHost>& installed()
{
    static std::shared_ptr<ScriptHost> host;
    return host;
}

} // namespace

std::shared_ptr<ScriptHost> ScriptHost::shared()
{
    if (installed())
        return installed();
    // The system's host lives as long as the process: its share owns nothing.
    static const std::shared_ptr<ScriptHost> host(&system(), [](ScriptHost*) {});
    return host;
}

void ScriptHost::install(std::shared_ptr<ScriptHost> host) { installed() = std::move(host); }
