#include "TestServices.h"

#include "upgrader/UsbAccess.h"

namespace ordel::test
{

TestServices::TestServices (double clockScale)
    : temporaryRoot (juce::File::createTempFile ("ordel-test"))
    , usbRoot (juce::File::createTempFile ("ordel-test-usb"))
    , midiBus (std::make_unique<sim::VirtualMidiBus>())
    , recordingClock (std::make_unique<RecordingClock> (clockScale))
{
    temporaryRoot.createDirectory();

    auto replacement = platform::services();
    replacement.midi = midiBus.get();
    replacement.clock = recordingClock.get();
    replacement.settings.configFolder = temporaryRoot.getChildFile ("config/VantorAudio/Q7Mira");
    replacement.settings.cacheFolder = temporaryRoot.getChildFile ("cache/VantorAudio/Q7Mira");
    replacement.settings.firmwareServerBaseUrl = "http://127.0.0.1:9/";
    replacement.settings.blhostTool = temporaryRoot.getChildFile ("no-blhost");
    replacement.settings.documentsFolder = temporaryRoot.getChildFile ("Documents");
    replacement.settings.documentsFolder.createDirectory();
    // USB access as a user at the desktop has it where the package is installed and no unit
    // waits in its bootloader; a test that looks at USB access changes these. They live in a
    // folder of their own, so that the test's folder holds only what the program writes.
    usbRoot.createDirectory();
    replacement.settings.superuser = false;
    replacement.settings.usbDevicesFolder = usbRoot.getChildFile ("sys/bus/usb/devices");
    replacement.settings.deviceNodesFolder = usbRoot.getChildFile ("dev");
    replacement.settings.udevRuleFolders = { usbRoot.getChildFile ("etc/udev/rules.d"),
                                             usbRoot.getChildFile ("lib/udev/rules.d") };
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
    usbRoot.deleteRecursively();
}

} // namespace ordel::test
