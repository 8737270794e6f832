// Giving USB access through pkexec, with real child processes: a stand-in pkexec on a PATH
// of the test's own runs each step's argument vector (install is the system's own), so the
// rule lands in the test's rule folder; a dismissed password box stops the steps.

#include "support/PkexecStandin.h"
#include "support/TestServices.h"
#include "upgrader/UsbAccess.h"

#include <gtest/gtest.h>

namespace
{
using ordel::test::PkexecStandin;
using ordel::test::TestServices;

/** No rule (the test's folders are emptied) and a unit waiting in its bootloader. */
juce::File unitWaitingWithoutRule (TestServices& services)
{
    for (const auto& folder : services.settings().udevRuleFolders)
        folder.deleteRecursively();
    const auto device = services.settings().usbDevicesFolder.getChildFile ("3-2");
    device.createDirectory();
    device.getChildFile ("idVendor").replaceWithText ("15a2\n", false, false, "\n");
    device.getChildFile ("idProduct").replaceWithText ("0073\n", false, false, "\n");
    device.getChildFile ("3-2:1.0/0003:15A2:0073.0004/hidraw/hidraw2").createDirectory();
    services.settings().deviceNodesFolder.getChildFile ("hidraw2").create();
    return device;
}
} // namespace

TEST (UsbAccessThroughPkexec, InstallsTheRuleReloadsUdevAndTriggersTheUnit)
{
    TestServices services;
    PkexecStandin standin;
    const auto device = unitWaitingWithoutRule (services);
    const auto check = ordel::checkUsbAccess (ordel::UsbAccessPlaces::fromSettings());
    ASSERT_FALSE (check.ruleInstalled());

    const auto tools = ordel::PrivilegedTools::findOnPath();
    ASSERT_TRUE (tools.complete());
    EXPECT_EQ (tools.pkexec, standin.folder().getChildFile ("pkexec"));
    const auto result = ordel::runUsbAccessStepsWithPkexec (check, tools, *ordel::platform::services().processes);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    const auto calls = standin.calls();
    ASSERT_EQ (calls.size(), 3) << calls.joinIntoString ("\n");
    const auto target = services.settings().udevRuleFolders.getFirst().getChildFile ("70-q7mira-ordel.rules");
    const auto install = tools.install.getFullPathName();
    const auto udevadm = tools.udevadm.getFullPathName();
    const auto source =
        calls[0].fromLastOccurrenceOf (" | 0644 | ", false, false).upToFirstOccurrenceOf (" | ", false, false);
    // What pkexec was asked to run (the stand-in records its arguments).
    EXPECT_EQ (calls[0], install + " | -D | -m | 0644 | " + source + " | " + target.getFullPathName());
    EXPECT_EQ (calls[1], udevadm + " | control | --reload-rules");
    EXPECT_TRUE (calls[2].startsWith (udevadm + " | trigger | --parent-match=")) << calls[2];
    EXPECT_TRUE (calls[2].endsWith ("/sys/bus/usb/devices/3-2")) << calls[2];
    EXPECT_EQ (
        standin.udevadmCalls(),
        (juce::StringArray { "control --reload-rules",
                             calls[2].fromFirstOccurrenceOf ("udevadm | ", false, false).replace (" | ", " ") }));

    // The rule came from a folder only this user could enter, which is gone now.
    EXPECT_EQ (standin.sourceFolderModes(), juce::StringArray { "700" });
    EXPECT_FALSE (juce::File (source).getParentDirectory().exists()) << source;

    // The rule is in place, and the check now says so.
    EXPECT_EQ (target.loadFileAsString(), ordel::programUdevRule());
    const auto after = ordel::checkUsbAccess (ordel::UsbAccessPlaces::fromSettings());
    EXPECT_TRUE (after.ruleInstalled());
    EXPECT_TRUE (after.grantingRuleIsOurs);
    EXPECT_EQ (after.grantingRule, target);
    ASSERT_EQ (after.units.size(), 1u);
    EXPECT_EQ (after.units[0].usbDevice, device);
}

TEST (UsbAccessThroughPkexec, ADismissedPasswordBoxStopsTheSteps)
{
    TestServices services;
    PkexecStandin standin;
    unitWaitingWithoutRule (services);
    standin.dismissCall (2);

    const auto check = ordel::checkUsbAccess (ordel::UsbAccessPlaces::fromSettings());
    const auto result = ordel::runUsbAccessStepsWithPkexec (check, ordel::PrivilegedTools::findOnPath(),
                                                            *ordel::platform::services().processes);
    EXPECT_EQ (result.getErrorMessage(),
               "\"udevadm control --reload-rules\" was not run: the authentication was cancelled.");
    EXPECT_EQ (standin.calls().size(), 2) << "the trigger is not asked for";
    EXPECT_TRUE (standin.udevadmCalls().isEmpty());
}

TEST (UsbAccessThroughPkexec, NothingRunsWhenAToolIsMissing)
{
    TestServices services;
    PkexecStandin standin;
    unitWaitingWithoutRule (services);
    standin.removeUdevadm();

    const auto tools = ordel::PrivilegedTools::findOnPath();
    EXPECT_FALSE (tools.complete());
    const auto result = ordel::runUsbAccessStepsWithPkexec (
        ordel::checkUsbAccess (ordel::UsbAccessPlaces::fromSettings()), tools, *ordel::platform::services().processes);
    EXPECT_EQ (result.getErrorMessage(), "pkexec, install or udevadm is not on the PATH.");
    EXPECT_TRUE (standin.calls().isEmpty());
}
