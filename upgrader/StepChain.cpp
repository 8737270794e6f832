/*
 * Decides which wizard step follows a finished one. stepAfter is a pure mapping from an outcome
 * and the modes to the next step and the end of the repeat test. StepChain adds Escape on top of
 * it: escape sets the shared abort flag and a local stopped flag. next drops any chained step
 * while either flag is set. begin clears the abort flag for every button, but only Start clears
 * stopped.
 */
#include "upgrader/StepChain.h"

#include "catalogue/ProductCatalogue.h"
#include "catalogue/UpgraderState.h"

namespace vantor
{

ChainStep stepAfter (const StepOutcome& outcome, const ChainModes& modes)
{
    ChainStep chained;
    const auto repeating = modes.automaticMode && modes.repeatTestMode;
    if (!outcome.reached)
    {
        // A step that did not get what it is for chains nothing; only a failed Upgrade during the
        // repeat test ends that test.
        chained.repeatTestEnds = repeating && outcome.step == WizardStep::upgrade;
        return chained;
    }

    switch (outcome.step)
    {
        case WizardStep::start:
            // In technician mode the chain depends only on whether the model is flashed with the
            // tool; automatic mode is then ignored.
            if (modes.technicianMode ? usesBlhost (outcome.targetModel) : modes.automaticMode)
                chained.next = WizardStep::enter;
            break;
        case WizardStep::enter:
            if (modes.automaticMode)
                chained.next = WizardStep::activate;
            break;
        case WizardStep::activate:
            if (modes.automaticMode)
                chained.next = WizardStep::selectVersion;
            break;
        case WizardStep::selectVersion:
            if (modes.automaticMode)
                chained.next = WizardStep::upgrade;
            break;
        case WizardStep::upgrade:
            // With repeatCount 19 the chain goes back to Start; at 20 it stops and repeatTestEnds
            // is set.
            if (repeating && modes.repeatCount < repeatTestRuns)
                chained.next = WizardStep::start;
            else
                chained.repeatTestEnds = repeating;
            break;
    }
    return chained;
}

//======================================================================================
void StepChain::begin (WizardStep step)
{
    // Cleared on every press, so a step pressed after Escape waits normally; stopped stays set
    // until Start.
    upgraderState().abort = false;
    if (step == WizardStep::start)
        stopped = false;
}

void StepChain::escape()
{
    upgraderState().abort = true;
    stopped = true;
}

ChainStep StepChain::next (const StepOutcome& outcome, const ChainModes& modes) const
{
    auto chained = stepAfter (outcome, modes);
    // The mapping is computed first and then filtered, so repeatTestEnds still reaches the caller
    // after Escape.
    if (stopped || upgraderState().abort)
        chained.next.reset();
    return chained;
}

} // namespace vantor
