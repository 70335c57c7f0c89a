#include "Platform/Haptics.h"

namespace {

Haptics* installed = nullptr;

} // namespace

void Haptics::perform(HapticPattern) {}

Haptics& Haptics::shared()
{
    static Haptics none;
    return installed ? *installed : none;
}

void Haptics::install(Haptics* haptics) { installed = haptics; }
