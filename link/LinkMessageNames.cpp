/*
 * Names each recorded MIDI message for the link monitor from its direction and bytes. Sent
 * messages are matched against the padding and announcement, then as SysEx frames whose command,
 * slot, DAW and packet bytes are read and whose length is checked against what the frame should
 * have. Received messages are matched as bootloader answers on status 0x9F or acknowledgements on
 * 0x9A, whose note tells the kind of frame answered. nameSent remembers the last frame it
 * recognised so the acknowledgement after it can repeat its name; messages must therefore be named
 * in the order they passed.
 */
#include "link/LinkMessageNames.h"

#include "catalogue/DawCatalogue.h"
#include "catalogue/DeviceConstants.h"
#include "link/MappingTransfer.h"
#include "model/SlotEncoder.h"

namespace ordel
{
namespace
{
namespace Frames = NsQ7mira::TransferFrames;

constexpr int frameOverhead = 10; ///< header, slot/DAW, packet number, count and F7 around a packet
constexpr int shortFrameLength = 9; ///< begin and end
// Data and text packets are counted as one run of blocks in the names: text packet p is block
// numDataPackets + p.
constexpr int numBlocks = Frames::numDataPackets + Frames::numTextPackets;

// The unit's acknowledgements: note-on on channel 11, the note naming what they answer.
constexpr std::uint8_t replyStatus = 0x9A;
constexpr int beginNote = 0x21;
constexpr int dataNote = 0x22;
constexpr int textNote = 0x23;
constexpr int endNote = 0x24;
constexpr std::uint8_t refusingVelocity = 0x7F; ///< on a begin: go ahead; on anything else: not taken

// Upgrade mode: the enter message in its 9- and 8-byte forms, and the unit's answer.
constexpr std::uint8_t enterUpgradeCommand = 0x00;
constexpr std::uint8_t enterUpgradeShortCommand = 0x55;

juce::String hexByte (int value) { return juce::String::toHexString (value & 0xFF).paddedLeft ('0', 2).toUpperCase(); }

int dataPacketLength (int packet)
{
    const auto bytesPerPacket = Frames::recordsPerPacket * SlotImages::packedRecordSize;
    // Packets count from 1; each carries a full share of the packed image except the last, which
    // carries what remains: with shares of B bytes and an image of S bytes, packet n carries
    // min(B, S - B(n - 1)).
    return frameOverhead + juce::jmin (bytesPerPacket, SlotImages::packedSize - bytesPerPacket * (packet - 1));
}

constexpr int textPacketLength = frameOverhead + Frames::textsPerPacket * SlotImages::textLength;

juce::String dawName (int daw)
{
    if (daw == 0)
        return "no DAW";
    const auto name = DawCatalogue::getDawName (daw);
    return name.isNotEmpty() ? name : "DAW " + juce::String (daw);
}

juce::String checkedLength (const juce::String& name, int length, int expected)
{
    if (length == expected)
        return name;
    return name + " (malformed: " + juce::String (length) + " bytes, " + juce::String (expected) + " expected)";
}

bool is (const std::uint8_t* bytes, int kept, int length, std::initializer_list<std::uint8_t> wanted)
{
    // Only a message kept whole and of exactly the wanted length matches, so a cut or longer
    // message never does.
    return length == (int) wanted.size() && kept == length && std::equal (wanted.begin(), wanted.end(), bytes);
}

/** The note an acknowledgement of a frame with this command carries. */
int noteFor (int command)
{
    switch (command)
    {
        case Frames::beginCommand:
            return beginNote;
        case Frames::dataCommand:
            return dataNote;
        case Frames::textCommand:
            return textNote;
        case Frames::endCommand:
            return endNote;
        // Commands without an acknowledgement give -1, which no note equals, so such a reply falls
        // back to kindAnswered.
        default:
            return -1;
    }
}

const char* kindAnswered (int note)
{
    switch (note)
    {
        case beginNote:
            return "begin";
        case dataNote:
            return "a data block";
        case textNote:
            return "a texts block";
        default:
            return "end";
    }
}
} // namespace

juce::String LinkMessageNamer::name (LinkDirection direction, const std::uint8_t* bytes, int kept, int length)
{
    if (bytes == nullptr || kept <= 0)
        return "unknown";
    kept = juce::jmin (kept, length);
    return direction == LinkDirection::toUnit ? nameSent (bytes, kept, length) : nameReceived (bytes, kept, length);
}

juce::String LinkMessageNamer::nameSent (const std::uint8_t* bytes, int kept, int length)
{
    const auto& padding = Device::paddingMessage;
    if (is (bytes, kept, length, { padding[0], padding[1], padding[2] }))
        return "padding";
    if (is (bytes, kept, length, { 0xEC, 0x2A, 0x00 }))
        return "announcement";

    // Every frame: F0 1D 03, two product bytes, the command, then the command's own bytes.
    if (bytes[0] != 0xF0 || kept < 8 || bytes[1] != 0x1D || bytes[2] != 0x03)
        return "unknown";

    const int command = bytes[5];
    // The upgrade request is recognised before the product bytes are checked, so it is named
    // whatever product it carries.
    if ((command == enterUpgradeCommand && length == 9 && bytes[6] == 0x7F)
        || (command == enterUpgradeShortCommand && length == 8 && bytes[6] == 0x7F))
        return "enter upgrade mode";

    // The product id travels as two 7-bit bytes, high part first: an id of 0x123 would give 0x02,
    // then 0x23.
    if (bytes[3] != ((Device::productId >> 7) & 0x7F) || bytes[4] != (Device::productId & 0x7F))
        return "unknown";

    // Byte 6 packs the slot in steps of 32 and the DAW below it: 0x45 is 69, so slot 69 / 32 + 1 =
    // 3 and DAW 69 % 32 = 5.
    const int slot = bytes[6] / 32 + 1;
    const int daw = bytes[6] % 32;
    const int packet = bytes[7];
    const auto slotText = "slot " + juce::String (slot);

    juce::String text;
    switch (command)
    {
        case Frames::beginCommand:
            text = checkedLength (slotText + " begin (" + dawName (daw) + ", fingerprint 0x" + hexByte (packet) + ")",
                                  length, shortFrameLength);
            break;
        case Frames::endCommand:
            text = checkedLength (slotText + " end", length, shortFrameLength);
            break;
        case Frames::dataCommand:
            // A packet number outside 1..numDataPackets is named malformed without a length check,
            // as no expected length exists for it.
            text = juce::isPositiveAndNotGreaterThan (packet, Frames::numDataPackets) && packet > 0
                       ? checkedLength (slotText + " data, block " + juce::String (packet) + " of "
                                            + juce::String (numBlocks),
                                        length, dataPacketLength (packet))
                       : slotText + " data, packet " + juce::String (packet) + " (malformed: there are "
                             + juce::String (Frames::numDataPackets) + ")";
            break;
        case Frames::textCommand:
            text = juce::isPositiveAndNotGreaterThan (packet, Frames::numTextPackets) && packet > 0
                       ? checkedLength (slotText + " texts, block " + juce::String (Frames::numDataPackets + packet)
                                            + " of " + juce::String (numBlocks),
                                        length, textPacketLength)
                       : slotText + " texts, packet " + juce::String (packet) + " (malformed: there are "
                             + juce::String (Frames::numTextPackets) + ")";
            break;
        default:
            return "unknown";
    }

    // Only recognised frames, malformed ones included, replace lastFrame; padding, the
    // announcement, the upgrade request and unknown frames return earlier and leave it.
    lastFrame = { command, text };
    return text;
}

juce::String LinkMessageNamer::nameReceived (const std::uint8_t* bytes, int kept, int length) const
{
    if (is (bytes, kept, length, { 0xEC, 0x2D, 0x01 }))
        return "entering upgrade mode";
    if (length != 3 || kept != 3 || bytes[1] >= 0x80 || bytes[2] >= 0x80)
        return "unknown";

    const int note = bytes[1];
    const int velocity = bytes[2];

    // In bootloader answers velocity 0x7F means refused whatever the note; otherwise the note
    // tells which step succeeded.
    if (bytes[0] == 0x9F)
    {
        // A unit in its MIDI bootloader answering the upgrader.
        if (velocity == 0x7F)
            return "bootloader: refused";
        switch (note)
        {
            case 0x7F:
                return "bootloader: connected";
            case 0x00:
                return "bootloader: erased";
            case 0x01:
                return "bootloader: block received";
            case 0x02:
                return "bootloader: reset";
            default:
                return "unknown";
        }
    }

    if (bytes[0] != replyStatus)
        return "unknown";

    if (note < beginNote || note > endNote)
        return "other reply (note " + hexByte (note) + ", velocity " + juce::String (velocity) + ")";

    // What the answer is about: the frame sent last, when it is of the kind this note answers.
    const juce::String answered = noteFor (lastFrame.command) == note ? lastFrame.name : kindAnswered (note);
    // answered is the last frame's full name only when that frame is of the kind this note
    // answers; otherwise it is the generic kind, so a data acknowledgement arriving after an end
    // frame reads "a data block".
    if (note == beginNote)
        return velocity == refusingVelocity ? "acknowledged: " + answered + ", go ahead"
                                            : "acknowledged: " + answered + ", nothing to send (the unit has it)";
    if (velocity == refusingVelocity)
        return "refused: " + answered + " not taken";
    return "acknowledged: " + answered;
}

} // namespace ordel
