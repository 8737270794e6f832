#pragma once

#include "upgrader/WizardChoices.h"

#include <optional>

/*  The order of the wizard's steps. One press of a step's button runs that step and then,
    one after the other in a loop, the steps that follow it on their own (automatic mode:
    Start, Enter, Activate, Select Version, Upgrade; the repeat test: Start again after an
    Upgrade). A step never calls the next one itself, so a whole chain, or twenty upgrades
    of the repeat test, run at one depth of the call stack. */

namespace vantor
{

enum class WizardStep
{
    start,
    enter,
    activate,
    selectVersion,
    upgrade
};

/** How a step ended, as far as the next one is concerned. */
struct StepOutcome
{
    StepOutcome (WizardStep stepThatEnded = WizardStep::start, bool stepReached = false, int model = 0)
        : step (stepThatEnded)
        , reached (stepReached)
        , targetModel (model)
    {
    }

    WizardStep step;

    /** The step got what it is for: a unit chosen, in upgrade mode, its upgrade-mode port
        open, an image at hand, the image flashed. Only then can a step follow. */
    bool reached;

    int targetModel; ///< Start: the model of the unit chosen

    /** Shown when no step follows this one. */
    std::optional<WizardBox> box;
};

/** The modes that decide what follows a step. */
struct ChainModes
{
    bool automaticMode = false;
    bool technicianMode = false;
    bool repeatTestMode = false;
    int repeatCount = 0; ///< upgrades of the repeat test so far
};

/** How many whole upgrades the repeat test runs. */
constexpr int repeatTestRuns = 20;

struct ChainStep
{
    std::optional<WizardStep> next; ///< the step that follows on its own, if any
    bool repeatTestEnds = false; ///< the repeat test is over: its count starts again at 0
};

/** What follows a step:
    - Start, with a unit chosen: Enter, in automatic mode; in technician mode only for a
      unit flashed with the tool.
    - Enter, Activate and Select Version, having got what they are for: the next step, in
      automatic mode.
    - Upgrade, successful, in automatic mode with the repeat test on: Start again while
      fewer than repeatTestRuns upgrades have run. The test ends at that count or at its
      first upgrade that does not succeed. */
ChainStep stepAfter (const StepOutcome& outcome, const ChainModes& modes);

/** One wizard's run of steps and Escape. Escape stops the wait that is running (the
    upgrader's abort flag, which every waiting loop checks) and the chain that would have
    followed it. A step pressed afterwards runs as if Escape had never been pressed, but
    on its own: nothing chains on from it until Start begins a new run. */
class StepChain
{
public:
    /** The button of `step` was pressed. */
    void begin (WizardStep step);

    /** Escape was pressed. */
    void escape();

    /** Escape stopped this run: no step follows on its own. */
    bool isStopped() const { return stopped; }

    /** What follows `outcome` in this run. */
    ChainStep next (const StepOutcome& outcome, const ChainModes& modes) const;

private:
    bool stopped = false;
};

} // namespace vantor
