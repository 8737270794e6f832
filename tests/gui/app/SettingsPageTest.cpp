// The Settings page's report of what the program sees, in process: a simulated Q7-Mira on
// the virtual MIDI bus, test folders, a missing and a present flashing tool.

#include "gui/support/EditorTestBench.h"
#include "gui/support/UserInput.h"

#include "app/MainComponent.h"
#include "app/SystemReport.h"
#include "app/SystemReportView.h"
#include "editor/LinkMonitorWindow.h"
#include "link/LinkMonitor.h"
#include "support/PkexecStandin.h"
#include "upgrader/UsbAccess.h"

#include <gtest/gtest.h>

namespace
{
using ordel::app::SystemReport;
using ordel::test::EditorTestBench;

// Exact-name linear search giving nullptr when no port matches; the tests that dereference the
// result rely on the port being there.
const SystemReport::Port* findPort (const std::vector<SystemReport::Port>& ports, const juce::String& name)
{
    for (const auto& port : ports)
        if (port.name == name)
            return &port;
    return nullptr;
}

// Each test gets a new bench; it is declared before noSequencer because noSequencer's initializer
// uses it.
struct SettingsPage : ::testing::Test
{
    EditorTestBench bench;
    // A path under the test services' root that the tests leave absent, so the sequencer counts as
    // missing until a test creates the file; it is passed where /dev/snd/seq would be looked at.
    juce::File noSequencer = bench.testServices().root().getChildFile ("dev/snd/seq");

    /** A port of another maker's device beside the unit. */
    void attachOtherDevice()
    {
        // The output's callback drops every message; an input of the same name puts the device in
        // both lists, which gives the fifth input and output beside the unit's four.
        bench.testServices().bus().attachOutputPort ("Studio Keys MIDI 1", [] (const juce::MidiMessage&) {});
        bench.testServices().bus().attachInputPort ("Studio Keys MIDI 1");
    }

    // Adds the open counts over every input and output name, so one port opened twice counts 2.
    int openPorts()
    {
        auto& bus = bench.testServices().bus();
        int open = 0;
        for (const auto& name : bus.getInputNames())
            open += bus.countOpenInputs (name);
        for (const auto& name : bus.getOutputNames())
            open += bus.countOpenOutputs (name);
        return open;
    }
};

TEST_F (SettingsPage, MarksTheUnitsPortsAndTheOneTheLinkUses)
{
    attachOtherDevice();

    auto report = ordel::app::collectSystemReport (noSequencer);
    // Five each: the unit's four ports plus the other device's one.
    ASSERT_EQ (report.inputs.size(), 5u);
    ASSERT_EQ (report.outputs.size(), 5u);
    for (int port = 1; port <= 4; ++port)
    {
        const auto* output = findPort (report.outputs, bench.controller().outputName (port));
        const auto* input = findPort (report.inputs, bench.controller().inputName (port));
        ASSERT_NE (output, nullptr);
        ASSERT_NE (input, nullptr);
        // Ports 1 to 4 of the bench's unit are all marked as the maker's, in both directions.
        EXPECT_TRUE (output->recognised && input->recognised) << port;
        EXPECT_FALSE (output->inUse || input->inUse) << "nothing is open before the first tick";
    }
    EXPECT_FALSE (findPort (report.outputs, "Studio Keys MIDI 1")->recognised);
    EXPECT_EQ (openPorts(), 0) << "gathering the report opens no port";

    // The link's tick opens the unit's port with the highest instance number.
    bench.tick();
    // Gathered again after the tick; exactly the ports whose names end in "MIDI 4" are in use,
    // inputs and outputs alike.
    report = ordel::app::collectSystemReport (noSequencer);
    for (const auto* ports : { &report.inputs, &report.outputs })
        for (const auto& port : *ports)
            EXPECT_EQ (port.inUse, port.name.endsWith ("MIDI 4")) << port.name;

    // Name, two spaces, a maker tag for a recognised port and an in-use tag for the port the link
    // holds; an unrecognised port is its name alone.
    EXPECT_EQ (ordel::app::describePort (*findPort (report.outputs, "Q7-Mira MIDI 4")),
               "Q7-Mira MIDI 4  [Q7-Mira]  [in use by the editor]");
    EXPECT_EQ (ordel::app::describePort (*findPort (report.outputs, "Q7-Mira MIDI 2")), "Q7-Mira MIDI 2  [Q7-Mira]");
    EXPECT_EQ (ordel::app::describePort (*findPort (report.outputs, "Studio Keys MIDI 1")), "Studio Keys MIDI 1");
}

TEST_F (SettingsPage, WindowsStylePortNamesAreRecognisedToo)
{
    // With this bench's other port naming the report sees four outputs, every one recognised.
    EditorTestBench windowsBench (ordel::sim::PortNaming::windowsStyle);
    const auto report = ordel::app::collectSystemReport (noSequencer);
    ASSERT_EQ (report.outputs.size(), 4u);
    for (const auto& port : report.outputs)
        EXPECT_TRUE (port.recognised) << port.name;
}

TEST_F (SettingsPage, AMissingToolIsNotFoundWithWhereToPutIt)
{
    // Nothing is configured in the test services, so the tool is not found and the text says where
    // to put it.
    auto report = ordel::app::collectSystemReport (noSequencer);
    EXPECT_FALSE (report.blhostFound);
    const auto missing = ordel::app::describeBlhostTool (report);
    EXPECT_TRUE (missing.startsWith ("not found.")) << missing;
    EXPECT_TRUE (missing.contains ("PATH")) << missing;
    EXPECT_TRUE (missing.contains (report.blhostBundledPlace.getFullPathName())) << missing;
    EXPECT_TRUE (missing.contains ("NXP")) << missing;

    // Present but not executable, then ready.
    const auto tool = bench.testServices().root().getChildFile ("tools/blhost");
    ASSERT_TRUE (tool.create());
    bench.testServices().settings().blhostTool = tool;
    report = ordel::app::collectSystemReport (noSequencer);
    EXPECT_TRUE (report.blhostFound);
    EXPECT_FALSE (report.blhostRunnable);
    EXPECT_TRUE (ordel::app::describeBlhostTool (report).contains ("not executable"));
    ASSERT_TRUE (tool.setExecutePermission (true));
    report = ordel::app::collectSystemReport (noSequencer);
    EXPECT_TRUE (report.blhostRunnable);
    // Once runnable, the description is just the tool's path.
    EXPECT_EQ (ordel::app::describeBlhostTool (report), tool.getFullPathName());
}

TEST_F (SettingsPage, TellsWhetherTheSequencerIsThereAndHowToLoadIt)
{
    auto report = ordel::app::collectSystemReport (noSequencer);
    EXPECT_FALSE (report.sequencerPresent);
    EXPECT_TRUE (ordel::app::describeSequencer (report).endsWith ("Load it with:  sudo modprobe snd-seq"))
        << ordel::app::describeSequencer (report);

    // Creating the file at the path is enough for the report to say the sequencer is present, with
    // that path.
    ASSERT_TRUE (noSequencer.create());
    report = ordel::app::collectSystemReport (noSequencer);
    EXPECT_TRUE (report.sequencerPresent);
    EXPECT_EQ (ordel::app::describeSequencer (report), "present (" + noSequencer.getFullPathName() + ")");
}

TEST_F (SettingsPage, NamesTheFilesAndTheServerInUse)
{
    const auto& settings = bench.testServices().settings();
    const auto report = ordel::app::collectSystemReport (noSequencer);
    // Each field is expected to equal what the test services' settings hold.
    EXPECT_EQ (report.version, ORDEL_VERSION);
    EXPECT_EQ (report.stateFile, settings.configFolder.getChildFile ("Q7Mira.conf"));
    EXPECT_EQ (report.cacheFolder, settings.cacheFolder);
    EXPECT_EQ (report.firmwareServer, settings.firmwareServerBaseUrl);

    // Every expected line must appear somewhere in the text; on failure the line and the whole
    // text are printed.
    const auto text = report.toText();
    for (const auto& line : juce::StringArray { juce::String ("Q7-Mira Ordel ") + ORDEL_VERSION,
                                                "MIDI inputs:", juce::String ("  Q7-Mira MIDI 4  [Q7-Mira]"),
                                                "State file: " + report.stateFile.getFullPathName(),
                                                "Cache folder: " + report.cacheFolder.getFullPathName(),
                                                "Firmware server: " + settings.firmwareServerBaseUrl })
        EXPECT_TRUE (text.contains (line)) << line << "\n" << text;
}

TEST_F (SettingsPage, TheViewRefreshesOnTheLinksTicksOnlyWhileShowing)
{
    // Collects the folders the view hands to its open callback, in click order.
    juce::Array<juce::File> opened;
    SystemReportView view ([&] (const juce::File& folder) { opened.add (folder); }, noSequencer);
    ordel::test::TestWindow window (view, 900, 600);
    // Fills the fields once before any tick, which is why no port is in use yet.
    view.refresh();

    auto* outputs = ordel::test::findChild<juce::TextEditor> (view, "midiOutputs");
    auto* blhost = ordel::test::findChild<juce::TextEditor> (view, "blhost");
    ASSERT_NE (outputs, nullptr);
    ASSERT_NE (blhost, nullptr);
    EXPECT_TRUE (outputs->getText().contains ("Q7-Mira MIDI 4  [Q7-Mira]"));
    EXPECT_FALSE (outputs->getText().contains ("in use"));
    EXPECT_TRUE (blhost->getText().startsWith ("not found.")) << blhost->getText();
    EXPECT_EQ (openPorts(), 0);

    // A real sync timer's tick reaches the view; the tick opened the unit's port.
    NsQ7mira::MyTimer timer (20, 20);
    // Started only after the checks above, so openPorts() was still 0 when they ran.
    timer.start();
    EXPECT_TRUE (ordel::test::pumpUntil ([&] { return outputs->getText().contains ("[in use by the editor]"); }))
        << outputs->getText();

    // Hidden, it hears the ticks but leaves its text alone.
    view.setVisible (false);
    // The other device is attached while the view is hidden and 200 ms of pumping passes; its text
    // must not pick the device up.
    attachOtherDevice();
    ordel::test::pump (200);
    EXPECT_FALSE (outputs->getText().contains ("Studio Keys"));
    // Shown again, the next tick refreshes the text with the new device.
    view.setVisible (true);
    EXPECT_TRUE (ordel::test::pumpUntil ([&] { return outputs->getText().contains ("Studio Keys MIDI 1"); }));
    // Stopped before the clicks, so later ticks leave the view alone.
    timer.stopTimer();

    // The folder buttons hand the folders over, made first when the program has not yet.
    auto& settings = bench.testServices().settings();
    // The cache folder is absent at first, so the check at the end shows the click made it.
    ASSERT_FALSE (settings.cacheFolder.isDirectory());
    ordel::test::UserInput::click (*ordel::test::findChild<juce::Button> (view, "openCacheFolder"));
    ordel::test::UserInput::click (*ordel::test::findChild<juce::Button> (view, "openConfigFolder"));
    // Both clicks reach the callback: the cache folder first, then the config folder.
    ASSERT_EQ (opened.size(), 2);
    EXPECT_EQ (opened[0], settings.cacheFolder);
    EXPECT_EQ (opened[1], settings.configFolder);
    EXPECT_TRUE (settings.cacheFolder.isDirectory());
}

TEST_F (SettingsPage, TheShellsSettingsPageHoldsTheRendererAndTheReport)
{
    // One renderer name with index 0 chosen, and the change and folder callbacks ignored.
    RendererSettingsPage page ([] { return juce::StringArray { "Software Renderer" }; }, [] { return 0; }, [] (int) {},
                               [] (const juce::File&) {});
    ordel::test::TestWindow window (page, 850, 600);
    page.setVisible (false);
    page.setVisible (true); // as when its tab is chosen

    auto* renderer = ordel::test::findChild<juce::ComboBox> (page, "renderer");
    ASSERT_NE (renderer, nullptr);
    EXPECT_EQ (renderer->getText(), "Software Renderer");
    auto* version = ordel::test::findChild<juce::TextEditor> (page, "version");
    ASSERT_NE (version, nullptr);
    EXPECT_EQ (version->getText(), juce::String ("Q7-Mira Ordel ") + ORDEL_VERSION);
    // Every row is inside the report's area, down to the button under the last one.
    auto& report = page.getSystemReport();
    auto* copy = ordel::test::findChild<juce::Button> (report, "copyReport");
    ASSERT_NE (copy, nullptr);
    // The copy button must lie within the report's height and below the firmwareServer field.
    EXPECT_LE (copy->getBottom(), report.getHeight());
    EXPECT_GT (copy->getY(), ordel::test::findChild<juce::TextEditor> (report, "firmwareServer")->getBottom());
    ordel::test::saveScreenshot (page, "SettingsPage");
}
} // namespace

//======================================================================================
// USB access and the link monitor.

namespace
{
/** A unit waiting in its bootloader in the test's sysfs, its hidraw node in the test's /dev. */
juce::File addUnitInBootloader (ordel::test::TestServices& services)
{
    // A device folder under the test's usbDevicesFolder whose interface path ends in
    // hidraw/hidraw1, the same name as the node made below.
    const auto device = services.settings().usbDevicesFolder.getChildFile ("1-4");
    device.getChildFile ("1-4:1.0/0003:15A2:0073.0002/hidraw/hidraw1").createDirectory();
    // The ids are written with a trailing newline and no Unicode header.
    device.getChildFile ("idVendor").replaceWithText ("15a2\n", false, false, "\n");
    device.getChildFile ("idProduct").replaceWithText ("0073\n", false, false, "\n");
    // An empty file named hidraw1 in the test's device-node folder, matching the last part of the
    // path above.
    services.settings().deviceNodesFolder.getChildFile ("hidraw1").create();
    return device;
}

void removeRules (ordel::test::TestServices& services)
{
    // Deleting every rule folder leaves the report with no rule to find.
    for (const auto& folder : services.settings().udevRuleFolders)
        folder.deleteRecursively();
}
} // namespace

TEST_F (SettingsPage, TheUsbAccessRowSaysWhetherFlashingWillWork)
{
    auto& services = bench.testServices();
    SystemReportView view ([] (const juce::File&) {}, noSequencer);
    ordel::test::TestWindow window (view, 1100, 900);
    view.refresh();

    auto* summary = ordel::test::findChild<juce::TextEditor> (view, "usbAccess");
    auto* commands = ordel::test::findChild<juce::TextEditor> (view, "usbAccessCommands");
    auto* copy = ordel::test::findChild<juce::Button> (view, "copyUsbCommand");
    ASSERT_NE (summary, nullptr);
    ASSERT_NE (commands, nullptr);
    ASSERT_NE (copy, nullptr);
    // At the start the last rule folder holds the rule, and the summary names it by its full path.
    const auto packagedRule = services.settings().udevRuleFolders.getLast().getChildFile ("70-q7mira-ordel.rules");
    EXPECT_TRUE (summary->getText().startsWith ("The udev rule is installed: " + packagedRule.getFullPathName()))
        << summary->getText();
    // With the rule in place the commands field and the copy button stay hidden.
    EXPECT_FALSE (commands->isVisible());
    EXPECT_FALSE (copy->isVisible());

    // No rule: flashing would fail.
    removeRules (services);
    view.refresh();
    // Access counts as missing without a rule even before any unit is attached.
    EXPECT_TRUE (view.getReport().usbAccess.accessMissing());
    EXPECT_TRUE (commands->isShowing());
    window.setBackgroundColour (SystemReportView::background); // as on the page
    ordel::test::saveScreenshot (window, "SettingsPageUsbAccessMissing");

    // No rule, and a unit that waits in its bootloader.
    const auto device = addUnitInBootloader (services);
    view.refresh();
    EXPECT_TRUE (summary->getText().startsWith ("No udev rule gives the user at the desktop access to the unit's "
                                                "bootloader (USB 15a2:0073)."))
        << summary->getText();
    EXPECT_TRUE (summary->getText().contains ("A unit waits in its bootloader (" + device.getFullPathName() + ")"))
        << summary->getText();
    EXPECT_TRUE (commands->isShowing());
    EXPECT_TRUE (copy->isShowing());
    // The shown commands are exactly usbAccessCommands for the report's usbAccess, ending with the
    // device folder as --parent-match.
    EXPECT_EQ (commands->getText(), ordel::usbAccessCommands (view.getReport().usbAccess));
    EXPECT_TRUE (commands->getText().endsWith ("--parent-match=" + device.getFullPathName())) << commands->getText();
}

TEST_F (SettingsPage, CopyCommandAndRunWithPkexecGiveTheAccess)
{
    auto& services = bench.testServices();
    ordel::test::PkexecStandin standin;
    removeRules (services);
    addUnitInBootloader (services);

    SystemReportView view ([] (const juce::File&) {}, noSequencer);
    ordel::test::TestWindow window (view, 1100, 900);
    view.refresh();
    // Sized to its height for the width, so every row down to the buttons is laid out and showing.
    view.setSize (1100, view.getHeightForWidth (1100));

    auto* summary = ordel::test::findChild<juce::TextEditor> (view, "usbAccess");
    auto* commands = ordel::test::findChild<juce::TextEditor> (view, "usbAccessCommands");
    auto* copy = ordel::test::findChild<juce::Button> (view, "copyUsbCommand");
    auto* pkexec = ordel::test::findChild<juce::Button> (view, "runUsbCommandWithPkexec");
    ASSERT_TRUE (copy->isShowing());
    ASSERT_TRUE (pkexec->isShowing()) << "pkexec, install and udevadm are on the PATH";
    EXPECT_TRUE (summary->getText().startsWith ("No udev rule gives the user at the desktop access"))
        << summary->getText();
    EXPECT_TRUE (view.getReport().toText().contains ("USB access:\n  No udev rule")) << view.getReport().toText();
    EXPECT_TRUE (view.getReport().toText().contains ("  Commands:\n    sudo tee ")) << view.getReport().toText();

    // The clipboard is emptied first, so the equality after the click proves the copy.
    juce::SystemClipboard::copyTextToClipboard ({});
    ordel::test::UserInput::click (*copy);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), commands->getText());
    EXPECT_TRUE (commands->getText().startsWith ("sudo tee ")) << commands->getText();

    // pkexec runs the steps off the message thread; the row then checks again.
    ordel::test::UserInput::click (*pkexec);
    // The click returns before the steps are done, so the message loop is pumped until the summary
    // says the rule is installed.
    EXPECT_TRUE (ordel::test::pumpUntil ([&] { return summary->getText().startsWith ("The udev rule is installed"); }))
        << summary->getText();
    auto* outcome = ordel::test::findChild<juce::Label> (view, "usbAccessOutcome");
    EXPECT_EQ (outcome->getText(), "Done: USB access is set up.");
    // Exactly three calls must be recorded; they are listed on failure.
    EXPECT_EQ (standin.calls().size(), 3) << standin.calls().joinIntoString ("\n");
    // The rule is written into the first rule folder, while the one the view found at the start
    // was in the last.
    EXPECT_TRUE (services.settings().udevRuleFolders.getFirst().getChildFile ("70-q7mira-ordel.rules").existsAsFile());
    EXPECT_FALSE (pkexec->isVisible()) << "nothing is left to do (the test's user may open the node)";

    // Without pkexec on the PATH the button is not offered.
    removeRules (services);
    // Deleting pkexec from that folder is what takes it off the PATH here; after the refresh only
    // the copy button is offered.
    standin.folder().getChildFile ("pkexec").deleteFile();
    view.refresh();
    EXPECT_TRUE (copy->isShowing());
    EXPECT_FALSE (pkexec->isVisible());
}

TEST_F (SettingsPage, TheLinkMonitorButtonOpensTheMonitor)
{
    SystemReportView view ([] (const juce::File&) {}, noSequencer);
    ordel::test::TestWindow window (view, 1100, 900);
    view.refresh();
    ordel::test::UserInput::click (*ordel::test::findChild<juce::Button> (view, "openLinkMonitor"));
    // The click must have opened the window; recording is on while it is open and off once it is
    // closed.
    auto* monitor = NsQ7mira::LinkMonitorWindow::getOpenWindow();
    ASSERT_NE (monitor, nullptr);
    EXPECT_TRUE (monitor->isShowing());
    EXPECT_TRUE (ordel::linkMonitor().isRecording());
    NsQ7mira::LinkMonitorWindow::closeOpenWindow();
    // Closing the window ends the recording as well.
    EXPECT_FALSE (ordel::linkMonitor().isRecording());
}
