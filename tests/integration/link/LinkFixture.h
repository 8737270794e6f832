#pragma once

#include "link/Host.h"
#include "link/LinkState.h"
#include "link/MappingTransfer.h"
#include "link/MyTimer.h"
#include "model/DocumentIds.h"
#include "model/SlotEncoder.h"
#include "model/SlotFlags.h"
#include "sim/SimulatedController.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

namespace linktest
{
using NsQ7mira::Host;
using NsQ7mira::linkState;
using ordel::sim::ControllerProtocol;
using ordel::sim::PortNaming;
using ordel::sim::SimulatedController;

inline const char* schemeName (PortNaming naming)
{
    return naming == PortNaming::linuxStyle ? "LinuxNames" : "WindowsNames";
}

/** A fresh device link on the virtual bus: the process-wide link state, slot flags and
    images back at their start-up values and a Host built from the test's services. The
    Host goes before the bus does, so no port outlives it. */
class LinkFixture
{
public:
    explicit LinkFixture (double clockScale = 1.0)
        : services (clockScale)
    {
        Host::resetInstanceForTests();
        linkState().reset();
        ordel::slotFlags().reset();
        ordel::slotImages().reset();
    }

    ~LinkFixture() { Host::resetInstanceForTests(); }

    ordel::sim::VirtualMidiBus& bus() { return services.bus(); }
    Host& host() { return *Host::getInstance(); }
    ordel::MappingDocument document() { return host().getDocument(); }

    /** Chooses DAW `daw` (0..18) for a slot, as the editor does. */
    void setSlotDaw (int slot, int daw)
    {
        document().getSlot (slot).setProperty (ordel::DocIds::current, daw, nullptr);
    }

    /** Encodes a slot and takes its fingerprint, as the sync step does before a send. */
    void encode (int slot)
    {
        ordel::SlotEncoder::encodeSlot (document(), slot);
        linkState().slotHash[(size_t) slot] = NsQ7mira::computeSlotHash (slot);
    }

    /** One tick of the sync timer, without letting the real timer run afterwards;
        returns the period the tick chose for the next one. */
    static int tick (NsQ7mira::MyTimer& timer)
    {
        timer.timerCallback();
        const auto period = timer.getTimerInterval();
        timer.stopTimer();
        return period;
    }

    /** The system-exclusive messages the program sent to an output, in order. */
    std::vector<juce::MidiMessage> sysexSentTo (const juce::String& output)
    {
        std::vector<juce::MidiMessage> result;
        for (const auto& message : bus().getMessagesSentTo (output))
            if (message.isSysEx())
                result.push_back (message);
        return result;
    }

    static int command (const juce::MidiMessage& message) { return message.getRawData()[5]; }

    ordel::test::TestServices services;
};

} // namespace linktest
