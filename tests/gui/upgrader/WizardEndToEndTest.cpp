// Whole upgrades through the wizard, in process, against the hardware-free world: the
// simulated units on the virtual MIDI bus, the blhost stand-in as a real child process and
// the loopback firmware server.

#include "gui/support/UpgradeWorld.h"

#include "catalogue/UpgraderState.h"
#include "editor/FirmwareUpgradeCommand.h"
#include "sim/BlhostStandinFolder.h"
#include "support/SimulatedMidiUnit.h"
#include "upgrader/UpgradeSteps.h"
#include "upgrader/wizard/DeviceSelectComponent.h"

#include <gtest/gtest.h>

using namespace ordel::test;
using vantor::FirmwareUpgradeComponent;
using Kind = ScriptedDialogs::Shown::Kind;
using Icon = ordel::platform::Dialogs::Icon;

namespace
{
std::vector<std::uint8_t> bytesOf (const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const std::uint8_t*> (block.getData());
    return { data, data + block.getSize() };
}

juce::StringArray boxesShown (const ScriptedDialogs& dialogs)
{
    juce::StringArray lines;
    for (const auto& box : dialogs.shown())
        lines.add (describe (box));
    return lines;
}
} // namespace

TEST (WizardEndToEnd, OnePressOfStartUpgradesTheQ7MiraFromTheEditor)
{
    UpgradeWorld world;
    const auto image = world.serveImage ("fw/q7_mira_v1.10.bin", 256 * 1024, 11);
    world.serveCatalogue (UpgradeWorld::catalogueEntry (2054, "Q7-Mira", "V1.10", "fw/q7_mira_v1.10.bin",
                                                        UpgradeWorld::sha256Of (image)));
    auto& host = world.bench().host();
    ASSERT_TRUE (host.openDeviceInput (2054, true)); // the editor holds the unit's ports

    auto& dialogs = world.dialogs();
    dialogs.answerNextQuestion (true); // the pre-flight warning
    FirmwareUpgradeComponent* shownWizard = nullptr;
    double progressAtSuccess = -1.0;
    juce::String titleAtSuccess;
    dialogs.onShown (
        [&] (const ScriptedDialogs::Shown& box)
        {
            if (shownWizard != nullptr && box.text == vantor::upgradeMessages::upgraded)
            {
                progressAtSuccess = shownWizard->getProgress();
                titleAtSuccess = shownWizard->getWindowTitle();
            }
        });
    bool portsReleasedMeanwhile = false;
    dialogs.answerNextDialog (
        [&] (juce::Component& content)
        {
            auto& wizard = dynamic_cast<FirmwareUpgradeComponent&> (content);
            shownWizard = &wizard;
            TestWindow window (wizard, wizard.getWidth(), wizard.getHeight());
            portsReleasedMeanwhile = !host.getHandler()->isOpen();
            // A picture while the image is written.
            struct Photographer final : juce::Timer
            {
                FirmwareUpgradeComponent* wizard = nullptr;
                void timerCallback() override
                {
                    if (wizard->getProgressLabel() != "Writing...")
                        return;
                    stopTimer();
                    saveScreenshot (*wizard, "wizard-while-writing");
                }
            } photographer;
            photographer.wizard = &wizard;
            photographer.startTimer (1);
            UserInput::click (wizard.getStepButton (startStep));
            photographer.stopTimer();
            EXPECT_EQ (wizard.getStep(), -1);
            EXPECT_EQ (wizard.getWindowTitle(), "Firmware Upgrade");
            saveScreenshot (wizard, "wizard-after-automatic-upgrade");
            shownWizard = nullptr;
            return 0;
        });

    NsQ7mira::runFirmwareUpgradeCommand (2054, nullptr);

    const juce::StringArray expectedBoxes {
        "question/info [Firmware Upgrader about to start] "
            + juce::String (vantor::preFlightWarningText).replace ("\n", "\\n"),
        "dialog/none [Firmware Upgrade] ",
        "message/info [Firmware Upgrade Succeeded] Your firmware has been upgraded!",
    };
    EXPECT_EQ (boxesShown (dialogs), expectedBoxes);
    EXPECT_TRUE (portsReleasedMeanwhile);
    EXPECT_DOUBLE_EQ (progressAtSuccess, 1.0);
    EXPECT_EQ (titleAtSuccess, "Firmware Upgrade: Q7-Mira V1.10 firmware is being downloaded here...");

    // The unit was sent into its bootloader on its transfer port: the first of the Enter
    // step's three passes reached it, and it left at once; each pass then probed its
    // bootloader once, and found it.
    const auto sent = world.bus().getMessagesSentTo ("Q7-Mira MIDI 4");
    int enterMessages = 0;
    for (const auto& message : sent)
        if (message.isSysEx()
            && juce::String::toHexString (message.getRawData(), message.getRawDataSize())
                   == "f0 1d 03 10 06 00 7f 7f f7")
            ++enterMessages;
    EXPECT_EQ (enterMessages, 1);

    // The image in the unit's flash is the served file, and the unit runs it again.
    EXPECT_EQ (world.flash (image.getSize()), bytesOf (image));
    EXPECT_FALSE (world.unitInBootloader());
    EXPECT_EQ (world.toolCommands(),
               (std::vector<std::string> { "get-property", "get-property", "get-property", "flash-erase-region",
                                           "write-memory", "get-property", "read-memory", "reset" }));

    // Nothing of the download is left behind.
    EXPECT_FALSE (world.cacheFolder().getChildFile ("q7_mira_v1.10.bin").exists());
    EXPECT_FALSE (world.cacheFolder().getChildFile ("q7_mira_v1.10.bin.part").exists());
    EXPECT_EQ (world.cacheFolder().getChildFile ("local").getNumberOfChildFiles (juce::File::findFiles), 0);
    EXPECT_TRUE (vantor::selectedFirmwarePath().isEmpty());

    // The editor's link is back on the unit.
    EXPECT_TRUE (pumpUntil (
        [&]
        {
            world.bench().tick();
            return host.getHandler()->isOpen();
        }));
    EXPECT_EQ (host.getHandler()->getOutputName(), "Q7-Mira MIDI 4");
}

TEST (WizardEndToEnd, AUnitFlashedOverMidiStepByStep)
{
    const vantor::ScopedProductTables tables (tablesWithMidiTestModel());
    UpgradeWorld world;
    world.controller().unplug();
    SimulatedMidiUnit unit (world.bus(), "Tarsa MIDI 1", midiTestModel);

    juce::MemoryBlock image (2000);
    juce::Random random (5);
    for (size_t i = 0; i < image.getSize(); ++i)
        image[i] = (char) random.nextInt (256);
    const auto file = world.userFolder().getChildFile ("Tarsa_V2.00.bin");
    ASSERT_TRUE (file.replaceWithData (image.getData(), image.getSize()));

    WizardOnScreen screen (midiTestModel, false);
    auto& wizard = screen.wizard();
    auto& dialogs = world.dialogs();
    EXPECT_FALSE (vantor::upgraderState().automaticMode);
    EXPECT_EQ (wizard.getStepButton (selectVersionStep).getButtonText(), "Load File");

    // Start: the device dialog, which preselects the unit.
    dialogs.answerNextDialog (
        [&] (juce::Component& content)
        {
            auto& chooser = dynamic_cast<vantor::DeviceSelectComponent&> (content);
            EXPECT_EQ (chooser.getChoice(), "Tarsa MIDI 1");
            TestWindow window (chooser, chooser.getWidth(), chooser.getHeight());
            UserInput::click (*findChild<juce::TextButton> (chooser, "ok"));
            return chooser.getModalResult();
        });
    screen.clickStep (startStep);
    EXPECT_EQ (wizard.getStep(), 0);
    EXPECT_EQ (wizard.getWindowTitle(), "Firmware Upgrade [M]: Tarsa");
    EXPECT_EQ (wizard.getSelectedDevicePortName(), "Tarsa MIDI 1");

    // Enter: the unit restarts into its bootloader.
    screen.clickStep (enterStep);
    EXPECT_EQ (wizard.getStep(), 1);
    EXPECT_TRUE (unit.isInUpgradeMode());
    EXPECT_EQ (unit.enterMessagesReceived(), 1);

    // Activate: the dialog preselects the upgrade-mode port; no step button works meanwhile.
    bool allStepButtonsDisabled = false;
    dialogs.answerNextDialog (
        [&] (juce::Component& content)
        {
            auto& chooser = dynamic_cast<vantor::DeviceSelectComponent&> (content);
            EXPECT_EQ (chooser.getChoice(), "Vantor firmware upgrade manager");
            allStepButtonsDisabled = true;
            for (int step = 0; step < FirmwareUpgradeComponent::numSteps; ++step)
                allStepButtonsDisabled = allStepButtonsDisabled && !wizard.getStepButton (step).isEnabled();
            TestWindow window (chooser, chooser.getWidth(), chooser.getHeight());
            UserInput::click (*findChild<juce::TextButton> (chooser, "ok"));
            return chooser.getModalResult();
        });
    screen.clickStep (activateStep);
    EXPECT_TRUE (allStepButtonsDisabled);
    EXPECT_EQ (wizard.getStep(), 2);
    EXPECT_EQ (wizard.getUpgradeModePortName(), "Vantor firmware upgrade");
    ASSERT_NE (wizard.getMidiInputHandler(), nullptr);
    EXPECT_TRUE (wizard.getMidiInputHandler()->isOpen());
    EXPECT_FALSE (wizard.getStepButton (startStep).isEnabled());

    // Load File: the file fits the model (its name is checked in lower case).
    dialogs.answerNextFileChooser (file);
    screen.clickStep (selectVersionStep);
    EXPECT_EQ (wizard.getStep(), 3);
    EXPECT_TRUE (wizard.getStepButton (upgradeStep).isEnabled());
    EXPECT_EQ (wizard.getMidiInputHandler()->getImageSize(), (int) image.getSize());

    // Upgrade: the upload, its progress to the end, the result box.
    // What the wizard shows is sampled whenever the upload begins a wait (for a reply, or
    // between two messages), so no phase of it can pass unseen.
    juce::Array<double> progressSeen;
    juce::StringArray labelsSeen;
    auto& clock = world.bench().testServices().clock();
    clock.setPauseHook (
        [&]
        {
            progressSeen.addIfNotAlreadyThere (wizard.getProgress());
            labelsSeen.addIfNotAlreadyThere (wizard.getProgressLabel());
        });
    double progressAtResult = -1.0;
    dialogs.onShown ([&] (const ScriptedDialogs::Shown&) { progressAtResult = wizard.getProgress(); });
    screen.clickStep (upgradeStep);
    clock.setPauseHook ({});
    dialogs.onShown ({});

    EXPECT_DOUBLE_EQ (progressAtResult, 1.0);
    EXPECT_TRUE (labelsSeen.contains ("Installing...")) << labelsSeen.joinIntoString (", ");
    for (const auto progress : progressSeen)
        EXPECT_LE (progress, 1.0) << "the bar never goes past full";
    EXPECT_EQ (wizard.getProgressLabel(), "Firmware Upgrade");
    EXPECT_EQ (wizard.getStep(), -1);

    const juce::StringArray expectedBoxes {
        "dialog/none [Choose Your Vantor Device] ",
        "dialog/none [Choose Your Vantor Device] ",
        "openFile/none [Choose The Firmware File] *.bin",
        "message/info [Firmware Upgrade Succeeded] Your firmware has been upgraded!",
    };
    EXPECT_EQ (boxesShown (dialogs), expectedBoxes);

    // The bootloader holds the image (whole blocks, the last one zero-filled) and restarted.
    ASSERT_NE (unit.bootloader(), nullptr);
    auto written = unit.bootloader()->getFlashedImage();
    ASSERT_EQ (written.size(), 2048u);
    written.resize (image.getSize());
    EXPECT_EQ (written, bytesOf (image));
    EXPECT_EQ (unit.bootloader()->getResetCount(), 1);
    EXPECT_EQ (unit.bootloader()->getErrorCount(), 0);
}

TEST (WizardEndToEnd, AUnitLeftInItsBootloaderByAFailedUpgradeIsFoundAgainByStart)
{
    const struct
    {
        const char* title;
        std::string fault;
        const char* failure;
        bool firmwareSpoilt; ///< the failed run erased the start of the image on purpose
    } cases[] = {
        { "read-back differs", ordel::sim::blhostStandin::faultReadBackDiffers, "Wrote wrong data!", true },
        { "erase fails", ordel::sim::blhostStandin::faultEraseFails, "Erase failed!", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        // Pauses long enough for a unit's restart to be seen on a busy machine.
        UpgradeWorld world (0.05);
        const auto image = world.serveImage ("fw/q7_mira_v1.10.bin", 64 * 1024, 3);
        world.serveCatalogue (UpgradeWorld::catalogueEntry (2054, "Q7-Mira", "V1.10", "fw/q7_mira_v1.10.bin"));
        WizardOnScreen screen (2054, true);
        auto& dialogs = world.dialogs();

        // A failed upgrade is reported as the failure it is, and the unit stays in its bootloader.
        world.setToolFaults ({ c.fault });
        screen.clickStep (startStep);
        ASSERT_EQ (dialogs.shown().size(), 1u);
        EXPECT_EQ (describe (dialogs.shown()[0]),
                   "message/warning [Firmware Upgrade Failed] " + juce::String (c.failure));
        EXPECT_EQ (screen.wizard().getStep(), -1);
        EXPECT_TRUE (world.unitInBootloader());
        EXPECT_FALSE (world.controller().isPluggedIn());
        EXPECT_EQ (ordel::sim::blhostStandin::holdsStartableFirmware (world.unitFolder()), !c.firmwareSpoilt);

        // Start again: the unit is found waiting in its bootloader and upgraded from there.
        world.setToolFaults ({});
        dialogs.clear();
        screen.clickStep (startStep);
        ASSERT_EQ (dialogs.shown().size(), 1u);
        EXPECT_EQ (describe (dialogs.shown()[0]),
                   "message/info [Firmware Upgrade Succeeded] Your firmware has been upgraded!");
        EXPECT_EQ (world.flash (image.getSize()), bytesOf (image));
        EXPECT_FALSE (world.unitInBootloader());
        EXPECT_TRUE (pumpUntil ([&] { return world.controller().isPluggedIn(); }));
    }
}

TEST (WizardEndToEnd, AnUpToDateUnitIsToldSoAndNotFlashed)
{
    const struct
    {
        const char* title;
        bool automatic;
        juce::StringArray versions; ///< of the catalogue's entries, in order
        juce::String box;
    } cases[] = {
        // The stale file left from before must not be flashed.
        { "automatic, two entries",
          true,
          { "V1.50", "V2.00" },
          "message/warning [Firmware Upgrade] Your device is up-to-date." },
        { "automatic, one entry", true, { "V2.00" }, "message/warning [Firmware Upgrade] Your device is up-to-date." },
        { "by hand, two entries",
          false,
          { "V1.50", "V2.00" },
          "message/warning [Firmware Upgrade] Your device is up-to-date." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        UpgradeWorld world;
        // A unit whose port names tell its firmware version.
        world.controller().unplug();
        ordel::sim::SimulatedController unit (world.bus(), ordel::sim::PortNaming::linuxStyle, "Q7-Mira V2.00");
        unit.setBootloaderStateFolder (juce::File (juce::String (world.unitFolder().string())));

        juce::String entries;
        for (const auto& version : c.versions)
        {
            const auto fw = "fw/q7_mira_" + version.toLowerCase() + ".bin";
            world.serveImage (fw, 4096);
            entries << UpgradeWorld::catalogueEntry (2054, "Q7-Mira", version, fw);
        }
        world.serveCatalogue (entries);
        const auto stale = world.userFolder().getChildFile ("q7_mira_v0.90.bin");
        stale.replaceWithText ("an old download");
        vantor::selectedFirmwarePath() = stale.getFullPathName();

        {
            WizardOnScreen screen (2054, true);
            if (!c.automatic)
            {
                screen.pressKey (juce::KeyPress ('a'));
                EXPECT_FALSE (vantor::upgraderState().automaticMode);
                world.dialogs().answerNextDialog ([] (juce::Component&) { return 1; }); // the device
            }
            screen.clickStep (startStep);
            if (!c.automatic)
                for (int step = enterStep; step <= selectVersionStep; ++step)
                    screen.clickStep (step);

            ASSERT_FALSE (world.dialogs().shown().empty());
            EXPECT_EQ (describe (world.dialogs().shown().back()), c.box);
            EXPECT_EQ (screen.wizard().getStep(), 2);
            EXPECT_FALSE (screen.wizard().getStepButton (upgradeStep).isEnabled());
        }
        const auto commands = world.toolCommands();
        EXPECT_EQ (std::count (commands.begin(), commands.end(), "write-memory"), 0);
        EXPECT_EQ (std::count (commands.begin(), commands.end(), "flash-erase-region"), 0);
        // Closing the wizard sent the unit back to its firmware.
        EXPECT_EQ (commands.back(), "reset");
        EXPECT_TRUE (pumpUntil ([&] { return unit.isPluggedIn(); }));
    }
}
