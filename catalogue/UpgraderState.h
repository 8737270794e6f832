#pragma once

#include <juce_core/juce_core.h>

namespace vantor
{

/** The upgrader's process-wide modes and flags. One wizard exists at a time, and some of
    these outlive it on purpose (the selected firmware, the modes the hidden keys toggle),
    so they live here rather than in the wizard. Touched on the message thread only. */
struct UpgraderState
{
    /** Name lookup and port matching use the special-edition tables while this is set.
        Only a SpecialEditionScope writes it: the wizard holds one for the model it was
        opened for, and the flag returns when that wizard closes. */
    bool specialEdition = false;

    /** The target is flashed with the blhost tool instead of over MIDI. */
    bool blhostDevice = false;

    /** One press of Start chains through every step. */
    bool automaticMode = false;

    /** A blhost probe reached the device's bootloader: closing the wizard resets it. */
    bool bootloaderReached = false;

    /** Escape was pressed during the steps running now: their waits stop at the next
        check. The next press of a step's button clears it. */
    bool abort = false;

    /** A step is running (the step buttons are disabled). */
    bool busy = false;

    /** The last result of countConnectedDevices. */
    int rememberedDeviceCount = 0;

    bool repeatTestMode = false;
    int repeatCount = 0;
    bool technicianMode = false;
    bool ignoreOpeningModel = false;
    bool catalogueMode = true;

    /** Full path of the firmware file the Upgrade step flashes; empty until one is chosen. */
    juce::String selectedFirmwarePath;
};

/** The one instance. */
UpgraderState& upgraderState();

/** Puts every field back to its start value (tests; nothing in the program needs it). */
void resetUpgraderState();

/** The firmware file the Upgrade step will flash. */
inline juce::String& selectedFirmwarePath() { return upgraderState().selectedFirmwarePath; }

/** The owner of the special-edition flag: sets it for its lifetime and puts back what
    was there before when it ends, so that name lookups and port matching outside the
    wizard that set it never see a special edition left over from it. */
class SpecialEditionScope
{
public:
    explicit SpecialEditionScope (bool specialEdition);
    ~SpecialEditionScope();

    SpecialEditionScope (const SpecialEditionScope&) = delete;
    SpecialEditionScope& operator= (const SpecialEditionScope&) = delete;

private:
    const bool previous;
};

} // namespace vantor
