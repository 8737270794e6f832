#pragma once

#include "platform/ProcessRunner.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace ordel
{

/** The file name of the program's udev rule. */
inline const char* const udevRuleFileName = "70-q7mira-ordel.rules";

/** The program's udev rule, as the package installs it: it gives the user at the desktop
    access to the bootloader's USB device and its hidraw node ("uaccess"). */
juce::String programUdevRule();

/** Where the USB check looks, and how it asks whether a device node can be opened. */
struct UsbAccessPlaces
{
    juce::File usbDevicesFolder; ///< /sys/bus/usb/devices
    juce::File deviceNodesFolder; ///< /dev
    juce::Array<juce::File> udevRuleFolders; ///< in udev's order of precedence
    int vendorId = 0;
    int productId = 0;
    /** Whether this user may open a device node for reading and writing. */
    std::function<bool (const juce::File&)> canReadAndWrite;
    bool superuser = false; ///< the program runs as root, which opens any node

    /** The places in the settings in use (root or not included), with the system's own
        answer to "may I open it". */
    static UsbAccessPlaces fromSettings();
};

/** What the USB check found: whether a udev rule gives the desktop user access to the
    bootloader, and each unit waiting in its bootloader now with its hidraw node. */
struct UsbAccessCheck
{
    struct Unit
    {
        juce::File usbDevice; ///< its folder among the USB devices
        juce::File hidrawNode; ///< none when the kernel has given it no hidraw node
        bool canReadAndWrite = false;
    };

    int vendorId = 0;
    int productId = 0;
    bool superuser = false;

    juce::File grantingRule; ///< the rule that gives access; none when there is none
    bool grantingRuleIsOurs = false; ///< it is the program's own rule file
    /** Rules that name the unit but do not give access, each with why. */
    juce::StringArray ruleProblems;
    std::vector<Unit> units;

    /** Where the commands install the program's rule (the first rule folder). */
    juce::File ruleTarget;

    bool ruleInstalled() const { return grantingRule != juce::File(); }
    /** A unit waits and this user cannot open it; or none waits and no rule would let
        this user open one. */
    bool accessMissing() const;
    /** The commands are worth running: access is missing, or no rule gives it (it works
        now only for root, or through something that does not last). */
    bool needsCommands() const { return accessMissing() || !ruleInstalled(); }
};

/** Looks at the rule folders and the USB devices; reads only, opens no device. */
UsbAccessCheck checkUsbAccess (const UsbAccessPlaces& places);

/** "15a2:0073". */
juce::String usbIdText (int vendorId, int productId);

/** The check as a user reads it on the Settings page: the rule, the waiting units, and
    whether flashing will work. */
juce::String describeUsbAccess (const UsbAccessCheck& check);

/** The commands that install the program's rule (when no rule gives access) and make
    udev apply it to the waiting units, as a user types them into a terminal; empty when
    nothing is to be done. */
juce::String usbAccessCommands (const UsbAccessCheck& check);

/** The programs the privileged steps run, found on PATH; a missing one is an invalid File. */
struct PrivilegedTools
{
    juce::File pkexec, install, udevadm;

    bool complete() const { return pkexec.existsAsFile() && install.existsAsFile() && udevadm.existsAsFile(); }

    static PrivilegedTools findOnPath();
};

/** The same steps as usbAccessCommands, each as pkexec's argument vector (no shell):
    installing `ruleFile` as the program's rule, reloading udev's rules and triggering the
    waiting units. */
std::vector<juce::StringArray> usbAccessPkexecSteps (const UsbAccessCheck& check, const PrivilegedTools& tools,
                                                     const juce::File& ruleFile);

/** Runs the steps through pkexec with `processes`, one after another, stopping at the
    first that fails. The program's rule is written for it into a folder of its own that
    only this user may enter, and removed afterwards. Blocks until the last step ends (each
    may wait for the user to authenticate): run it off the message thread. */
juce::Result runUsbAccessStepsWithPkexec (const UsbAccessCheck& check, const PrivilegedTools& tools,
                                          platform::ProcessRunner& processes);

/** The line the upgrade wizard adds to its box when a unit flashed with the tool did not
    enter its upgrade mode (`failure` is the step's message) and the check in the current
    settings says USB access is missing; empty otherwise. */
juce::String usbAccessLineAfterFailedEntry (const juce::String& failure, bool flashedWithTool);

} // namespace ordel
