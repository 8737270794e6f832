#pragma once

#include "link/Host.h"
#include "link/LinkState.h"
#include "link/MappingTransfer.h"
#include "link/MyTimer.h"
#include "model/DocumentIds.h"
#include "model/SlotEncoder.h"
#include "model/SlotFlags.h"
#include "sim/ControllerRecord.h"
#include "sim/SimulatedController.h"
#include "support/BuiltFiles.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

#include <algorithm>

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

/** The lines of a unit's record (ControllerProtocol::describe()) that tell what it holds in
    one slot: the form of the recorded slots under tests/fingerprints. */
inline juce::String recordOfSlot (const ControllerProtocol& unit, int slot)
{
    juce::StringArray kept;
    bool inSlot = false;
    for (const auto& line : juce::StringArray::fromLines (unit.describe()))
    {
        if (line.startsWith ("slot "))
            inSlot = line.startsWith ("slot " + juce::String (slot) + " ");
        if (inSlot && (line.startsWith ("slot ") || line.startsWith ("image ") || line.startsWith ("text ")))
            kept.add (line);
    }
    return kept.joinIntoString ("\n") + "\n";
}

/** What a unit holds in slot 0 after a transfer of slot 0 with Bitwig's factory mapping
    (DAW 1), as recorded once in tests/fingerprints/slot0-bitwig-factory.txt. The script
    beside it works the slot's fingerprint out from the same file. */
inline ControllerProtocol::StoredSlot recordedBitwigFactorySlot()
{
    ordel::sim::ControllerRecord record;
    const auto file = ordel::test::sourceFile ("tests/fingerprints/slot0-bitwig-factory.txt");
    const auto read = ordel::sim::ControllerRecord::parse (file.loadFileAsString(), record);
    EXPECT_TRUE (read.wasOk() && record.slots[0].valid) << file.getFullPathName() << ": " << read.getErrorMessage();
    return record.slots[0];
}

/** Where a slot a unit holds differs from the recorded one, or an empty text; `except`
    names record positions and texts that are meant to differ. */
inline juce::String differenceFromRecorded (const ControllerProtocol::StoredSlot& held,
                                            const ControllerProtocol::StoredSlot& recorded,
                                            std::initializer_list<int> except = {})
{
    juce::StringArray differences;
    const auto excepted = [except] (int position)
    { return std::find (except.begin(), except.end(), position) != except.end(); };
    for (int p = 0; p < ControllerProtocol::packedImageSize / 8; ++p)
        if (!excepted (p)
            && !std::equal (held.packedImage.begin() + p * 8, held.packedImage.begin() + p * 8 + 8,
                            recorded.packedImage.begin() + p * 8))
            differences.add ("record " + juce::String (p) + ": "
                             + juce::String::toHexString (held.packedImage.data() + p * 8, 8) + " instead of "
                             + juce::String::toHexString (recorded.packedImage.data() + p * 8, 8));
    for (int t = 0; t < ControllerProtocol::numTexts; ++t)
        if (!excepted (t) && held.texts[(size_t) t] != recorded.texts[(size_t) t])
            differences.add ("text " + juce::String (t) + ": " + held.texts[(size_t) t].quoted() + " instead of "
                             + recorded.texts[(size_t) t].quoted());
    return differences.joinIntoString ("; ");
}

} // namespace linktest
