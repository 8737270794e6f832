/*
 * Turns MIDI messages into raw byte vectors and assembles the whole byte sequence of one slot
 * transfer, so a test can compare what a simulated unit received against it, message by message.
 */
#include "sim/TransferStream.h"

#include "link/MappingTransfer.h"

namespace ordel::sim
{

MessageBytes bytesOf (const juce::MidiMessage& message)
{
    return MessageBytes (message.getRawData(), message.getRawData() + message.getRawDataSize());
}

std::vector<MessageBytes> expectedSlotTransfer (int slot, int daw, int fingerprint)
{
    namespace Frames = NsQ7mira::TransferFrames;
    std::vector<juce::MidiMessage> frames { Frames::begin (slot, daw, fingerprint) };
    for (int k = 1; k <= Frames::numDataPackets; ++k)
        frames.push_back (Frames::data (slot, daw, k));
    for (int k = 1; k <= Frames::numTextPackets; ++k)
        frames.push_back (Frames::text (slot, daw, k));
    frames.push_back (Frames::end (slot, daw, fingerprint));

    std::vector<MessageBytes> stream;
    for (const auto& frame : frames)
    {
        // The padding message goes in before the frame that needs it, as an entry of its own in
        // the stream.
        if (Frames::needsPadding (frame))
            stream.push_back (bytesOf (Frames::padding()));
        stream.push_back (bytesOf (frame));
    }
    return stream;
}

} // namespace ordel::sim
