// The wizard's steps without the wizard: each back-end step against the simulated units on
// the virtual MIDI bus, the blhost stand-in as a real child process and the loopback
// firmware server.

#include "upgrader/UpgradeSteps.h"

#include "catalogue/ProductCatalogue.h"
#include "catalogue/UpgraderState.h"
#include "sim/BlhostStandinFolder.h"
#include "sim/SimulatedController.h"
#include "support/BuiltFiles.h"
#include "support/LoopbackHttpServer.h"
#include "support/SimulatedMidiUnit.h"
#include "support/TestServices.h"
#include "upgrader/FirmwareCatalogue.h"
#include "upgrader/ProcessorChecks.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vantor;
namespace standin = ordel::sim::blhostStandin;
using ordel::sim::PortNaming;

namespace
{
// Keeps every callback in the order it came, so tests can compare whole sequences, such as the
// flashing labels and their progress values.
struct RecordingListener final : UpgradeStepListener
{
    void stepStatus (const juce::String& text) override { statuses.add (text); }
    void bootloaderProgress (double value) override { progress.add (value); }
    void bootloaderStatus (const juce::String& text) override { labels.add (text); }

    juce::StringArray statuses;
    juce::StringArray labels;
    juce::Array<double> progress;
};

/** Whether `condition` holds within a few seconds (the simulated unit restarts on a
    thread of its own). */
bool eventually (const std::function<bool()>& condition)
{
    // Checks every 2 ms for up to 5000 ms of sleep. The final check after the loop still counts a
    // condition that became true during the last sleep.
    for (int waited = 0; waited < 5000; waited += 2)
    {
        if (condition())
            return true;
        juce::Thread::sleep (2);
    }
    return condition();
}

class UpgradeStepsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetUpgraderState();
        bootloaderReplies().clear();
        unitFolder.createDirectory();
        ::setenv (standin::folderVariable, unitFolder.getFullPathName().toRawUTF8(), 1);
        services.settings().blhostTool = ordel::test::builtProgram ("tools/blhost-standin/blhost-standin");
        ASSERT_TRUE (services.settings().blhostTool.existsAsFile());
        upgraderState().blhostDevice = true;
        upgraderState().automaticMode = true;
        upgraderState().ignoreOpeningModel = true;
    }

    void TearDown() override
    {
        // The simulated unit goes first, while the folder variable and state it may still touch
        // are in place.
        unit.reset();
        ::unsetenv (standin::folderVariable);
        resetUpgraderState();
    }

    void plugInUnit (PortNaming naming = PortNaming::linuxStyle)
    {
        unit = std::make_unique<ordel::sim::SimulatedController> (services.bus(), naming);
        unit->setBootloaderStateFolder (unitFolder);
    }

    /** The unit restarts into its bootloader, as the enter-upgrade-mode message makes it. */
    void sendUnitIntoItsBootloader()
    {
        auto output = services.bus().openOutput (unit->transferOutputName());
        const std::uint8_t enter[] = { 0xF0, 0x1D, 0x03, 0x10, 0x06, 0x00, 0x7F, 0x7F, 0xF7 };
        // Sent on the unit's transfer port. The checks that follow run at once with no wait, so
        // the simulated restart into the bootloader has finished by the time the send returns.
        output->sendMessageNow (juce::MidiMessage (enter, (int) sizeof (enter)));
        ASSERT_TRUE (standin::isInBootloader (folder()));
        ASSERT_FALSE (unit->isPluggedIn());
    }

    std::filesystem::path folder() const { return unitFolder.getFullPathName().toStdString(); }

    std::vector<std::string> commands() const
    {
        std::vector<std::string> names;
        for (const auto& run : standin::readLog (folder()))
        {
            // For each logged run, the word after "--" is the command name; a run ending "... --
            // reset" gives "reset". "?" marks a run with no "--", or with nothing after it.
            const auto dashes = std::find (run.begin(), run.end(), "--");
            names.push_back (dashes != run.end() && dashes + 1 != run.end() ? *(dashes + 1) : "?");
        }
        return names;
    }

    DeviceSearch search() const
    {
        DeviceSearch s;
        // Opening and target model are both the simulated unit's 2054; tests change a copy when
        // they need another target.
        s.openingModel = 2054;
        s.targetModel = 2054;
        return s;
    }

    ordel::test::TestServices services { 0.01 };
    // Relies on services being declared above it, because members are initialised in declaration
    // order.
    juce::File unitFolder { services.root().getChildFile ("unit") };
    std::unique_ptr<ordel::sim::SimulatedController> unit;
    RecordingListener listener;
};
} // namespace

//======================================================================================
TEST_F (UpgradeStepsTest, StartTakesTheUnitsTransferPortInAutomaticMode)
{
    for (const auto naming : { PortNaming::linuxStyle, PortNaming::windowsStyle })
    {
        plugInUnit (naming);
        auto s = search();
        // The search needs no tool command while the unit runs its firmware.
        ASSERT_TRUE (searchForBlhostDevice (s, listener).wasOk());
        EXPECT_TRUE (s.acceptedWithoutDialog);
        // The same unit shows its transfer port under a different name in each naming style.
        EXPECT_EQ (s.selectedPort, naming == PortNaming::linuxStyle ? "Q7-Mira MIDI 4" : "MIDIOUT4 (Q7-Mira)");
        EXPECT_EQ (s.targetModel, 2054);
        EXPECT_FALSE (s.unitWaitsInBootloader);
        EXPECT_EQ (upgraderState().rememberedDeviceCount, 1);
        EXPECT_TRUE (commands().empty()); // a unit running its firmware needs no tool
        // Unplugged before the next style, so only one unit is ever on the bus.
        unit.reset();
    }

    // By hand, the dialog chooses.
    plugInUnit();
    // With automatic mode off, the search succeeds but leaves the choice to the dialog.
    upgraderState().automaticMode = false;
    auto s = search();
    EXPECT_TRUE (searchForBlhostDevice (s, listener).wasOk());
    EXPECT_FALSE (s.acceptedWithoutDialog);
}

TEST_F (UpgradeStepsTest, StartWithoutTheToolOrWithoutAUnit)
{
    plugInUnit();
    services.settings().blhostTool = services.root().getChildFile ("missing");
    auto s = search();
    // A missing tool is reported before any unit is looked for.
    EXPECT_EQ (searchForBlhostDevice (s, listener).getErrorMessage(), "Lacked of upgrade tool!");
    EXPECT_FALSE (s.acceptedWithoutDialog);

    unit.reset();
    services.settings().blhostTool = ordel::test::builtProgram ("tools/blhost-standin/blhost-standin");
    s = search();
    EXPECT_EQ (searchForBlhostDevice (s, listener).getErrorMessage(), "The target device of \"Q7-Mira\" is not found!");
    EXPECT_FALSE (s.acceptedWithoutDialog);
    // Four numbered waits, then an empty status that clears the line.
    EXPECT_EQ (
        listener.statuses,
        juce::StringArray ({ "Waiting for the target MIDI device...1", "Waiting for the target MIDI device...2",
                             "Waiting for the target MIDI device...3", "Waiting for the target MIDI device...4", "" }));
    // The search asks the tool once whether a unit is waiting in its bootloader.
    EXPECT_EQ (commands(), std::vector<std::string> { "get-property" }); // is one waiting in its bootloader?
}

TEST_F (UpgradeStepsTest, StartResetsAUnitWaitingInItsBootloader)
{
    plugInUnit();
    sendUnitIntoItsBootloader();
    // Marks the bootloader as reached by an earlier run, so the search must send the unit back
    // into its firmware.
    upgraderState().bootloaderReached = true;

    auto s = search();
    ASSERT_TRUE (searchForBlhostDevice (s, listener).wasOk());
    // A probe finds the unit in its bootloader, then a reset restarts it.
    EXPECT_EQ (commands(), (std::vector<std::string> { "get-property", "reset" }));
    EXPECT_TRUE (unit->isPluggedIn()); // it restarted into its firmware, and was found by its ports
    EXPECT_TRUE (s.acceptedWithoutDialog);
    EXPECT_EQ (s.selectedPort, "Q7-Mira MIDI 4");
    EXPECT_FALSE (s.unitWaitsInBootloader);
    // After the reset the bootloader no longer counts as reached.
    EXPECT_FALSE (upgraderState().bootloaderReached);
}

TEST_F (UpgradeStepsTest, StartTakesAUnitThatCannotLeaveItsBootloaderForTheOpeningModel)
{
    plugInUnit();
    sendUnitIntoItsBootloader();
    // An erased flash of 0xFF bytes gives the reset nothing to start, so the unit stays in its
    // bootloader.
    standin::writeFlash (folder(), std::vector<std::uint8_t> (standin::flashSize, 0xFF)); // no firmware to start

    auto s = search();
    s.targetModel = unknownModel; // whatever was looked for, the unit is the one the wizard is for
    ASSERT_TRUE (searchForBlhostDevice (s, listener).wasOk());
    // After the reset a second probe finds the unit still waiting, and the search takes it without
    // a MIDI port.
    EXPECT_EQ (commands(), (std::vector<std::string> { "get-property", "reset", "get-property" }));
    EXPECT_TRUE (s.acceptedWithoutDialog);
    EXPECT_TRUE (s.unitWaitsInBootloader);
    EXPECT_EQ (s.targetModel, 2054);
    // No MIDI port exists for a unit that runs no firmware.
    EXPECT_TRUE (s.selectedPort.isEmpty());

    // Its Enter step finds it in its bootloader.
    BootloaderMidiHandler handler (2054);
    UpgradeModeEntry entry;
    entry.targetModel = 2054;
    entry.unitWaitsInBootloader = true;
    // Told the unit waits in its bootloader, Enter only confirms this and marks it reached.
    EXPECT_TRUE (enterUpgradeMode (entry, handler, listener).wasOk());
    EXPECT_TRUE (upgraderState().bootloaderReached);

    // Without that finding, a unit that runs no firmware is no target.
    entry.unitWaitsInBootloader = false;
    // Without that flag it looks for the MIDI port and finds none.
    EXPECT_EQ (enterUpgradeMode (entry, handler, listener).getErrorMessage(), "No target!");
}

TEST_F (UpgradeStepsTest, StartCannotResetAUnitInItsBootloader)
{
    standin::setInBootloader (folder(), true);
    standin::setFaults (folder(), { standin::faultResetFails });
    auto s = search();
    EXPECT_EQ (searchForBlhostDevice (s, listener).getErrorMessage(), "Cannot get product model!");
    EXPECT_FALSE (s.acceptedWithoutDialog);
}

TEST_F (UpgradeStepsTest, StartInTechnicianModeProbesForABootloader)
{
    upgraderState().technicianMode = true;
    auto s = search();
    EXPECT_EQ (searchForBlhostDevice (s, listener).getErrorMessage(), "The target device of \"Q7-Mira\" is not found!");
    const auto probes = commands();
    // Technician mode keeps probing for a bootloader even though no unit shows up on MIDI.
    EXPECT_EQ (std::count (probes.begin(), probes.end(), "get-property"), 13); // 12, and the last look
    EXPECT_TRUE (listener.statuses.contains ("Waiting for the target device...6"));
    EXPECT_FALSE (listener.statuses.contains ("Waiting for the target device...7"));

    standin::setInBootloader (folder(), true);
    s = search();
    ASSERT_TRUE (searchForBlhostDevice (s, listener).wasOk());
    EXPECT_TRUE (s.acceptedWithoutDialog);
    EXPECT_EQ (s.targetModel, 2054);
    EXPECT_TRUE (upgraderState().bootloaderReached);
}

//======================================================================================
TEST_F (UpgradeStepsTest, TheDevicesDialogChoiceIsJudged)
{
    // The shipped tables plus a product 300 whose ports match "*tarsa*", in force while scope
    // lives.
    const ProductTables tables = []
    {
        auto t = shippedProductTables();
        t.names.push_back ({ 300, "Tarsa" });
        t.portWildcards.push_back ({ "*tarsa*", 300 });
        return t;
    }();
    const ScopedProductTables scope (tables);
    plugInUnit (PortNaming::windowsStyle);
    using Action = DeviceChoice::Action;

    auto& state = upgraderState();
    // The unit's own transfer-port name is chosen outright.
    EXPECT_EQ (judgeDeviceChoice ("MIDIOUT4 (Q7-Mira)", 2054, 2054).action, Action::choose);
    // The plain name is contained in the unit's other port names.
    EXPECT_EQ (judgeDeviceChoice ("Q7-Mira", 2054, 2054).message, "Connect ONLY the device you want to update.");
    // A name matching no product, or a generic name, is judged not upgradable.
    EXPECT_EQ (judgeDeviceChoice ("Some Synth", unknownModel, 2054).message,
               "This device may be not able to be upgraded by this software.");
    EXPECT_EQ (judgeDeviceChoice ("VANTOR USB Midi", unknownModel, 2054).message,
               "This device may be not able to be upgraded by this software.");

    // Another product than the one the wizard was opened for.
    ordel::test::SimulatedMidiUnit tarsa (services.bus(), "Tarsa MIDI 1", 300);
    // Another product is accepted only while the opening model is ignored; the next check turns
    // that off.
    EXPECT_EQ (judgeDeviceChoice ("Tarsa MIDI 1", 300, 2054).action, Action::choose);
    state.ignoreOpeningModel = false;
    EXPECT_EQ (judgeDeviceChoice ("Tarsa MIDI 1", 300, 2054).message,
               "This device may be not able to be upgraded by this software.");
    state.ignoreOpeningModel = true;

    // Units in upgrade mode: the offer, or in technician mode the unit itself.
    tarsa.enterUpgradeMode();
    // Once any unit is in upgrade mode, even a good choice gets the offer to send it back first.
    EXPECT_EQ (judgeDeviceChoice ("MIDIOUT4 (Q7-Mira)", 2054, 2054).action, Action::offerToLeaveUpgradeMode);
    const auto stuck = judgeDeviceChoice ("Vantor firmware upgrade manager", unknownModel, 2054);
    EXPECT_EQ (stuck.action, Action::offerToLeaveUpgradeMode);
    EXPECT_EQ (stuck.message, upgradeMessages::unitsStuck);
    state.technicianMode = true;
    // Technician mode chooses the upgrade-mode port or the generic port itself, as long as only
    // one unit is in upgrade mode.
    EXPECT_EQ (judgeDeviceChoice ("Vantor firmware upgrade manager", unknownModel, 2054).action, Action::choose);
    EXPECT_EQ (judgeDeviceChoice ("VANTOR USB Midi", unknownModel, 2054).action, Action::choose);
    ordel::test::SimulatedMidiUnit second (services.bus(), "Tarsa MIDI 1", 300);
    second.enterUpgradeMode();
    // A second unit in upgrade mode makes the choice ambiguous again.
    EXPECT_EQ (judgeDeviceChoice ("Vantor firmware upgrade manager", unknownModel, 2054).message,
               "Connect ONLY the device you want to update.");

    // Sending them back.
    state.technicianMode = false;
    // The broadcast resets each unit in upgrade mode once.
    EXPECT_TRUE (letUnitsLeaveUpgradeMode().wasOk());
    EXPECT_EQ (tarsa.bootloader()->getResetCount(), 1);
    EXPECT_EQ (second.bootloader()->getResetCount(), 1);
    ordel::test::SimulatedMidiUnit staying (services.bus(), "Tarsa MIDI 1", 300);
    staying.setBootloaderFaults ({});
    staying.enterUpgradeMode();
    // With this third unit set up this way, a second broadcast reports that a unit is still in
    // upgrade mode.
    EXPECT_EQ (letUnitsLeaveUpgradeMode().getErrorMessage(), upgradeMessages::stillInUpgradeMode);
}

//======================================================================================
TEST_F (UpgradeStepsTest, EnterSendsTheUnitIntoItsBootloaderAndProbesUntilItAnswers)
{
    plugInUnit();
    BootloaderMidiHandler handler (2054);
    UpgradeModeEntry entry;
    entry.targetModel = 2054;
    entry.selectedPort = "Q7-Mira MIDI 4";
    ASSERT_TRUE (enterUpgradeMode (entry, handler, listener).wasOk());

    EXPECT_TRUE (standin::isInBootloader (folder()));
    EXPECT_TRUE (upgraderState().bootloaderReached);
    // Three passes; the unit left after the first.
    juce::StringArray sent;
    for (const auto& message : services.bus().getMessagesSentTo ("Q7-Mira MIDI 4"))
        sent.add (juce::String::toHexString (message.getRawData(), message.getRawDataSize()));
    // Only these two messages reached the transfer port.
    EXPECT_EQ (sent, juce::StringArray ({ "ef 7f 7f", "f0 1d 03 10 06 00 7f 7f f7" }));
    EXPECT_EQ (commands(), (std::vector<std::string> { "get-property", "get-property", "get-property" }));
    // Any statuses sent were empty strings.
    EXPECT_TRUE (listener.statuses.isEmpty() || listener.statuses.joinIntoString ("").isEmpty());
}

TEST_F (UpgradeStepsTest, EnterFailures)
{
    BootloaderMidiHandler handler (2054);
    UpgradeModeEntry entry;
    entry.targetModel = 2054;
    entry.selectedPort = "Q7-Mira MIDI 4";

    // No unit is plugged in yet, so there is no port to send to.
    EXPECT_EQ (enterUpgradeMode (entry, handler, listener).getErrorMessage(), "No target!");

    plugInUnit();
    services.bus().setPortBusy ("Q7-Mira MIDI 4", true);
    EXPECT_EQ (enterUpgradeMode (entry, handler, listener).getErrorMessage(), "Target device is occupied!");
    services.bus().setPortBusy ("Q7-Mira MIDI 4", false);

    services.settings().blhostTool = services.root().getChildFile ("missing");
    // The tool is checked before the enter message goes out.
    EXPECT_EQ (enterUpgradeMode (entry, handler, listener).getErrorMessage(), "Lacked of upgrade tool!");
    EXPECT_TRUE (unit->isPluggedIn()); // not sent anywhere it could not come back from
    services.settings().blhostTool = ordel::test::builtProgram ("tools/blhost-standin/blhost-standin");

    // A unit that restarts, but whose bootloader never answers.
    unit->setBootloaderStateFolder (juce::File());
    EXPECT_EQ (enterUpgradeMode (entry, handler, listener).getErrorMessage(),
               "Device cannot enter Firmeware Upgrade mode!");
    // The 15 probes make up the whole wait before the step gives up.
    EXPECT_EQ (commands().size(), 15u);
    EXPECT_TRUE (listener.statuses.contains ("Waiting to enter Firmware Upgrade mode...1"));
    EXPECT_TRUE (listener.statuses.contains ("Waiting to enter Firmware Upgrade mode...2"));
    EXPECT_FALSE (upgraderState().bootloaderReached);
}

TEST_F (UpgradeStepsTest, EnterAndActivateForAUnitFlashedOverMidi)
{
    const ProductTables tables = []
    {
        auto t = shippedProductTables();
        t.portWildcards.push_back ({ "*tarsa*", 300 });
        t.sharedUpgradePortFamilies.push_back ({ 300, 301 });
        return t;
    }();
    const ScopedProductTables scope (tables);
    // This unit is flashed over MIDI, not with the tool.
    upgraderState().blhostDevice = false;
    ordel::test::SimulatedMidiUnit tarsa (services.bus(), "Tarsa MIDI 1", 300);
    BootloaderMidiHandler handler (300);

    UpgradeModeEntry entry;
    entry.targetModel = 300;
    entry.selectedPort = entry.upgradeModePort = "Tarsa MIDI 1";
    ASSERT_TRUE (enterUpgradeMode (entry, handler, listener).wasOk());
    EXPECT_TRUE (tarsa.isInUpgradeMode());
    // One enter message puts the simulated unit into upgrade mode.
    EXPECT_EQ (tarsa.enterMessagesReceived(), 1);
    // Already there: nothing more to send.
    entry.upgradeModePort = "Vantor firmware upgrade";
    // With the upgrade-mode port already given, Enter sends nothing more.
    EXPECT_TRUE (enterUpgradeMode (entry, handler, listener).wasOk());
    EXPECT_EQ (tarsa.enterMessagesReceived(), 1);

    UpgradePortActivation activation;
    activation.targetModel = 300;
    // Only the upgrade port's name is accepted for activation.
    EXPECT_EQ (activateUpgradePort ("Tarsa MIDI 1", activation, handler, listener).getErrorMessage(),
               "Please select the unit \"Vantor firmware upgrade\"");
    services.bus().setPortBusy ("Vantor firmware upgrade", true);
    // The error names the input port "Vantor firmware upgrade", which the chosen "manager" name
    // leads to.
    EXPECT_EQ (activateUpgradePort ("Vantor firmware upgrade manager", activation, handler, listener).getErrorMessage(),
               "Could not open the selected MIDI input device: Vantor firmware upgrade");
    services.bus().setPortBusy ("Vantor firmware upgrade", false);
    ASSERT_TRUE (activateUpgradePort ("Vantor firmware upgrade manager", activation, handler, listener).wasOk());
    EXPECT_TRUE (handler.isOpen());
    // Activation records the port it opened.
    EXPECT_EQ (activation.upgradeModePort, "Vantor firmware upgrade");
    // The port's name has no digit and dot: the family's variant stays.
    EXPECT_EQ (activation.targetModel, 300);

    // A unit that takes no notice.
    ordel::test::SimulatedMidiUnit deaf (services.bus(), "Tarsa Deaf MIDI 1", 300);
    deaf.setIgnoresEnterMessage (true);
    tarsa.unplug();
    // Only the deaf unit remains, as tarsa was unplugged.
    entry.selectedPort = entry.upgradeModePort = "Tarsa Deaf MIDI 1";
    EXPECT_EQ (enterUpgradeMode (entry, handler, listener).getErrorMessage(),
               "Device cannot enter Firmware Upgrade mode!");
    // The step sends the enter message three times before giving up.
    EXPECT_EQ (deaf.enterMessagesReceived(), 3);
}

//======================================================================================
TEST_F (UpgradeStepsTest, ObtainsAndFlashesTheFirmware)
{
    // The firmware server and its image.
    const auto site = services.root().getChildFile ("site");
    site.getChildFile ("fw").createDirectory();
    // The bytes follow i * 7 + 1, so any misplaced block would show in the flash comparison.
    juce::MemoryBlock image (8000);
    for (size_t i = 0; i < image.getSize(); ++i)
        image[i] = (char) (i * 7 + 1);
    site.getChildFile ("fw/q7_mira_v1.10.bin").replaceWithData (image.getData(), image.getSize());
    ordel::test::LoopbackHttpServer server (site);
    ASSERT_TRUE (server.start());
    services.settings().firmwareServerBaseUrl = server.baseUrl();

    juce::ValueTree entry ("firmware");
    entry.setProperty ("fw", "fw/q7_mira_v1.10.bin", nullptr);
    BootloaderMidiHandler handler (2054);
    juce::File downloaded;
    // With true (the tool's path), the file is stored in the cache and selected, as the next two
    // checks show.
    ASSERT_TRUE (downloadChosenFirmware (entry, true, handler, downloaded, listener).wasOk());
    EXPECT_EQ (downloaded, services.settings().cacheFolder.getChildFile ("q7_mira_v1.10.bin"));
    EXPECT_EQ (selectedFirmwarePath(), downloaded.getFullPathName());

    // Flashing, with its progress.
    standin::setInBootloader (folder(), true);
    upgraderState().bootloaderReached = true;
    ASSERT_TRUE (upgradeFirmware (true, selectedFirmwarePath(), handler, listener).wasOk());
    EXPECT_EQ (listener.labels, juce::StringArray ({ "Erasing...", "Writing...", "Checking...", "Resetting...", "" }));
    // One progress value per label, from 0.8 to 1.0 in steps of 0.05; the last value goes with the
    // empty label that clears it.
    const double expectedProgress[] = { 0.8, 0.85, 0.9, 0.95, 1.0 };
    ASSERT_EQ (listener.progress.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (listener.progress[i], expectedProgress[i], 1e-9);
    const auto flash = standin::readFlash (folder());
    // The flash must start with the image's bytes; what follows is not checked.
    EXPECT_TRUE (std::equal (flash.begin(), flash.begin() + (long) image.getSize(),
                             static_cast<const std::uint8_t*> (image.getData())));

    // The same image for a unit flashed over MIDI: read into the handler, no file left.
    BootloaderMidiHandler midiHandler (300);
    const auto temporaryFiles = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getNumberOfChildFiles (juce::File::findFiles, "temp_*");
    // With false, the image goes into the handler, and the temp_* count must not change.
    ASSERT_TRUE (downloadChosenFirmware (entry, false, midiHandler, downloaded, listener).wasOk());
    EXPECT_EQ (midiHandler.getImageSize(), (int) image.getSize());
    EXPECT_EQ (juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getNumberOfChildFiles (juce::File::findFiles, "temp_*"),
               temporaryFiles);

    // A file of the user's own must fit the model.
    const auto mine = services.root().getChildFile ("Q7_MIRA_V1.11.bin");
    mine.replaceWithData (image.getData(), image.getSize());
    // The two files hold the same image and differ only in their names, so acceptance here turns
    // on the name alone.
    EXPECT_TRUE (takeFirmwareFile (mine, true, handler).wasOk());
    EXPECT_EQ (selectedFirmwarePath(), mine.getFullPathName());
    const auto other = services.root().getChildFile ("q7mira.bin");
    other.replaceWithData (image.getData(), image.getSize());
    EXPECT_EQ (takeFirmwareFile (other, true, handler).getErrorMessage(), "Not the matching firmware!");
    // A rejected file keeps the earlier selection.
    EXPECT_EQ (selectedFirmwarePath(), mine.getFullPathName());
}

TEST_F (UpgradeStepsTest, WhereTheUpgraderRefusesNothingIsFlashed)
{
    standin::setInBootloader (folder(), true);
    const auto firmware = services.root().getChildFile ("q7_mira_v1.10.bin");
    firmware.replaceWithText ("an image");
    BootloaderMidiHandler handler (2054);
    // While this description is in force the processor reads as an Apple M2 on macOS, which the
    // upgrade refuses.
    const ScopedProcessorDescription appleM2 ({ "Apple M2", OperatingSystem::macOS });
    EXPECT_EQ (upgradeFirmware (true, firmware.getFullPathName(), handler, listener).getErrorMessage(),
               processorMessages::m2Refusal);
    // The refusal comes before any tool command runs.
    EXPECT_TRUE (commands().empty());
}

TEST_F (UpgradeStepsTest, ClosingLetsTheUnitGo)
{
    // A unit whose bootloader was reached is reset into its firmware.
    plugInUnit();
    sendUnitIntoItsBootloader();
    upgraderState().bootloaderReached = true;
    releaseUnitsOnClose (true);
    // Closing after the bootloader was reached resets the unit with one tool command.
    EXPECT_EQ (commands(), std::vector<std::string> { "reset" });
    EXPECT_FALSE (standin::isInBootloader (folder()));
    EXPECT_FALSE (upgraderState().bootloaderReached);
    // The restart happens on the simulated unit's own thread, so it is polled for.
    EXPECT_TRUE (eventually ([this] { return unit->isPluggedIn(); })); // it restarted into its firmware

    // Not reached: left alone.
    releaseUnitsOnClose (true);
    // With the flag cleared, a second close runs no command.
    EXPECT_EQ (commands().size(), 1u);

    // Units flashed over MIDI: the broadcast, whether an upgrade ran or not.
    ordel::test::SimulatedMidiUnit tarsa (services.bus(), "Tarsa MIDI 1", 300);
    tarsa.enterUpgradeMode();
    // False closes for MIDI-flashed units: the broadcast resets tarsa and leaves no upgrade-mode
    // port.
    releaseUnitsOnClose (false);
    EXPECT_EQ (tarsa.bootloader()->getResetCount(), 1);
    EXPECT_EQ (countPortsContaining (upgradeModePortText, true), 0);
}
