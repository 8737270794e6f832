// FIRMWARE UPGRADE in the editor: the device link keeps away from the unit while the wizard
// drives it, and picks up where it was afterwards.

#include "gui/support/UpgradeWorld.h"

#include "editor/FirmwareUpgradeCommand.h"
#include "link/EditorLink.h"
#include "link/LinkState.h"
#include "model/SlotFlags.h"

#include <gtest/gtest.h>

using namespace ordel::test;

namespace
{
bool slotHeld (UpgradeWorld& world, int slot) { return world.controller().protocol().getSlot (slot).valid; }
} // namespace

TEST (FirmwareUpgradeCommand, TheLinkKeepsAwayWhileTheWizardRunsAndComesBackAfter)
{
    UpgradeWorld world;
    auto& host = world.bench().host();
    auto& link = NsQ7mira::linkState();
    const NsQ7mira::EditorLink editorLink (2054); // the editor's running sync timer
    world.bench().setSlotDaw (0, 1);
    ASSERT_TRUE (host.openDeviceInput (2054, true));
    world.bench().tick(); // the unit is announced to and in step
    ordel::slotFlags().slotChanged[0] = true; // an edit the timer has not sent yet
    const auto messagesBefore = world.controller().protocol().getLog().size();

    auto& dialogs = world.dialogs();
    dialogs.answerNextQuestion (true);
    dialogs.answerNextDialog (
        [&] (juce::Component&)
        {
            EXPECT_FALSE (link.autoReconnect);
            EXPECT_FALSE (link.reconnectOpens);
            EXPECT_FALSE (link.autoSend);
            EXPECT_FALSE (host.getHandler()->isOpen()); // the unit's ports are released
            EXPECT_EQ (world.bus().countOpenOutputs ("Q7-Mira MIDI 4"), 0);
            EXPECT_EQ (world.bus().countOpenInputs ("Q7-Mira MIDI 4"), 0);
            EXPECT_FALSE (NsQ7mira::EditorLink::getRunningTimer()->isTimerRunning());

            // Longer than the timer's periods: nothing of the editor reaches the unit.
            pump (2 * NsQ7mira::MyTimer::busyPeriodMs + 200);
            EXPECT_EQ (world.controller().protocol().getLog().size(), messagesBefore);

            // Even a tick of the timer's code sends no slot.
            world.bench().tick();
            EXPECT_FALSE (slotHeld (world, 0));
            EXPECT_FALSE (host.getHandler()->isOpen());
            return 0;
        });

    NsQ7mira::runFirmwareUpgradeCommand (2054, nullptr);

    EXPECT_TRUE (link.autoReconnect);
    EXPECT_TRUE (link.reconnectOpens);
    EXPECT_TRUE (link.autoSend);
    EXPECT_TRUE (host.getHandler()->isOpen()); // the ports are re-opened
    EXPECT_EQ (host.getHandler()->getOutputName(), "Q7-Mira MIDI 4");
    EXPECT_TRUE (NsQ7mira::EditorLink::getRunningTimer()->isTimerRunning());

    // The next tick sends the slot that waited.
    EXPECT_FALSE (slotHeld (world, 0));
    world.bench().tick();
    EXPECT_TRUE (slotHeld (world, 0));
}

TEST (FirmwareUpgradeCommand, WaitsForATransferAndRestoresTheSwitchesAsTheyWere)
{
    UpgradeWorld world;
    auto& link = NsQ7mira::linkState();
    link.transferBusy = true; // a transfer that never reports its end
    link.autoReconnect = false;
    link.autoSend = true;

    auto& clock = world.bench().testServices().clock();
    clock.clear();
    world.dialogs().answerNextQuestion (false); // the pre-flight warning, cancelled
    NsQ7mira::runFirmwareUpgradeCommand (2054, nullptr);

    EXPECT_FALSE (link.transferBusy);
    EXPECT_FALSE (link.autoReconnect);
    EXPECT_TRUE (link.autoSend);
    EXPECT_TRUE (link.reconnectOpens);
    // It waited 30 times 100 ms for the transfer, and then went on without it.
    EXPECT_EQ (clock.count (RecordingClock::Kind::pumpedWait, 100), 30);
    ASSERT_EQ (world.dialogs().shown().size(), 1u);
    EXPECT_EQ (world.dialogs().shown()[0].title, "Firmware Upgrader about to start");
}
