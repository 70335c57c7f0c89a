/*
 * Ignores each pattern, through one static instance made on first use.
 */
#include "Platform/Haptics.h"

void Haptics::perform(HapticPattern) {}

Haptics& Haptics::system()
{
    static Haptics none;
    return none;
}
