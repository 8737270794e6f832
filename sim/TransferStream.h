#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace ordel::sim
{

using MessageBytes = std::vector<std::uint8_t>;

/** The raw bytes of a MIDI message. */
MessageBytes bytesOf (const juce::MidiMessage& message);

/** The messages of one slot transfer built from the current slot images, with the padding
    message where the link sends it: exactly what a unit that takes everything receives. */
std::vector<MessageBytes> expectedSlotTransfer (int slot, int daw, int fingerprint);

} // namespace ordel::sim
