// Sending a mapping's slots without the editor (what --send does), on the virtual bus against
// the simulated controller: the link's own announcement, transfers and retry rule, and an
// account of every slot that tells acknowledged from merely sent.
#include "LinkFixture.h"

#include "link/LinkListener.h"
#include "link/MappingSend.h"

namespace linktest
{
namespace
{
using NsQ7mira::MappingSendOptions;
using NsQ7mira::sendSlotsToUnit;
using NsQ7mira::TransferAnswer;

constexpr int bitwig = 1, cubase = 2, proTools = 3;

/** A link fixture whose document has a DAW in each slot. */
struct SendFixture : LinkFixture
{
    explicit SendFixture (double clockScale = 1.0)
        : LinkFixture (clockScale)
    {
        setSlotDaw (0, cubase);
        setSlotDaw (1, proTools);
        setSlotDaw (2, bitwig);
    }

    static int beginsFor (const ControllerProtocol& unit, int slot)
    {
        int count = 0;
        for (const auto& entry : unit.getLog())
            if (entry.message.isSysEx() && entry.message.getRawData()[5] == 0x21
                && ControllerProtocol::slotOf (entry.message.getRawData()[6]) == slot)
                ++count;
        return count;
    }
};

/** The link's second try comes one busy period after the first: shortened here. */
MappingSendOptions quickRetries()
{
    MappingSendOptions options;
    options.busyPeriodMs = 40;
    options.idlePeriodMs = 20;
    return options;
}

/** What the listener heard, in order. */
struct Heard final : NsQ7mira::MappingSendListener
{
    void unitFound (const juce::String& port) override { events.add ("found " + port); }
    void slotStarting (int slot, int attempt) override
    {
        events.add ("start " + juce::String (slot) + " " + juce::String (attempt));
    }
    void slotEnded (const NsQ7mira::SlotSend& s) override
    {
        events.add ("end " + juce::String (s.slot) + (s.acknowledged() ? " acknowledged" : " not"));
    }
    juce::StringArray events;
};

TEST (MappingSend, EverySlotArrivesAsEncodedAndIsAcknowledged)
{
    SendFixture link;
    SimulatedController unit (link.bus(), PortNaming::linuxStyle);
    Heard heard;

    const auto result = sendSlotsToUnit ({ 0, 1, 2 }, {}, &heard);

    ASSERT_TRUE (result.unitFound);
    EXPECT_EQ (result.port, "Q7-Mira MIDI 4");
    EXPECT_TRUE (result.allAcknowledged());
    EXPECT_EQ (heard.events,
               juce::StringArray ({ "found Q7-Mira MIDI 4", "start 0 1", "end 0 acknowledged", "start 1 1",
                                    "end 1 acknowledged", "start 2 1", "end 2 acknowledged" }));

    // The unit was greeted once, and holds what the encoder made of each slot.
    EXPECT_EQ (unit.protocol().getAnnouncements()[4], 1);
    EXPECT_TRUE (unit.protocol().getRejections().isEmpty());
    const int daws[] = { cubase, proTools, bitwig };
    for (int slot = 0; slot < 3; ++slot)
    {
        const auto held = unit.protocol().getSlot (slot);
        ASSERT_TRUE (held.valid) << slot;
        EXPECT_EQ (held.dawIndex, daws[slot]);
        const auto& encoded = ordel::slotImages().slots[(size_t) slot];
        EXPECT_TRUE (std::equal (encoded.packed.begin(), encoded.packed.end(), held.packedImage.begin())) << slot;
        for (int t = 0; t < ControllerProtocol::numTexts; ++t)
            EXPECT_EQ (held.texts[(size_t) t], encoded.getText (t)) << slot << " text " << t;
        EXPECT_EQ (held.transfers, 1);
    }

    // The link is left as after the editor's sends, with its ports closed.
    EXPECT_FALSE (link.host().getHandler()->isOpen());
    for (int slot = 0; slot < 3; ++slot)
    {
        EXPECT_FALSE (linkState().slotPending[(size_t) slot]);
        EXPECT_FALSE (ordel::slotFlags().slotChanged[(size_t) slot]);
    }
}

TEST (MappingSend, OnlyTheSlotsAskedFor)
{
    SendFixture link;
    SimulatedController unit (link.bus(), PortNaming::windowsStyle);

    const auto result = sendSlotsToUnit ({ 1 });

    EXPECT_TRUE (result.allAcknowledged());
    EXPECT_EQ (result.port, "MIDIOUT4 (Q7-Mira)");
    ASSERT_EQ (result.slots.size(), 1u);
    EXPECT_EQ (result.slots[0].slot, 1);
    EXPECT_FALSE (unit.protocol().getSlot (0).valid);
    EXPECT_TRUE (unit.protocol().getSlot (1).valid);
    EXPECT_FALSE (unit.protocol().getSlot (2).valid);
}

/** The unit's answers come on the bus's own thread; a refusal counts only when it arrives
    within the transfer's wait for it, so a test that looks for one gives that wait its full
    length and more, for a busy machine (a shortened wait would take the unit for a silent
    one, whose data the link counts as sent). */
constexpr double unhurriedClock = 4.0;

TEST (MappingSend, AUnitThatRefusesGetsEverySlotTwiceThenNamesWhy)
{
    SendFixture link (unhurriedClock);
    SimulatedController unit (link.bus(), PortNaming::linuxStyle);
    ControllerProtocol::Faults faults;
    faults.refuseDataPacket = 2;
    unit.setFaults (faults);

    const auto result = sendSlotsToUnit ({ 1 }, quickRetries());

    ASSERT_TRUE (result.unitFound);
    EXPECT_FALSE (result.allAcknowledged());
    const auto& slot = result.slots[0];
    EXPECT_EQ (slot.attempts, 2);
    EXPECT_FALSE (slot.sent);
    EXPECT_EQ (slot.failures, juce::StringArray ({ "Failed to send data!", "Failed to send data!" }));
    EXPECT_EQ (SendFixture::beginsFor (unit.protocol(), 1), 2);
    EXPECT_FALSE (unit.protocol().getSlot (1).valid);
}

TEST (MappingSend, ASilentUnitIsSentToButNotCountedAsAcknowledged)
{
    SendFixture link (0.02);
    SimulatedController unit (link.bus(), PortNaming::linuxStyle);
    ControllerProtocol::Faults faults;
    faults.neverAnswer = true;
    unit.setFaults (faults);

    const auto result = sendSlotsToUnit ({ 0 });

    ASSERT_TRUE (result.unitFound);
    ASSERT_EQ (result.slots.size(), 1u);
    EXPECT_TRUE (result.slots[0].sent);
    EXPECT_EQ (result.slots[0].answer, TransferAnswer::none);
    EXPECT_FALSE (result.slots[0].acknowledged());
    EXPECT_FALSE (result.allAcknowledged());
}

TEST (MappingSend, AnAnswerHeldBackByABusyComputerStillCounts)
{
    // Every answer leaves 600 ms late: far past each message's own wait, and past the 250 ms
    // a send once gave the end's answer (a VM without KVM was seen to need more).
    SendFixture link;
    SimulatedController unit (link.bus(), PortNaming::linuxStyle);
    ControllerProtocol::Faults faults;
    faults.answerDelayMs = 600;
    unit.setFaults (faults);

    const auto result = sendSlotsToUnit ({ 0 });

    ASSERT_EQ (result.slots.size(), 1u);
    EXPECT_EQ (result.slots[0].attempts, 1);
    EXPECT_EQ (result.slots[0].answer, TransferAnswer::taken);
    EXPECT_TRUE (result.allAcknowledged());
    EXPECT_TRUE (unit.protocol().getSlot (0).valid);
}

TEST (MappingSend, AUnitThatHoldsTheSlotAlreadySaysSo)
{
    SendFixture link (unhurriedClock);
    SimulatedController unit (link.bus(), PortNaming::linuxStyle);
    ControllerProtocol::Faults faults;
    faults.refuseBegin = true; // "nothing to do"
    unit.setFaults (faults);

    const auto result = sendSlotsToUnit ({ 2 });

    EXPECT_EQ (result.slots[0].answer, TransferAnswer::alreadyHeld);
    EXPECT_TRUE (result.allAcknowledged());
}

TEST (MappingSend, AUnitThatVanishesMidTransferFailsTheSlot)
{
    SendFixture link (0.02);
    SimulatedController unit (link.bus(), PortNaming::linuxStyle);
    ControllerProtocol::Faults faults;
    faults.vanishAfterFrames = 4;
    unit.setFaults (faults);

    const auto result = sendSlotsToUnit ({ 0 }, quickRetries());

    ASSERT_TRUE (result.unitFound);
    const auto& slot = result.slots[0];
    EXPECT_FALSE (slot.sent);
    ASSERT_EQ (slot.failures.size(), 2);
    EXPECT_EQ (slot.failures[0], "Q7-Mira MIDI 4: device does not exist");
    EXPECT_EQ (slot.failures[1], "No device selected");
    EXPECT_FALSE (result.allAcknowledged());
}

TEST (MappingSend, NoUnitWithinTheWait)
{
    SendFixture link (0.01);
    MappingSendOptions options;
    options.unitWaitMs = 5000; // a twentieth of a second on the scaled clock

    const auto result = sendSlotsToUnit ({ 0, 1, 2 }, options);

    EXPECT_FALSE (result.unitFound);
    EXPECT_FALSE (result.allAcknowledged());
    for (const auto& slot : result.slots)
        EXPECT_EQ (slot.attempts, 0);
}

TEST (MappingSend, AUnitPluggedInDuringTheWaitIsFound)
{
    SendFixture link;
    SimulatedController unit (link.bus(), PortNaming::linuxStyle);
    unit.unplug();
    juce::Timer::callAfterDelay (100, [&unit] { unit.plugIn(); });

    const auto result = sendSlotsToUnit ({ 0 });

    EXPECT_TRUE (result.allAcknowledged());
    EXPECT_TRUE (unit.protocol().getSlot (0).valid);
}

TEST (MappingSend, APortNamedChoosesAmongUnits)
{
    SendFixture link;
    SimulatedController first (link.bus(), PortNaming::linuxStyle);
    SimulatedController second (link.bus(), PortNaming::windowsStyle);

    for (const auto* port : { "MIDIOUT4 (Q7-Mira)", "MIDIIN4 (Q7-Mira)" })
    {
        first.protocol().clear();
        second.protocol().clear();
        MappingSendOptions options;
        options.port = port;
        const auto result = sendSlotsToUnit ({ 0 }, options);

        EXPECT_TRUE (result.allAcknowledged()) << port;
        EXPECT_EQ (result.port, "MIDIOUT4 (Q7-Mira)");
        EXPECT_FALSE (first.protocol().getSlot (0).valid) << port;
        EXPECT_TRUE (second.protocol().getSlot (0).valid) << port;
        EXPECT_EQ (first.protocol().getTotalAnnouncements(), 0) << port;
    }

    // A port no unit has: nothing is found, nothing sent.
    MappingSendOptions elsewhere;
    elsewhere.port = "Q7-Mira MIDI 9";
    elsewhere.unitWaitMs = 100;
    first.protocol().clear();
    EXPECT_FALSE (sendSlotsToUnit ({ 0 }, elsewhere).unitFound);
    EXPECT_TRUE (first.protocol().getLog().empty());
}

} // namespace
} // namespace linktest
