/*
 * Keeps the state in a function-local static and hands out references to it.
 */
#include "Settings/Stage/StageState.h"

#include "Island/NotchState.h"

namespace StageState {

NotchState& shared()
{
    static NotchState state;
    return state;
}

} // namespace StageState
