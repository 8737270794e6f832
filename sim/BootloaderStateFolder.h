#pragma once

#include <juce_core/juce_core.h>

namespace ordel::sim
{

/** The state folder of the blhost stand-in, which plays the unit's USB bootloader: named by
    the environment variable ORDEL_BLHOST_SIM_DIR; an invalid File when it is not set. */
juce::File configuredBootloaderStateFolder();

/** Records in that folder that the unit now waits in its USB bootloader (the file
    "in-bootloader"), so the stand-in answers as the unit would. False when it could not be
    written; nothing happens for an invalid folder. */
bool markUnitInBootloader (const juce::File& stateFolder);

} // namespace ordel::sim
