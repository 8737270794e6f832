// What the editor's status line reads: the link's status through its states, driven with
// the simulated controller and its fault switches, and heard through the link's listeners.
#include "LinkFixture.h"

#include "link/LinkListener.h"
#include "link/LinkStatus.h"

namespace linktest
{
namespace
{
using Slot = NsQ7mira::LinkStatus::Slot;
using NsQ7mira::readLinkStatus;

void edit (LinkFixture& link, int slot)
{
    auto control = link.document().getControl (117, slot);
    control.setProperty (ordel::DocIds::name, "Edited", nullptr);
    ordel::slotFlags().slotChanged[(size_t) slot] = true;
}

TEST (LinkStatus, WithoutAUnit)
{
    LinkFixture link;
    NsQ7mira::MyTimer timer;
    LinkFixture::tick (timer);

    auto status = readLinkStatus();
    EXPECT_FALSE (status.connected);
    EXPECT_EQ (status.describeConnection(), "No Q7-Mira connected");
    EXPECT_EQ (status.describeSlots(), "");

    link.setSlotDaw (0, 1);
    edit (link, 0);
    status = readLinkStatus();
    EXPECT_EQ (status.slots[0], Slot::waiting);
    EXPECT_EQ (status.describeSlots(), "Slot 1 waiting for the Q7-Mira");

    // Without a unit the slot is not refused: it waits for one, tick after tick, and is no
    // trouble.
    for (int tick = 0; tick < 3; ++tick)
    {
        LinkFixture::tick (timer);
        status = readLinkStatus();
        EXPECT_EQ (status.slots[0], Slot::waiting);
        EXPECT_EQ (status.describeSlots(), "Slot 1 waiting for the Q7-Mira");
        EXPECT_TRUE (status.failures[0].isEmpty());
        EXPECT_FALSE (status.hasTrouble());
    }

    // A unit plugged in takes it at the next tick.
    SimulatedController unit (link.bus(), PortNaming::linuxStyle);
    LinkFixture::tick (timer);
    status = readLinkStatus();
    EXPECT_EQ (status.describeSlots(), "Every slot in step");
    EXPECT_TRUE (unit.protocol().getSlot (0).valid);
}

TEST (LinkStatus, ConnectedAndInStepThenWaitingThenInStepAgain)
{
    LinkFixture link;
    SimulatedController unit (link.bus(), PortNaming::linuxStyle);
    NsQ7mira::MyTimer timer;
    LinkFixture::tick (timer);

    auto status = readLinkStatus();
    EXPECT_TRUE (status.connected);
    EXPECT_EQ (status.describeConnection(), "Q7-Mira connected on Q7-Mira MIDI 4");
    EXPECT_EQ (status.describeSlots(), "Every slot in step");

    link.setSlotDaw (1, 2);
    link.setSlotDaw (2, 4);
    edit (link, 1);
    edit (link, 2);
    EXPECT_EQ (readLinkStatus().describeSlots(), "Slots 2 and 3 waiting to be sent");

    LinkFixture::tick (timer);
    status = readLinkStatus();
    EXPECT_EQ (status.slots, (std::array<Slot, 3> { Slot::inStep, Slot::inStep, Slot::inStep }));
    EXPECT_EQ (status.describeSlots(), "Every slot in step");
    EXPECT_TRUE (unit.protocol().getSlot (2).valid);
}

TEST (LinkStatus, AFailedSendShowsItsReasonAndWhatHappensNext)
{
    LinkFixture link;
    SimulatedController unit (link.bus(), PortNaming::windowsStyle);
    NsQ7mira::MyTimer timer;
    LinkFixture::tick (timer);

    ControllerProtocol::Faults faults;
    faults.refuseDataPacket = 2;
    unit.setFaults (faults);
    link.setSlotDaw (0, 1);
    edit (link, 0);

    LinkFixture::tick (timer);
    auto status = readLinkStatus();
    EXPECT_EQ (status.slots[0], Slot::retrying);
    EXPECT_EQ (status.failures[0], "Failed to send data!");
    EXPECT_EQ (status.describeSlots(), "Slot 1 not sent: Failed to send data!; trying again");
    EXPECT_TRUE (status.hasTrouble());

    LinkFixture::tick (timer);
    status = readLinkStatus();
    EXPECT_EQ (status.slots[0], Slot::givenUp);
    EXPECT_EQ (status.describeSlots(), "Slot 1 not sent: Failed to send data!; sent again after the next edit");

    // The next edit is waiting again, and once it reaches the unit the failure is gone.
    unit.setFaults ({});
    edit (link, 0);
    EXPECT_EQ (readLinkStatus().slots[0], Slot::waiting);
    LinkFixture::tick (timer);
    status = readLinkStatus();
    EXPECT_EQ (status.slots[0], Slot::inStep);
    EXPECT_TRUE (status.failures[0].isEmpty());
}

TEST (LinkStatus, ASlotWithoutADawWaitsForOne)
{
    LinkFixture link;
    SimulatedController unit (link.bus(), PortNaming::linuxStyle);
    NsQ7mira::MyTimer timer;
    link.setSlotDaw (2, 0);
    edit (link, 2);
    LinkFixture::tick (timer);
    EXPECT_EQ (readLinkStatus().slots[2], Slot::waitingForDaw);
    EXPECT_EQ (readLinkStatus().describeSlots(), "Slot 3 waiting for a DAW to be chosen");
}

/** Records what a view following the link hears, with the status at that moment. */
struct StatusRecorder final : NsQ7mira::LinkListener
{
    void linkTicked() override { heard.add ("tick: " + readLinkStatus().describeSlots()); }
    void slotTransferStarting (int slot) override
    {
        heard.add ("start " + juce::String (slot) + ": " + readLinkStatus().describeSlots());
    }
    void slotTransferEnded (int slot, const juce::Result& result) override
    {
        heard.add ("end " + juce::String (slot) + ": " + (result.wasOk() ? "ok" : result.getErrorMessage()));
    }
    juce::StringArray heard;
};

TEST (LinkStatus, ListenersHearEachTransferAndEachTick)
{
    LinkFixture link;
    SimulatedController unit (link.bus(), PortNaming::linuxStyle);
    NsQ7mira::MyTimer timer;
    StatusRecorder recorder;
    NsQ7mira::ScopedLinkListener listening (recorder);

    link.setSlotDaw (1, 3);
    edit (link, 1);
    LinkFixture::tick (timer);
    EXPECT_EQ (recorder.heard, juce::StringArray ("start 1: Sending slot 2", "end 1: ok", "tick: Every slot in step"));
}
TEST (LinkStatus, ASlotWaitingForAUnitIsTriedOnceAndAgainOnlyAfterAnEditOrAUnit)
{
    LinkFixture link;
    NsQ7mira::MyTimer timer;
    StatusRecorder recorder;
    NsQ7mira::ScopedLinkListener listening (recorder);

    link.setSlotDaw (0, 1);
    edit (link, 0);
    for (int tick = 0; tick < 3; ++tick)
        LinkFixture::tick (timer);
    // One try finds no unit; the ticks after it leave the waiting slot alone, so that a view
    // following the link is not told of a transfer every tick while the editor sits idle.
    EXPECT_EQ (recorder.heard,
               juce::StringArray ("start 0: Sending slot 1", "end 0: No device selected",
                                  "tick: Slot 1 waiting for the Q7-Mira", "tick: Slot 1 waiting for the Q7-Mira",
                                  "tick: Slot 1 waiting for the Q7-Mira"));

    // An edit is tried once more, and waits again.
    recorder.heard.clear();
    edit (link, 0);
    LinkFixture::tick (timer);
    LinkFixture::tick (timer);
    EXPECT_EQ (recorder.heard,
               juce::StringArray ("start 0: Sending slot 1", "end 0: No device selected",
                                  "tick: Slot 1 waiting for the Q7-Mira", "tick: Slot 1 waiting for the Q7-Mira"));

    // A unit plugged in takes it at the next tick.
    recorder.heard.clear();
    SimulatedController unit (link.bus(), PortNaming::linuxStyle);
    LinkFixture::tick (timer);
    EXPECT_EQ (recorder.heard, juce::StringArray ("start 0: Sending slot 1", "end 0: ok", "tick: Every slot in step"));
    EXPECT_TRUE (unit.protocol().getSlot (0).valid);
}
} // namespace
} // namespace linktest
