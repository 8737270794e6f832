#include "TestServices.h"

#include "upgrader/UsbAccess.h"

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
    // USB access as a user at the desktop has it where the package is installed and no unit
    // waits in its bootloader; a test that looks at USB access changes these.
    replacement.settings.superuser = false;
    replacement.settings.usbDevicesFolder = temporaryRoot.getChildFile ("sys/bus/usb/devices");
    replacement.settings.deviceNodesFolder = temporaryRoot.getChildFile ("dev");
    replacement.settings.udevRuleFolders = { temporaryRoot.getChildFile ("etc/udev/rules.d"),
                                             temporaryRoot.getChildFile ("lib/udev/rules.d") };
    const auto rule = replacement.settings.udevRuleFolders.getLast().getChildFile (udevRuleFileName);
    rule.create();
    rule.replaceWithText (programUdevRule(), false, false, "\n");
    scope = std::make_unique<platform::ScopedServices> (replacement);
}

TestServices::~TestServices()
{
    scope.reset();
    midiBus.reset();
    temporaryRoot.deleteRecursively();
}

} // namespace ordel::test
