#include "sim/BootloaderStateFolder.h"

namespace ordel::sim
{

juce::File configuredBootloaderStateFolder()
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("ORDEL_BLHOST_SIM_DIR", {});
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

bool markUnitInBootloader (const juce::File& stateFolder)
{
    if (stateFolder == juce::File())
        return true;
    return stateFolder.createDirectory().wasOk() && stateFolder.getChildFile ("in-bootloader").replaceWithText ("1\n");
}

} // namespace ordel::sim
