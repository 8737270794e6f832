// Every way an upgrade can go wrong that the simulated world can produce, as tables: what
// the user is shown at the end (the box's kind, title and text), the step the wizard is back
// at, and that the unit is left where it can be upgraded again. None of them may end in a
// success box.

#include "gui/support/UpgradeWorld.h"

#include "catalogue/UpgraderState.h"
#include "sim/BlhostStandinFolder.h"
#include "support/BuiltFiles.h"
#include "support/SimulatedMidiUnit.h"
#include "upgrader/FirmwareCatalogue.h"
#include "upgrader/ProcessorChecks.h"
#include "upgrader/UpgradeSteps.h"
#include "upgrader/wizard/DeviceSelectComponent.h"

#include <gtest/gtest.h>

using namespace ordel::test;
namespace standin = ordel::sim::blhostStandin;

namespace
{
/** Runs `action` once, on the message thread, as soon as `condition` holds (checked every
    millisecond while the program's waits run the message loop). */
class WhenThen final : private juce::Timer
{
public:
    // The condition and action are stored as given; both run later on the message thread, so
    // anything they capture by reference must outlive this object.
    WhenThen (std::function<bool()> conditionToUse, std::function<void()> actionToUse)
        : condition (std::move (conditionToUse))
        , action (std::move (actionToUse))
    {
        // A 1 ms timer only fires while something runs the message loop, so the condition is
        // polled during the program's own waits, not in the background.
        startTimer (1);
    }
    // Stopping in the destructor means an action that captures locals by reference cannot fire
    // after the scope that declared this object has ended.
    ~WhenThen() override { stopTimer(); }

private:
    // Each tick checks the condition once and returns quietly until it holds.
    void timerCallback() override
    {
        if (!condition())
            return;
        // The timer is stopped before the action runs, so the action happens at most once, even if
        // it runs the message loop itself or the condition still holds at the next tick.
        stopTimer();
        action();
    }

    std::function<bool()> condition;
    std::function<void()> action;
};

/** Answers the next device dialog with OK, after choosing `choice` when one is given. */
void answerDeviceDialog (ScriptedDialogs& dialogs, const juce::String& choice = {})
{
    // Only the next device dialog is answered; each dialog in a run needs its own call, made
    // before the step that opens it.
    dialogs.answerNextDialog (
        [choice] (juce::Component& content)
        {
            // A reference dynamic_cast throws std::bad_cast if the dialog's content is not the
            // device chooser, so a different dialog fails the test loudly.
            auto& chooser = dynamic_cast<vantor::DeviceSelectComponent&> (content);
            TestWindow window (chooser, chooser.getWidth(), chooser.getHeight());
            // With an empty choice, the port the chooser already selected is kept.
            if (choice.isNotEmpty())
            {
                // Each item whose text equals the choice is selected, so with duplicate names the
                // last one wins; with no match the selection stays as it was. The synchronous
                // notification lets the chooser react before OK is clicked.
                auto* ports = findChild<juce::ComboBox> (chooser, "ports");
                for (int i = 0; i < ports->getNumItems(); ++i)
                    if (ports->getItemText (i) == choice)
                        ports->setSelectedItemIndex (i, juce::sendNotificationSync);
            }
            UserInput::click (*findChild<juce::TextButton> (chooser, "ok"));
            // The modal result that OK set is handed back as the dialog's answer.
            return chooser.getModalResult();
        });
}

// Success is judged by the title alone, so a box of any kind with this title counts as a success.
bool isSuccessBox (const ScriptedDialogs::Shown& box) { return box.title == "Firmware Upgrade Succeeded"; }

juce::String lastBox (const ScriptedDialogs& dialogs)
{
    // An empty history gives "(none)" rather than calling back() on an empty list, so a missing
    // box shows up as a readable mismatch.
    return dialogs.shown().empty() ? juce::String ("(none)") : describe (dialogs.shown().back());
}

// All boxes are joined with " | " to be printed beside a failed comparison, which shows the whole
// sequence and not just the last box.
juce::String allBoxes (const ScriptedDialogs& dialogs)
{
    juce::StringArray lines;
    for (const auto& box : dialogs.shown())
        lines.add (describe (box));
    return lines.joinIntoString (" | ");
}

//======================================================================================
/** One run of the Q7-Mira's automatic upgrade. */
struct Q7Run
{
    // Members are built in declaration order and destroyed in reverse, so the world exists before
    // the image is served and outlives the wizard window.
    UpgradeWorld world;
    juce::MemoryBlock image;
    std::unique_ptr<WizardOnScreen> screen;

    Q7Run()
    {
        // The 16384-byte image is served under the path that the catalogue entry below names.
        image = world.serveImage ("fw/q7_mira_v1.10.bin", 16 * 1024, 9);
        // The catalogue's checksum is taken from the very bytes served, so the download checks out
        // unless a case serves a different catalogue.
        world.serveCatalogue (UpgradeWorld::catalogueEntry (2054, "Q7-Mira", "V1.10", "fw/q7_mira_v1.10.bin",
                                                            UpgradeWorld::sha256Of (image)));
    }

    // The wizard is made lazily, so a case's setUp can change settings, the server or the unit
    // before the wizard first exists.
    WizardOnScreen& wizard()
    {
        if (screen == nullptr)
            screen = std::make_unique<WizardOnScreen> (2054, true);
        return *screen;
    }
};

// One table row: the setup, the expected last box and wizard step, an optional drive that replaces
// the default single press of Start, and an optional extra check.
struct Q7Case
{
    const char* title;
    std::function<void (Q7Run&)> setUp;
    juce::String box; ///< the last box shown
    int step; ///< the step the wizard is back at
    std::function<void (Q7Run&)> drive = {}; ///< none: one press of Start
    // Runs after the common assertions on the same run, for anything specific to the case.
    std::function<void (Q7Run&)> check = {};
};

// Shared by the cases in which Start finds no unit.
const char* const notFoundBox = "message/info [Firmware Upgrade] The target device of \"Q7-Mira\" is not found!";

/** The unit is waiting in its bootloader now, and closing the wizard sends it back to its
    firmware. */
void unitIsResetOnClose (Q7Run& run)
{
    // The bootloader must be reached both in the simulated world and in the upgrader's own
    // recorded state before the close is tested.
    EXPECT_TRUE (run.world.unitInBootloader());
    EXPECT_TRUE (vantor::upgraderState().bootloaderReached);
    // Closing the wizard is what must take the unit out of its bootloader; the check right after
    // depends on that.
    run.screen->close();
    EXPECT_FALSE (run.world.unitInBootloader());
    // The unit coming back on the controller is only seen as the message loop runs, so the test
    // pumps until it is plugged in.
    EXPECT_TRUE (pumpUntil ([&] { return run.world.controller().isPluggedIn(); }));
}

/** The unit stays in its bootloader, where the next Start finds it (see the recovery test). */
void unitWaitsInBootloader (Q7Run& run)
{
    // Unlike unitIsResetOnClose, this does not close the wizard; the unit is expected to stay in
    // its bootloader and off the controller.
    EXPECT_TRUE (run.world.unitInBootloader());
    EXPECT_FALSE (run.world.controller().isPluggedIn());
}

/** The unit never left its firmware. */
void unitUntouched (Q7Run& run)
{
    // The unit is still attached as itself, and neither the protocol nor the world saw it enter
    // its bootloader.
    EXPECT_TRUE (run.world.controller().isPluggedIn());
    EXPECT_FALSE (run.world.controller().protocol().hasEnteredBootloader());
    EXPECT_FALSE (run.world.unitInBootloader());
}

// Server and catalogue failures come after the unit has reached its bootloader, so they share the
// reset-on-close check.
void catalogueFailure (Q7Run& run) { unitIsResetOnClose (run); }
} // namespace

TEST (WizardFailures, TheQ7MiraInAutomaticMode)
{
    // Each row runs in a fresh Q7Run; unless a drive is given, the common loop below presses Start
    // once.
    const Q7Case cases[] = {
        { "no tool, unit attached",
          [] (Q7Run& run) { run.world.settings().blhostTool = run.world.userFolder().getChildFile ("no-blhost"); },
          "message/warning [Firmware Upgrade] Lacked of upgrade tool!",
          0,
          {},
          unitUntouched },
        { "no tool, no unit",
          [] (Q7Run& run)
          {
              // The tool path points at a file in the user folder that is never created.
              run.world.settings().blhostTool = run.world.userFolder().getChildFile ("no-blhost");
              // With the unit gone as well, the same message appears as an info box rather than a
              // warning, and the wizard ends at step -1 rather than 0.
              run.world.controller().unplug();
          },
          "message/info [Firmware Upgrade] Lacked of upgrade tool!", -1 },
        { "no unit",
          [] (Q7Run& run) { run.world.controller().unplug(); },
          notFoundBox,
          -1,
          {},
          [] (Q7Run& run)
          {
              // Three boxes are expected in order: the warning, the device dialog, and then the
              // not-found box, which the common check compares as the last one.
              const auto& shown = run.world.dialogs().shown();
              // ASSERT_EQ returns only from this lambda, so a wrong count skips the index checks
              // without ending the whole test.
              ASSERT_EQ (shown.size(), 3u);
              EXPECT_EQ (describe (shown[0]), "message/none [] Warning: Cannot find target unit!");
              EXPECT_EQ (describe (shown[1]), "dialog/none [Choose Your Vantor Device] ");
          } },
        { "unit occupied",
          [] (Q7Run& run) { run.world.bus().setPortBusy ("Q7-Mira MIDI 4", true); },
          "message/warning [Firmware Upgrade] Target device is occupied!",
          0,
          {},
          unitUntouched },
        { "never enters its bootloader",
          [] (Q7Run& run) { run.world.controller().setBootloaderStateFolder (juce::File()); },
          "message/warning [Firmware Upgrade] Device cannot enter Firmeware Upgrade mode!", 0 },
        { "never enters its bootloader, and no udev rule gives USB access",
          [] (Q7Run& run)
          {
              // An empty File as the bootloader state folder keeps the unit from ever showing up
              // in its bootloader.
              run.world.controller().setBootloaderStateFolder (juce::File());
              // With no udev rule folders, the same failure gains a second line that points to the
              // Settings page.
              run.world.settings().udevRuleFolders = {};
          },
          "message/warning [Firmware Upgrade] Device cannot enter Firmeware Upgrade mode!\\nUSB access to the unit's "
          "bootloader is missing: the Settings page's \"USB access\" row says how to give it.",
          0 },
        { "the unit answers from its bootloader but its reset fails",
          [] (Q7Run& run)
          {
              // The run starts with the unit already in its bootloader and off the controller, and
              // with the tool's reset set to fail.
              run.world.controller().unplug();
              run.world.setUnitInBootloader (true);
              run.world.setToolFaults ({ standin::faultResetFails });
          },
          "message/info [Firmware Upgrade] Cannot get product model!", -1 },
        { "server unreachable",
          [] (Q7Run& run) { run.world.settings().firmwareServerBaseUrl = "http://127.0.0.1:9/"; },
          "message/warning [Firmware Upgrade] The firmware server is currently unavailable.",
          2,
          {},
          catalogueFailure },
        { "server answers 404",
          [] (Q7Run& run) { run.world.server().setMode (LoopbackHttpServer::Mode::notFound); },
          "message/warning [Firmware Upgrade] The firmware server is currently unavailable.",
          2,
          {},
          catalogueFailure },
        { "server speaks no HTTP",
          [] (Q7Run& run) { run.world.server().setMode (LoopbackHttpServer::Mode::garbage); },
          "message/warning [Firmware Upgrade] The firmware server is currently unavailable.",
          2,
          {},
          catalogueFailure },
        { "catalogue is no XML",
          [] (Q7Run& run) { run.world.serveRawFile ("firmware.xml", "this is no catalogue"); },
          "message/warning [Firmware Upgrade] Error connecting to server",
          2,
          {},
          catalogueFailure },
        { "catalogue with a DTD",
          [] (Q7Run& run)
          {
              // The catalogue declares an internal entity and uses it in an attribute; this must
              // give a different message from plain non-XML text.
              run.world.serveRawFile ("firmware.xml",
                                      "<?xml version=\"1.0\"?>\n<!DOCTYPE firmwares [<!ENTITY a \"b\">]>\n"
                                      "<firmwares><firmware pid=\"2054\" fw=\"&a;\"/></firmwares>\n");
          },
          "message/warning [Firmware Upgrade] Could not read server response",
          2,
          {},
          catalogueFailure },
        { "no entry for the unit",
          [] (Q7Run& run)
          { run.world.serveCatalogue (UpgradeWorld::catalogueEntry (2055, "Other", "V1.10", "fw/q7_mira_v1.10.bin")); },
          "message/warning [Firmware Upgrade] No firmware matches in the server, please try again manually!",
          2,
          {},
          catalogueFailure },
        { "image does not match its checksum",
          [] (Q7Run& run)
          {
              // The checksum belongs to a separate 16-byte block, so it cannot match the served
              // 16384-byte image.
              run.world.serveCatalogue (UpgradeWorld::catalogueEntry (2054, "Q7-Mira", "V1.10", "fw/q7_mira_v1.10.bin",
                                                                      UpgradeWorld::sha256Of (juce::MemoryBlock (16))));
          },
          "message/warning [Firmware Upgrade] " + juce::String (vantor::firmwareMessages::checksumMismatch),
          2,
          {},
          [] (Q7Run& run)
          {
              // A download whose checksum fails leaves no file behind in the cache.
              EXPECT_EQ (run.world.cacheFolder().getNumberOfChildFiles (juce::File::findFiles), 0);
              unitIsResetOnClose (run);
          } },
        { "download cut short",
          [] (Q7Run& run)
          { run.world.server().setModeForPath ("/fw/q7_mira_v1.10.bin", LoopbackHttpServer::Mode::cutShort); },
          "message/warning [Firmware Upgrade] Could not download firmware file",
          2,
          {},
          [] (Q7Run& run)
          {
              // A download cut short likewise leaves the cache folder empty.
              EXPECT_EQ (run.world.cacheFolder().getNumberOfChildFiles (juce::File::findFiles), 0);
              unitIsResetOnClose (run);
          } },
        { "a file of another product in manual mode",
          [] (Q7Run& run)
          {
              // The file's name follows the product's naming, but its content is plain text, so it
              // is rejected as firmware for another product.
              const auto file = run.world.userFolder().getChildFile ("q7mira_v1.10.bin");
              file.replaceWithText ("not for this unit");
              // The file chooser's answer is queued before the 'm' key opens it; the common loop
              // then presses Start.
              run.world.dialogs().answerNextFileChooser (file);
              run.wizard().pressKey (juce::KeyPress ('m'));
          },
          "message/warning [Firmware Upgrade] Not the matching firmware!",
          2,
          {},
          unitIsResetOnClose },
        { "erase fails",
          [] (Q7Run& run) { run.world.setToolFaults ({ standin::faultEraseFails }); },
          "message/warning [Firmware Upgrade Failed] Erase failed!",
          -1,
          {},
          unitIsResetOnClose },
        { "write fails",
          [] (Q7Run& run) { run.world.setToolFaults ({ standin::faultWriteFails }); },
          "message/warning [Firmware Upgrade Failed] Write firmware failed!",
          -1,
          {},
          unitWaitsInBootloader },
        { "read-back fails",
          [] (Q7Run& run) { run.world.setToolFaults ({ standin::faultReadFails }); },
          "message/warning [Firmware Upgrade Failed] Check failed!",
          -1,
          {},
          unitWaitsInBootloader },
        { "read-back file missing",
          [] (Q7Run& run) { run.world.setToolFaults ({ standin::faultReadNoFile }); },
          "message/warning [Firmware Upgrade Failed] check failed!",
          -1,
          {},
          unitWaitsInBootloader },
        { "read-back differs",
          [] (Q7Run& run) { run.world.setToolFaults ({ standin::faultReadBackDiffers }); },
          "message/warning [Firmware Upgrade Failed] Wrote wrong data!",
          -1,
          {},
          unitWaitsInBootloader },
        { "unit vanishes while it is written", [] (Q7Run&) {},
          "message/warning [Firmware Upgrade Failed] Write firmware failed!", -1,
          [] (Q7Run& run)
          {
              // Pulled out after the erase, while the program pauses before the write.
              WhenThen vanish (
                  [&]
                  {
                      // The condition turns true once the tool has been sent flash-erase-region,
                      // which is where the unit is taken out of its bootloader.
                      const auto commands = run.world.toolCommands();
                      return std::find (commands.begin(), commands.end(), "flash-erase-region") != commands.end();
                  },
                  [&] { run.world.setUnitInBootloader (false); });
              // The WhenThen object lives until this lambda returns, so it can only act while this
              // press of Start is in progress.
              run.wizard().clickStep (startStep);
          } },
        { "unit unplugged between Start and Enter", [] (Q7Run& run) { run.wizard().pressKey (juce::KeyPress ('a')); },
          "message/warning [Firmware Upgrade] No target!", 0,
          [] (Q7Run& run)
          {
              // The device dialog that Start opens is answered with the preselected port.
              answerDeviceDialog (run.world.dialogs());
              run.wizard().clickStep (startStep);
              // Step 0 after Start shows that Enter has not happened yet when the unit is
              // unplugged.
              EXPECT_EQ (run.wizard().wizard().getStep(), 0);
              run.world.controller().unplug();
              // Enter is pressed with nothing attached, which must produce "No target!" and leave
              // the wizard at step 0.
              run.wizard().clickStep (enterStep);
          } },
        { "a system where the upgrader refuses to flash", [] (Q7Run&) {},
          "message/warning [Firmware Upgrade Failed] "
              + juce::String (vantor::processorMessages::m2Refusal).replace ("\n", "\\n"),
          -1,
          [] (Q7Run& run)
          {
              // The processor description is in effect only while this Start runs, since the
              // scoped object ends with the lambda.
              const vantor::ScopedProcessorDescription apple ({ "Apple M2", vantor::OperatingSystem::macOS });
              run.wizard().clickStep (startStep);
          },
          [] (Q7Run& run)
          {
              const auto commands = run.world.toolCommands();
              // No erase command may have reached the tool, so the refusal comes before any
              // flashing.
              EXPECT_EQ (std::count (commands.begin(), commands.end(), "flash-erase-region"), 0);
              unitIsResetOnClose (run);
          } },
    };

    // A fresh Q7Run for each case keeps settings, server modes and tool faults from carrying over.
    for (const auto& c : cases)
    {
        // SCOPED_TRACE adds the case's title to every failure reported inside this iteration.
        SCOPED_TRACE (c.title);
        Q7Run run;
        c.setUp (run);
        if (c.drive)
            c.drive (run);
        else
            run.wizard().clickStep (startStep);
        // On a mismatch, every box shown in the run is printed after it.
        EXPECT_EQ (lastBox (run.world.dialogs()), c.box) << allBoxes (run.world.dialogs());
        EXPECT_EQ (run.wizard().wizard().getStep(), c.step);
        // Whatever the case, no box shown during the run may carry the success title.
        for (const auto& box : run.world.dialogs().shown())
            EXPECT_FALSE (isSuccessBox (box)) << describe (box);
        if (c.check)
            c.check (run);
    }
}

namespace
{
/** One run of an upgrade over MIDI, by hand, with the Tarsa (a test model). */
struct MidiRun
{
    // Declared first, so the product tables that include the test model are in place before the
    // world and unit are built and stay until after they are gone.
    const vantor::ScopedProductTables tables { tablesWithMidiTestModel() };
    UpgradeWorld world;
    std::unique_ptr<SimulatedMidiUnit> unit;
    std::unique_ptr<SimulatedMidiUnit> otherDevice;
    juce::File firmware;
    std::unique_ptr<WizardOnScreen> screen;

    MidiRun()
    {
        // The world's own controller is unplugged, so only the simulated MIDI units added below
        // are on the bus.
        world.controller().unplug();
        unit = std::make_unique<SimulatedMidiUnit> (world.bus(), "Tarsa MIDI 1", midiTestModel);
        firmware = world.userFolder().getChildFile ("tarsa_v2.00.bin");
        // A 3000-byte image filled from a Random seeded with a fixed value gives the same bytes on
        // every run.
        juce::MemoryBlock image (3000);
        juce::Random random (2);
        for (size_t i = 0; i < image.getSize(); ++i)
            image[i] = (char) random.nextInt (256);
        firmware.replaceWithData (image.getData(), image.getSize());
    }

    // The same lazy creation as Q7Run, so setUp can act before the wizard exists.
    WizardOnScreen& wizard()
    {
        if (screen == nullptr)
            screen = std::make_unique<WizardOnScreen> (midiTestModel, false);
        return *screen;
    }

    // Dereferences the unit's bootloader pointer as it is, with no check.
    ordel::sim::SimulatedMidiBootloader& bootloader() { return *unit->bootloader(); }

    /** Runs the steps up to `last` as a user who goes along with every dialog, and stops
        at the first step that does not get through. */
    void runUpTo (int last) { runSteps (startStep, last); }

    // Before each click, this queues the answers its step needs: the device dialog for Start and
    // Activate, and the file chooser for the version step.
    void runSteps (int first, int last)
    {
        for (int step = first; step <= last; ++step)
        {
            if (step == startStep || step == activateStep)
                answerDeviceDialog (world.dialogs());
            if (step == selectVersionStep)
                world.dialogs().answerNextFileChooser (firmware);
            wizard().clickStep (step);
            // After any step before the upgrade, a wizard that is no longer at the clicked step
            // ends the run. The upgrade step is never tested here, so its outcome is left to the
            // caller's assertions.
            if (step < upgradeStep && wizard().wizard().getStep() != step)
                return;
        }
    }
};

// The MIDI counterpart of Q7Case; by default the run goes through all steps up to the upgrade.
struct MidiCase
{
    const char* title;
    std::function<void (MidiRun&)> setUp;
    juce::String box;
    int step;
    std::function<void (MidiRun&)> drive = {}; ///< none: all five steps
    std::function<void (MidiRun&)> check = {};
};

/** Closing the wizard sends the unit back from its upgrade mode. */
void unitLeavesUpgradeModeOnClose (MidiRun& run)
{
    // ASSERT_TRUE leaves this helper early if the unit is not in upgrade mode, since the reset
    // count would mean nothing then.
    ASSERT_TRUE (run.unit->isInUpgradeMode());
    // The count is read before closing, so exactly one more reset proves that the close itself
    // sent the unit back.
    const auto resets = run.bootloader().getResetCount();
    run.screen->close();
    EXPECT_EQ (run.bootloader().getResetCount(), resets + 1);
    // No port named for upgrade mode may remain open afterwards.
    EXPECT_EQ (vantor::countPortsContaining ("Vantor firmware upgrade", true), 0);
}

void addOtherDevice (MidiRun& run)
{
    // A second simulated unit on its own port, for the cases that pick it in the device dialog.
    run.otherDevice = std::make_unique<SimulatedMidiUnit> (run.world.bus(), "Other Synth MIDI 1", 2000);
}
} // namespace

TEST (WizardFailures, AUnitFlashedOverMidiByHand)
{
    using Faults = ordel::sim::SimulatedMidiBootloader::Faults;
    // Builds a setUp that starts from default faults with leaveOnReset turned on, applies the
    // case's change, and installs the result on the unit.
    auto withFaults = [] (std::function<void (Faults&)> set)
    {
        return [set] (MidiRun& run)
        {
            Faults faults;
            faults.leaveOnReset = true;
            set (faults);
            run.unit->setBootloaderFaults (faults);
        };
    };

    // Each row runs in a fresh MidiRun; without a drive, runUpTo(upgradeStep) goes through every
    // step.
    const MidiCase cases[] = {
        { "a block is dropped",
          withFaults ([] (Faults& f) { f.dropBlock = 1; }),
          "message/warning [Firmware Upgrade Failed] Could not write new firmware",
          -1,
          {},
          unitLeavesUpgradeModeOnClose },
        { "no answer to the connect",
          withFaults ([] (Faults& f) { f.noConnectReply = true; }),
          "message/warning [Firmware Upgrade Failed] Could not connect to hardware",
          -1,
          {},
          unitLeavesUpgradeModeOnClose },
        { "the unit vanishes during the upload",
          // Replies come late enough for the program to wait for them, when the unit goes.
          withFaults ([] (Faults& f) { f.replyDelayMs = 20; }),
          "message/warning [Firmware Upgrade Failed] Could not write new firmware", -1,
          [] (MidiRun& run)
          {
              // Stops at the version step, so the upload can be started by hand while the
              // unplugging is armed.
              run.runUpTo (selectVersionStep);
              // The unit is unplugged as soon as the bootloader has recorded its first block.
              WhenThen vanish ([&] { return !run.bootloader().getBlockNumbers().empty(); },
                               [&] { run.unit->unplug(); });
              run.wizard().clickStep (upgradeStep);
          } },
        { "a file of another product",
          [] (MidiRun& run)
          {
              // The file is replaced before the steps run, so the queued file chooser answers with
              // the wrong product's file.
              run.firmware = run.world.userFolder().getChildFile ("other_v2.00.bin");
              run.firmware.replaceWithText ("not for this unit");
          },
          "message/warning [Load File] Not the matching firmware!", 2,
          [] (MidiRun& run) { run.runUpTo (selectVersionStep); }, unitLeavesUpgradeModeOnClose },
        { "the unit takes no notice of the enter message",
          [] (MidiRun& run) { run.unit->setIgnoresEnterMessage (true); },
          "message/warning [Firmware Upgrade] Device cannot enter Firmware Upgrade mode!", 0,
          [] (MidiRun& run) { run.runUpTo (enterStep); },
          [] (MidiRun& run) { EXPECT_EQ (run.unit->enterMessagesReceived(), 3); } },
        { "another port chosen to activate", addOtherDevice,
          "message/warning [Step 3] Please select the unit \"Vantor firmware upgrade\"", 1,
          [] (MidiRun& run)
          {
              // After Enter, the other device is chosen by hand and Activate is clicked directly,
              // so runSteps does not queue its default answer.
              run.runUpTo (enterStep);
              answerDeviceDialog (run.world.dialogs(), "Other Synth MIDI 1");
              run.wizard().clickStep (activateStep);
          },
          unitLeavesUpgradeModeOnClose },
        { "the upgrade-mode port is held by another program", [] (MidiRun&) {},
          "message/info [Midi Device] Could not open the selected MIDI input device: Vantor firmware upgrade", 1,
          [] (MidiRun& run)
          {
              run.runUpTo (enterStep);
              // The upgrade-mode port is marked busy only after Enter, so the failure lands on
              // Activate and leaves the wizard at step 1.
              run.world.bus().setPortBusy ("Vantor firmware upgrade", true);
              run.runSteps (activateStep, activateStep);
          } },
        { "another product chosen", addOtherDevice,
          "message/info [Firmware Upgrade] \"Other Synth MIDI 1\"\\nThis device may be not able to be upgraded by this "
          "software.",
          -1,
          [] (MidiRun& run)
          {
              // The other device is chosen at Start, before the unit was ever sent to upgrade
              // mode.
              answerDeviceDialog (run.world.dialogs(), "Other Synth MIDI 1");
              run.wizard().clickStep (startStep);
          } },
        // The dialog closed with nothing to tell (the unit was there): no box, not even an
        // empty one.
        { "the device dialog cancelled", [] (MidiRun&) {}, "dialog/none [Choose Your Vantor Device] ", -1,
          [] (MidiRun& run) { run.wizard().clickStep (startStep); },
          [] (MidiRun& run)
          {
              // The dialog is the only thing shown, and the unit got no enter message.
              EXPECT_EQ (run.world.dialogs().shown().size(), 1u);
              EXPECT_EQ (run.unit->enterMessagesReceived(), 0);
          } },
        { "two units attached",
          [] (MidiRun& run)
          { run.otherDevice = std::make_unique<SimulatedMidiUnit> (run.world.bus(), "Tarsa MIDI 1", midiTestModel); },
          "message/info [Firmware Upgrade] Connect ONLY the device you want to update.", -1,
          [] (MidiRun& run) { run.runUpTo (startStep); } },
        { "units waiting in upgrade mode are sent back", [] (MidiRun& run) { run.unit->enterUpgradeMode(); },
          "question/info [Firmware Upgrade] It looks like some of your units are already in firmware upgrade mode. \\n "
          "Do "
          "you want to let them leave firmware upgrade mode?",
          -1,
          [] (MidiRun& run)
          {
              // Answering yes to the question asks for the waiting units to be sent back.
              run.world.dialogs().answerNextQuestion (true);
              run.runUpTo (startStep);
          },
          [] (MidiRun& run)
          {
              // One reset, and no port left open for upgrade mode, show that the waiting unit was
              // sent back.
              EXPECT_EQ (run.bootloader().getResetCount(), 1);
              EXPECT_EQ (vantor::countPortsContaining ("Vantor firmware upgrade", true), 0);
          } },
        { "units waiting in upgrade mode stay there",
          [] (MidiRun& run)
          {
              // Default faults, without the leaveOnReset that withFaults sets, so the warning
              // reports the unit as still in upgrade mode after the yes.
              run.unit->enterUpgradeMode();
              run.unit->setBootloaderFaults ({});
          },
          "message/warning [Firmware Upgrade] It looks like your device is still in firmware upgrade mode. \\nPlease "
          "turn off and turn on the device and try again.",
          -1,
          [] (MidiRun& run)
          {
              run.world.dialogs().answerNextQuestion (true);
              run.runUpTo (startStep);
          } },
        { "an AMD processor under the system the refusal was made for", [] (MidiRun&) {},
          "message/warning [Firmware Upgrade] Cannot upgrade firmware!\\n \\nSince Ordel is not compatible with your "
          "computer with AMD chip.",
          0,
          [] (MidiRun& run)
          {
              // Under Windows, the AMD description gets the refusal at Start, and the wizard stays
              // at step 0.
              const vantor::ScopedProcessorDescription windowsOnAmd (
                  { "AMD Ryzen 7 5800X", vantor::OperatingSystem::windows });
              run.runUpTo (startStep);
          } },
    };

    // Each case gets a fresh MidiRun, and with it fresh product tables and a fresh bus.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        MidiRun run;
        c.setUp (run);
        if (c.drive)
            c.drive (run);
        else
            run.runUpTo (upgradeStep);
        EXPECT_EQ (lastBox (run.world.dialogs()), c.box) << allBoxes (run.world.dialogs());
        EXPECT_EQ (run.wizard().wizard().getStep(), c.step);
        for (const auto& box : run.world.dialogs().shown())
            EXPECT_FALSE (isSuccessBox (box)) << describe (box);
        if (c.check)
            c.check (run);
    }
}

// The same AMD processor under Linux must run through every step and end with the plain success
// box.
TEST (WizardFailures, OnLinuxAnAmdProcessorIsNoReasonToRefuse)
{
    const vantor::ScopedProcessorDescription linuxOnAmd ({ "AMD Ryzen 7 5800X", vantor::OperatingSystem::linux });
    MidiRun run;
    run.runUpTo (upgradeStep);
    EXPECT_EQ (lastBox (run.world.dialogs()),
               "message/info [Firmware Upgrade Succeeded] Your firmware has been upgraded!");
}

TEST (WizardFailures, AResetThatFailsAfterAGoodWriteAsksForAPowerCycle)
{
    {
        // This run sits in its own block, so it is destroyed before the Q7 run below is built and
        // the two worlds never exist together.
        MidiRun run;
        ordel::sim::SimulatedMidiBootloader::Faults faults;
        // refuseReset is set without leaveOnReset, so the write succeeds but the reset that
        // follows does not.
        faults.refuseReset = true;
        run.unit->setBootloaderFaults (faults);
        run.runUpTo (upgradeStep);
        EXPECT_EQ (lastBox (run.world.dialogs()),
                   "message/info [Firmware Upgrade Succeeded] Your firmware has been upgraded! Power off your unit and "
                   "wait for 5 seconds, then turn back on for changes to take effect");
        // The flashed image is cut down to the file's size before comparing, so only the bytes
        // that were written are checked.
        auto written = run.bootloader().getFlashedImage();
        written.resize ((size_t) run.firmware.getSize());
        EXPECT_EQ (written, readFileBytes (run.firmware));
    }

    Q7Run run;
    // The tool's reset fails after a good write, which must still count as a success that asks for
    // a power cycle.
    run.world.setToolFaults ({ standin::faultResetFails });
    run.wizard().clickStep (startStep);

    const auto& shown = run.world.dialogs().shown();
    // Exactly one box may appear, the success with the power-cycle advice, and the wizard ends at
    // step -1.
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (
        describe (shown[0]),
        "message/info [Firmware Upgrade Succeeded] Your firmware has been upgraded! Power off your unit and wait "
        "for 5 seconds, then turn back on for changes to take effect");
    EXPECT_EQ (run.wizard().wizard().getStep(), -1);
    // The image is in, and read back equal.
    const auto* data = static_cast<const std::uint8_t*> (run.image.getData());
    // The first bytes of the simulated flash, as many as the image holds, must equal the served
    // image.
    EXPECT_EQ (run.world.flash (run.image.getSize()), std::vector<std::uint8_t> (data, data + run.image.getSize()));
}
