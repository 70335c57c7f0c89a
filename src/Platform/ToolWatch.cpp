/*
 * Keeps one watch pointer per thread, which nested scopes replace and put back in turn.
 */
#include "Platform/ToolWatch.h"

namespace {
thread_local ToolWatch* currentWatch = nullptr;
}

ToolWatch* ToolWatch::current()
{
    return currentWatch;
}

ToolWatch::Scope::Scope(ToolWatch& watch) : previous_(currentWatch)
{
    currentWatch = &watch;
}

ToolWatch::Scope::~Scope()
{
    currentWatch = previous_;
}
