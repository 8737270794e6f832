/*
 * Keeps one shared upgrader state, made on first use, that can be reset to its defaults.
 */
#include "upgrader/UpgraderState.h"

namespace vantor
{

UpgraderState& upgraderState()
{
    static UpgraderState state;
    return state;
}

void resetUpgraderState() { upgraderState() = UpgraderState(); }

} // namespace vantor
