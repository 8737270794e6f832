#include "TestServices.h"

namespace ordel::test
{

TestServices::TestServices (double clockScale)
    : temporaryRoot (juce::File::createTempFile ("ordel-test"))
    , midiBus (std::make_unique<sim::VirtualMidiBus>())
    , clock (platform::makeSystemClock (clockScale))
{
    temporaryRoot.createDirectory();

    auto replacement = platform::services();
    replacement.midi = midiBus.get();
    replacement.clock = clock.get();
    replacement.settings.configFolder = temporaryRoot.getChildFile ("config/VantorAudio/Q7Mira");
    replacement.settings.cacheFolder = temporaryRoot.getChildFile ("cache/VantorAudio/Q7Mira");
    replacement.settings.firmwareServerBaseUrl = "http://127.0.0.1:9/";
    replacement.settings.blhostTool = temporaryRoot.getChildFile ("no-blhost");
    replacement.settings.documentsFolder = temporaryRoot.getChildFile ("Documents");
    replacement.settings.documentsFolder.createDirectory();
    scope = std::make_unique<platform::ScopedServices> (replacement);
}

TestServices::~TestServices()
{
    scope.reset();
    midiBus.reset();
    temporaryRoot.deleteRecursively();
}

} // namespace ordel::test
