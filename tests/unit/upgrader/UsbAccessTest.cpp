// The USB check over a fake sysfs and rule folders: rules present, missing, hidden or
// giving no access, units waiting in their bootloader with access or without, and what the
// user is told and given to run.

#include "upgrader/UsbAccess.h"

#include "platform/Settings.h"
#include "support/BuiltFiles.h"
#include "support/TestServices.h"
#include "upgrader/UpgradeSteps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <unistd.h>

namespace
{
using ordel::UsbAccessCheck;

// This is a marker, not rule text. writeRule compares the text with it and writes
// programUdevRule() in its place, so table rows can name the program's rule as a constant.
const char* const ourRule = "(the program's rule)";

/** A machine of its own below a temporary folder: /sys/bus/usb/devices, /dev and the rule
    folders /etc/udev/rules.d and /lib/udev/rules.d. */
struct FakeMachine
{
    // The temporary file's name is turned into a folder, and all of the fake machine lives below
    // it.
    FakeMachine()
    {
        auto temporary = juce::File::createTempFile ("usb-access");
        temporary.createDirectory();
        // Its canonical path, as the commands name the devices.
        char* resolved = ::realpath (temporary.getFullPathName().toRawUTF8(), nullptr);
        root = juce::File (juce::String (resolved));
        // realpath returns a buffer it allocated with malloc. It is freed once the path has been
        // copied into the String.
        std::free (resolved);
        // The four folders exist before any device or rule is added, so a case with no rules still
        // searches empty folders that are really there.
        devices().createDirectory();
        nodes().createDirectory();
        etc().createDirectory();
        lib().createDirectory();

        // A root hub and another maker's device, which the check passes by.
        addUsbDevice ("usb1", "1d6b", "0002");
        // Neither of these two devices may show up in a check's units, because every Unit::none
        // row expects zero units. The hub has no hidraw node, and the other device has one but a
        // different vendor id.
        addUsbDevice ("1-2", "046d", "c52b", "hidraw0");
    }

    // Each case's machine removes its whole tree when it leaves scope, so one case never sees
    // another case's rules or devices.
    ~FakeMachine() { root.deleteRecursively(); }

    juce::File devices() const { return root.getChildFile ("sys/bus/usb/devices"); }
    juce::File nodes() const { return root.getChildFile ("dev"); }
    juce::File etc() const { return root.getChildFile ("etc/udev/rules.d"); }
    juce::File lib() const { return root.getChildFile ("lib/udev/rules.d"); }

    /** A USB device as sysfs shows it; with a hidraw node below its first interface. */
    juce::File addUsbDevice (const juce::String& name, const juce::String& vendor, const juce::String& product,
                             const juce::String& hidraw = {})
    {
        const auto device = devices().getChildFile (name);
        device.createDirectory();
        // The id files end in a newline, as sysfs files do. The tests pass only if the check copes
        // with that trailing newline.
        device.getChildFile ("idVendor").replaceWithText (vendor + "\n", false, false, "\n");
        device.getChildFile ("idProduct").replaceWithText (product + "\n", false, false, "\n");
        // With no hidraw name, the device gets no interface folder and no node. The withoutNode
        // unit is built this way.
        if (hidraw.isNotEmpty())
        {
            // The node's folder uses upper-case ids. For example, device 1-1 with node hidraw3
            // gives 1-1:1.0/0003:15A2:0073.0001/hidraw/hidraw3, and an empty file of the same name
            // is created under dev.
            const auto hid = device.getChildFile (name + ":1.0")
                                 .getChildFile ("0003:" + vendor.toUpperCase() + ":" + product.toUpperCase() + ".0001");
            hid.getChildFile ("hidraw").getChildFile (hidraw).createDirectory();
            nodes().getChildFile (hidraw).create();
        }
        return device;
    }

    void writeRule (const juce::File& folder, const juce::String& name, const juce::String& text)
    {
        // Only text equal to ourRule is replaced. Any other text, including an empty string, is
        // written exactly as given.
        folder.getChildFile (name).replaceWithText (text == ourRule ? ordel::programUdevRule() : text, false, false,
                                                    "\n");
    }

    // Points the check at this machine's folders instead of the system's. The unit looked for has
    // vendor 0x15A2 and product 0x0073, which the rules and devices write as 15a2 and 0073.
    ordel::UsbAccessPlaces places() const
    {
        ordel::UsbAccessPlaces p;
        p.usbDevicesFolder = devices();
        p.deviceNodesFolder = nodes();
        // The etc folder comes first. In the table, when both folders hold a file of the same
        // name, the etc copy is the one in effect, whether it hides the lib copy or grants access
        // itself.
        p.udevRuleFolders = { etc(), lib() };
        p.vendorId = 0x15A2;
        p.productId = 0x0073;
        // Access comes from the openable set, not from real permissions. The lambda captures this,
        // so the returned places must not outlive the machine.
        p.canReadAndWrite = [this] (const juce::File& node) { return openable.count (node.getFullPathName()) > 0; };
        return p;
    }

    juce::File root;
    // Holds full path names, because the lambda looks up node.getFullPathName().
    std::set<juce::String> openable; ///< the nodes this user may open
};

struct RuleFile
{
    const char* folder; ///< "etc" or "lib"
    const char* name;
    juce::String text;
};

// Sets up the single unit of a case. With none, no device is added. With withoutNode, the device
// is added without a hidraw node. withAccess and withoutAccess both get node hidraw3 and differ
// only in whether it is put in openable.
enum class Unit
{
    none,
    withAccess,
    withoutAccess,
    withoutNode
};

// One row of the table: the rule files to write, the unit to add, and what the check must report.
// The test also expects needsCommands() to be true whenever access is missing or no rule grants
// access.
struct Case
{
    const char* title;
    std::vector<RuleFile> rules;
    Unit unit;
    const char* grantingRule; ///< "etc/<name>" or "lib/<name>"; empty: none
    bool accessMissing;
    const char* problem; ///< a text ruleProblems must hold; empty: none
};

// This rule names only the vendor and opens the node to everyone with MODE 0666, yet the table
// counts it as granting access to 15a2:0073.
const char* const nxpStyle = "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"15a2\", MODE=\"0666\"\n";
// This rule names both vendor and product but only sets a group and mode 0660. The table expects
// it to grant nothing and to produce a problem text.
const char* const groupOnly =
    "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"15a2\", ATTRS{idProduct}==\"0073\", GROUP=\"plugdev\", MODE=\"0660\"\n";

// Access and rule are judged separately. A granting rule with an unopenable node still leaves
// access missing, which is the case of udev not having been reloaded. No rule with an openable
// node leaves nothing missing.
const Case cases[] = {
    { "no rule, no unit", {}, Unit::none, "", true, "" },
    { "the package's rule, no unit",
      { { "lib", "70-q7mira-ordel.rules", ourRule } },
      Unit::none,
      "lib/70-q7mira-ordel.rules",
      false,
      "" },
    { "the package's rule, a unit with access",
      { { "lib", "70-q7mira-ordel.rules", ourRule } },
      Unit::withAccess,
      "lib/70-q7mira-ordel.rules",
      false,
      "" },
    { "the package's rule, a unit without access (udev not reloaded)",
      { { "lib", "70-q7mira-ordel.rules", ourRule } },
      Unit::withoutAccess,
      "lib/70-q7mira-ordel.rules",
      true,
      "" },
    { "the package's rule, a unit without a hidraw node",
      { { "lib", "70-q7mira-ordel.rules", ourRule } },
      Unit::withoutNode,
      "lib/70-q7mira-ordel.rules",
      true,
      "" },
    { "no rule, a unit without access", {}, Unit::withoutAccess, "", true, "" },
    { "no rule, a unit with access", {}, Unit::withAccess, "", false, "" },
    { "an equivalent rule open to everyone",
      { { "etc", "60-nxp.rules", nxpStyle } },
      Unit::withAccess,
      "etc/60-nxp.rules",
      false,
      "" },
    { "an equivalent rule by uaccess over two lines",
      { { "etc", "61-mine.rules",
          "# a rule of the user's own\nSUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"15A2\", \\\n"
          "    ATTRS{idProduct}==\"0073\", TAG+=\"uaccess\"\n" } },
      Unit::none,
      "etc/61-mine.rules",
      false,
      "" },
    { "a rule that names the unit for a group only",
      { { "etc", "62-group.rules", groupOnly } },
      Unit::none,
      "",
      true,
      "62-group.rules names the unit but gives no access" },
    { "a rule for another product",
      { { "etc", "63-other.rules", "ATTRS{idVendor}==\"15a2\", ATTRS{idProduct}==\"0074\", TAG+=\"uaccess\"\n" } },
      Unit::none,
      "",
      true,
      "" },
    { "a rule that is commented out",
      { { "etc", "64-off.rules", "# ATTRS{idVendor}==\"15a2\", ATTRS{idProduct}==\"0073\", TAG+=\"uaccess\"\n" } },
      Unit::none,
      "",
      true,
      "" },
    { "the package's rule hidden by an empty file of the same name",
      { { "lib", "70-q7mira-ordel.rules", ourRule }, { "etc", "70-q7mira-ordel.rules", "" } },
      Unit::none,
      "",
      true,
      "hides" },
    { "the program's rule in /etc and the package's in /lib",
      { { "lib", "70-q7mira-ordel.rules", ourRule }, { "etc", "70-q7mira-ordel.rules", ourRule } },
      Unit::none,
      "etc/70-q7mira-ordel.rules",
      false,
      "" },
};
} // namespace

TEST (UsbAccess, FindsTheRuleAndTheWaitingUnit)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        FakeMachine machine;
        // Rules are written before the unit is added, and each case runs the check once on its own
        // fresh machine.
        for (const auto& rule : c.rules)
            machine.writeRule (juce::String (rule.folder) == "etc" ? machine.etc() : machine.lib(), rule.name,
                               rule.text);

        juce::File device, node;
        if (c.unit != Unit::none)
        {
            // The waiting unit is always named 1-1. For withoutNode, node stays a default File,
            // and the unit's hidrawNode must equal it.
            device = machine.addUsbDevice ("1-1", "15a2", "0073", c.unit == Unit::withoutNode ? "" : "hidraw3");
            if (c.unit != Unit::withoutNode)
                node = machine.nodes().getChildFile ("hidraw3");
            // Only withAccess registers the node as openable. For withoutAccess the node exists
            // but cannot be opened.
            if (c.unit == Unit::withAccess)
                machine.openable.insert (node.getFullPathName());
        }

        const auto check = ordel::checkUsbAccess (machine.places());
        const juce::String granting (c.grantingRule);
        EXPECT_EQ (check.ruleInstalled(), granting.isNotEmpty());
        if (granting.isNotEmpty())
        {
            // The expected path is rebuilt from "etc/<name>" or "lib/<name>": the part before the
            // slash, then udev/rules.d, then the name. For example, lib/70-q7mira-ordel.rules
            // becomes <root>/lib/udev/rules.d/70-q7mira-ordel.rules.
            EXPECT_EQ (check.grantingRule,
                       machine.root.getChildFile (granting.upToFirstOccurrenceOf ("/", false, false))
                           .getChildFile ("udev/rules.d")
                           .getChildFile (granting.fromFirstOccurrenceOf ("/", false, false)));
            // The expectation ties grantingRuleIsOurs to the file name in either folder. In the
            // last row the etc copy grants access and counts as ours.
            EXPECT_EQ (check.grantingRuleIsOurs, granting.endsWith ("70-q7mira-ordel.rules"));
        }
        EXPECT_EQ (check.accessMissing(), c.accessMissing);
        EXPECT_EQ (check.needsCommands(), c.accessMissing || granting.isEmpty());
        // When a problem text is given, the joined problems need only contain it. When none is
        // given, there must be no problems at all.
        if (juce::String (c.problem).isNotEmpty())
            EXPECT_TRUE (check.ruleProblems.joinIntoString ("\n").contains (c.problem))
                << check.ruleProblems.joinIntoString ("\n");
        else
            EXPECT_TRUE (check.ruleProblems.isEmpty()) << check.ruleProblems.joinIntoString ("\n");

        // ASSERT ends the case if the count is wrong, so units[0] below is read only when exactly
        // one unit was found.
        ASSERT_EQ (check.units.size(), c.unit == Unit::none ? 0u : 1u);
        if (c.unit != Unit::none)
        {
            EXPECT_EQ (check.units[0].usbDevice, device);
            EXPECT_EQ (check.units[0].hidrawNode, node);
            EXPECT_EQ (check.units[0].canReadAndWrite, c.unit == Unit::withAccess);
        }
        // The place to install the rule is the same whatever was found: the program's file name in
        // the first rule folder, which here is etc.
        EXPECT_EQ (check.ruleTarget, machine.etc().getChildFile ("70-q7mira-ordel.rules"));
    }
}

TEST (UsbAccess, TellsTheUserWhatItFoundAndWhatToRun)
{
    FakeMachine machine;
    const auto device = machine.addUsbDevice ("1-1", "15a2", "0073", "hidraw3");
    const auto node = machine.nodes().getChildFile ("hidraw3");

    // Nothing installed, the unit waiting, no access.
    auto check = ordel::checkUsbAccess (machine.places());
    // The first check has no rule and a unit without access. The description must name the missing
    // rule with its ids, the waiting device and its node, and say that flashing will not work.
    auto text = ordel::describeUsbAccess (check);
    EXPECT_TRUE (text.contains ("No udev rule gives the user at the desktop access to the unit's bootloader (USB "
                                "15a2:0073)."))
        << text;
    EXPECT_TRUE (text.contains ("A unit waits in its bootloader (" + device.getFullPathName()
                                + "): " + node.getFullPathName() + ", which you cannot open for reading and writing."))
        << text;
    EXPECT_TRUE (text.contains ("Flashing will not work")) << text;

    const auto target = machine.etc().getChildFile ("70-q7mira-ordel.rules").getFullPathName();
    // The commands write the rule with a here-document through sudo tee. The rule's trailing
    // whitespace is trimmed so that END_OF_RULE sits on its own line. They then reload the rules
    // and trigger only the waiting device's sysfs path.
    const auto expectedCommands = "sudo tee " + target + " > /dev/null << 'END_OF_RULE'\n"
                                  + ordel::programUdevRule().trimEnd() + "\nEND_OF_RULE\n"
                                  + "sudo udevadm control --reload-rules\n"
                                  + "sudo udevadm trigger --parent-match=" + device.getFullPathName();
    EXPECT_EQ (ordel::usbAccessCommands (check), expectedCommands);

    // The same steps for pkexec, as argument vectors.
    const ordel::PrivilegedTools tools { juce::File ("/usr/bin/pkexec"), juce::File ("/usr/bin/install"),
                                         juce::File ("/usr/bin/udevadm") };
    // The rule is first written to the private file given here. The first step installs it with
    // mode 0644, and install's -D makes any missing folders of the target.
    const auto steps = ordel::usbAccessPkexecSteps (check, tools, juce::File ("/tmp/private/70-q7mira-ordel.rules"));
    ASSERT_EQ (steps.size(), 3u);
    EXPECT_EQ (steps[0], (juce::StringArray { "/usr/bin/pkexec", "/usr/bin/install", "-D", "-m", "0644",
                                              "/tmp/private/70-q7mira-ordel.rules", target }));
    EXPECT_EQ (steps[1], (juce::StringArray { "/usr/bin/pkexec", "/usr/bin/udevadm", "control", "--reload-rules" }));
    EXPECT_EQ (steps[2], (juce::StringArray { "/usr/bin/pkexec", "/usr/bin/udevadm", "trigger",
                                              "--parent-match=" + device.getFullPathName() }));

    // The rule installed but udev has not given the waiting unit to the user yet: reload only.
    machine.writeRule (machine.lib(), "70-q7mira-ordel.rules", ourRule);
    // Now a rule exists but the node is still not openable. Only the reload and trigger remain, as
    // two text lines and as two pkexec steps, and the private file is passed empty because nothing
    // is installed.
    check = ordel::checkUsbAccess (machine.places());
    EXPECT_EQ (ordel::usbAccessCommands (check), "sudo udevadm control --reload-rules\n"
                                                 "sudo udevadm trigger --parent-match="
                                                     + device.getFullPathName());
    EXPECT_EQ (ordel::usbAccessPkexecSteps (check, tools, {}).size(), 2u);

    // All is well: nothing to run.
    machine.openable.insert (node.getFullPathName());
    // With the node openable as well, there are no commands and no steps.
    check = ordel::checkUsbAccess (machine.places());
    text = ordel::describeUsbAccess (check);
    // The description starts with the rule file that was found, here the lib copy.
    EXPECT_TRUE (text.startsWith ("The udev rule is installed: "
                                  + machine.lib().getChildFile ("70-q7mira-ordel.rules").getFullPathName()))
        << text;
    EXPECT_TRUE (text.endsWith ("Flashing will work.")) << text;
    EXPECT_EQ (ordel::usbAccessCommands (check), "");
    EXPECT_TRUE (ordel::usbAccessPkexecSteps (check, tools, {}).empty());

    // Root opens anything; without a rule the commands are still there, for the user at the
    // desktop.
    machine.lib().getChildFile ("70-q7mira-ordel.rules").deleteFile();
    auto asRoot = machine.places();
    asRoot.superuser = true;
    // Every node now reports no access. The expectations show that superuser alone gives the unit
    // access and keeps accessMissing false, while the missing rule still produces the install
    // commands.
    asRoot.canReadAndWrite = [] (const juce::File&) { return false; };
    check = ordel::checkUsbAccess (asRoot);
    EXPECT_FALSE (check.accessMissing());
    EXPECT_TRUE (check.units[0].canReadAndWrite);
    EXPECT_TRUE (ordel::describeUsbAccess (check).endsWith ("The program runs as root, which may open any device: "
                                                            "flashing has access. The commands below install the rule "
                                                            "for the user at the desktop."));
    EXPECT_TRUE (ordel::usbAccessCommands (check).startsWith ("sudo tee "));
    machine.devices().getChildFile ("1-1").deleteRecursively();
    check = ordel::checkUsbAccess (asRoot);
    EXPECT_FALSE (check.accessMissing()) << "no unit, no rule, but root";
    EXPECT_EQ (ordel::usbAccessLineAfterFailedEntry ({}, true), "") << "not a failure to enter upgrade mode";
}

TEST (UsbAccess, PathsThatAShellWouldReadOtherwiseAreQuoted)
{
    FakeMachine machine;
    auto places = machine.places();
    // The folder name has a space and an apostrophe. The expected path is wrapped in single
    // quotes, with the apostrophe written as '\'': close the quote, add an escaped quote, reopen
    // the quote.
    const auto odd = machine.root.getChildFile ("rules it's");
    odd.createDirectory();
    // This is the only folder searched, so the rule's target goes there too.
    places.udevRuleFolders = { odd };
    const auto commands = ordel::usbAccessCommands (ordel::checkUsbAccess (places));
    EXPECT_TRUE (
        commands.startsWith ("sudo tee '" + machine.root.getFullPathName() + "/rules it'\\''s/70-q7mira-ordel.rules' "))
        << commands;
}

TEST (UsbAccess, TheProgramsRuleIsThePackagesRule)
{
    // The packaged rules file from the build tree must be byte-for-byte identical to the program's
    // built-in rule, and both must hold the uaccess line for 15a2:0073.
    const auto packaged = ordel::test::builtProgram ("packaging/70-q7mira-ordel.rules");
    ASSERT_TRUE (packaged.existsAsFile()) << packaged.getFullPathName();
    EXPECT_EQ (ordel::programUdevRule(), packaged.loadFileAsString());
    EXPECT_TRUE (
        ordel::programUdevRule().contains ("ATTRS{idVendor}==\"15a2\", ATTRS{idProduct}==\"0073\", TAG+=\"uaccess\""));
}

TEST (UsbAccess, TheSystemsOwnAnswerToMayIOpenIt)
{
    // The system settings report superuser exactly when the effective user id is 0.
    EXPECT_EQ (ordel::platform::makeSystemSettings().superuser, ::geteuid() == 0);
    ordel::test::TestServices services;
    services.settings().superuser = true;
    // fromSettings is called again after each change to the settings, so each places object
    // reflects the value at the time it was made.
    EXPECT_TRUE (ordel::UsbAccessPlaces::fromSettings().superuser);
    services.settings().superuser = false;
    const auto places = ordel::UsbAccessPlaces::fromSettings();
    EXPECT_FALSE (places.superuser);
    EXPECT_EQ (places.udevRuleFolders, services.settings().udevRuleFolders);
    const auto node = services.root().getChildFile ("dev/hidraw5");
    // With these places, canReadAndWrite depends on the file itself. A missing node fails, a
    // freshly created node opens, and a read-only node fails.
    EXPECT_FALSE (places.canReadAndWrite (node)) << "a node that is not there";
    ASSERT_TRUE (node.create());
    EXPECT_TRUE (places.canReadAndWrite (node));
    // This part is skipped for root, which can still open a read-only file.
    if (::geteuid() != 0)
    {
        ASSERT_TRUE (node.setReadOnly (true));
        EXPECT_FALSE (places.canReadAndWrite (node));
    }
}

TEST (UsbAccess, TheWizardsLineAppearsOnlyWhenAccessIsMissing)
{
    ordel::test::TestServices services; // the package's rule is installed, no unit waits
    const juce::String cannotEnter = vantor::upgradeMessages::cannotEnter;
    const juce::String afterProbes = vantor::upgradeMessages::cannotEnterAfterProbes;
    // With the rule installed, no line is added even after a failure to enter upgrade mode.
    EXPECT_EQ (ordel::usbAccessLineAfterFailedEntry (cannotEnter, true), "");

    // Deleting every rule folder removes the rule, so access counts as missing from here on.
    for (const auto& folder : services.settings().udevRuleFolders)
        folder.deleteRecursively();
    const juce::String line =
        "\nUSB access to the unit's bootloader is missing: the Settings page's \"USB access\" row says how to give it.";
    // Both entry-failure messages get the same line. It begins with a newline so it can be
    // appended to the message shown.
    EXPECT_EQ (ordel::usbAccessLineAfterFailedEntry (cannotEnter, true), line);
    EXPECT_EQ (ordel::usbAccessLineAfterFailedEntry (afterProbes, true), line);
    EXPECT_EQ (ordel::usbAccessLineAfterFailedEntry (cannotEnter, false), "") << "a unit flashed over MIDI";
    // A message other than the two entry failures gets no line, even for a unit flashed with the
    // tool.
    EXPECT_EQ (ordel::usbAccessLineAfterFailedEntry (vantor::upgradeMessages::occupied, true), "");
}
