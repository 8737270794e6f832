#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace NsQ7mira
{

/** The messages that carry one slot to the controller. Every system-exclusive message is
    F0 1D 03 10 06 cmd b6 b7 ... F7; b6 names slot and DAW. */
namespace TransferFrames
{
constexpr int numDataPackets = 6;
constexpr int numTextPackets = 5;
constexpr int recordsPerPacket = 40;
constexpr int textsPerPacket = 16;

constexpr std::uint8_t beginCommand = 0x21;
constexpr std::uint8_t endCommand = 0x24;
constexpr std::uint8_t dataCommand = 0x25;
constexpr std::uint8_t textCommand = 0x26;

/** Begin (9 bytes): 0x21, slot x 32 + DAW, fingerprint AND 0x7F. */
juce::MidiMessage begin (int slot, int daw, int fingerprint);

/** Data packet 1..6 of a slot (330 bytes, the sixth 218) from its packed image. */
juce::MidiMessage data (int slot, int daw, int packet);

/** Text packet 1..5 of a slot (282 bytes) from its device texts. */
juce::MidiMessage text (int slot, int daw, int packet);

/** End (9 bytes): 0x24, slot x 32 + DAW, fingerprint AND 0x7F. */
juce::MidiMessage end (int slot, int daw, int fingerprint);

/** EF 7F 7F: sent ahead of a system-exclusive message whose length in 3-byte groups
    (rounded up) is odd. */
juce::MidiMessage padding();

bool needsPadding (const juce::MidiMessage& message);

/** The total of the pauses a slot transfer takes by design, in milliseconds (the floor a
    transfer cannot go below). */
int protocolPauseMilliseconds();
} // namespace TransferFrames

/** What the unit last said about a slot transfer. The transfer itself counts silence as
    no failure (some units never answer); a caller that must know the slot arrived asks
    here once the transfer has ended. */
enum class TransferAnswer
{
    taken, ///< it acknowledged the end: it holds the slot now
    alreadyHeld, ///< it answered the begin with "nothing to do": it holds the slot already
    refusedAtEnd, ///< it answered the end with a refusal
    none ///< no answer to the begin or the end (yet)
};

/** The unit's answer to the slot transfer that ended last, read from the reply flags of the
    connection it ran on (replies still arriving are counted until the next transfer or
    connection starts). */
TransferAnswer answerToLastTransfer();

/** The fingerprint of a slot's packed image and device texts as last encoded. */
int computeSlotHash (int slot);

/** The sync timer's encode-and-send step: encodes the edited slots, moves them to
    pending, fingerprints and sends every pending slot that has a DAW; a failed send is
    tried once more on the next tick, then given up until the slot is edited again. A send
    that found no unit connected is no attempt: the slot stays pending until a unit is
    there. */
void syncChangedSlots();

} // namespace NsQ7mira
