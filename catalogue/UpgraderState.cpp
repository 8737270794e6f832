/*
 * Keeps the single UpgraderState in a function-local static and implements the scope that saves
 * and restores its special-edition flag.
 */
#include "catalogue/UpgraderState.h"

namespace vantor
{

UpgraderState& upgraderState()
{
    static UpgraderState state;
    return state;
}

void resetUpgraderState() { upgraderState() = UpgraderState(); }

SpecialEditionScope::SpecialEditionScope (bool specialEdition)
    : previous (upgraderState().specialEdition)
{
    upgraderState().specialEdition = specialEdition;
}

SpecialEditionScope::~SpecialEditionScope() { upgraderState().specialEdition = previous; }

} // namespace vantor
