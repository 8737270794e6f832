// The devsim's record file read back: what a test in another process learns from it must be
// exactly what the unit holds, and a damaged file must say so rather than pass for a unit
// that holds something else.
#include "sim/ControllerRecord.h"
#include "link/MappingTransfer.h"
#include "model/SlotEncoder.h"

#include <gtest/gtest.h>

namespace
{
using ordel::sim::ControllerProtocol;
using ordel::sim::ControllerRecord;
namespace Frames = NsQ7mira::TransferFrames;

/** Sends a whole slot, with the padding message where the link puts it, to port 4. */
void sendSlot (ControllerProtocol& unit, int slot, int daw, int fingerprint)
{
    // The stream is the begin frame, every data packet, every text packet and the end frame,
    // packets numbered from 1; needsPadding decides which frames get the padding message sent in
    // front of them.
    std::vector<juce::MidiMessage> frames { Frames::begin (slot, daw, fingerprint) };
    for (int k = 1; k <= Frames::numDataPackets; ++k)
        frames.push_back (Frames::data (slot, daw, k));
    for (int k = 1; k <= Frames::numTextPackets; ++k)
        frames.push_back (Frames::text (slot, daw, k));
    frames.push_back (Frames::end (slot, daw, fingerprint));
    for (const auto& frame : frames)
    {
        if (Frames::needsPadding (frame))
            unit.receive (4, Frames::padding());
        unit.receive (4, frame);
    }
}

/** A unit that took slot 2 (DAW 5) with texts that hold the record's own separators, two
    announcements and one refused frame. */
struct RecordedUnit
{
    // Fills slot 2's packed image with (i * 13 + 5) & 0x7F, so byte 0 is 05, and cycles five
    // strings through its texts, each holding the record's '|' separator or only blanks.
    RecordedUnit()
    {
        auto& images = ordel::slotImages();
        images.reset();
        for (size_t i = 0; i < images.slots[2].packed.size(); ++i)
            images.slots[2].packed[i] = (std::uint8_t) ((i * 13 + 5) & 0x7F);
        const char* const awkward[] = { "|a|b| c", "  ", "x  |", "Ctrl S", "|||||||| |||||||" };
        for (size_t t = 0; t < images.slots[2].texts.size(); ++t)
            images.slots[2].texts[t] = ordel::SlotEncoder::makeDeviceTextBytes (awkward[t % 5]);

        // Padding then the announcement on ports 4 and 1, a foreign SysEx on port 3 as the one
        // refused frame, and last the whole slot on port 4.
        unit.receive (4, Frames::padding());
        unit.receive (4, juce::MidiMessage (0xEC, 0x2A, 0x00));
        unit.receive (1, Frames::padding());
        unit.receive (1, juce::MidiMessage (0xEC, 0x2A, 0x00));
        const juce::uint8 foreign[] = { 0xF0, 0x7E, 0x00, 0x06, 0x01, 0x00, 0x00, 0xF7 };
        unit.receive (3, juce::MidiMessage (foreign, (int) sizeof (foreign)));
        sendSlot (unit, 2, 5, 0x5A);
    }

    ControllerProtocol unit;
};

TEST (ControllerRecord, ReadsBackExactlyWhatTheUnitHolds)
{
    RecordedUnit recorded;
    const auto& unit = recorded.unit;
    ASSERT_TRUE (unit.getSlot (2).valid);

    ControllerRecord record;
    // parse fills record from the text describe() writes; the loops below compare it field by
    // field with the unit's own view of every slot.
    const auto result = ControllerRecord::parse (unit.describe(), record);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    for (int s = 0; s < ControllerProtocol::numSlots; ++s)
    {
        const auto held = unit.getSlot (s);
        const auto& read = record.slots[(size_t) s];
        ASSERT_EQ (read.valid, held.valid) << s;
        EXPECT_EQ (read.dawIndex, held.dawIndex) << s;
        EXPECT_EQ (read.slotDawByte, held.slotDawByte) << s;
        EXPECT_EQ (read.fingerprint, held.fingerprint) << s;
        EXPECT_EQ (read.transfers, held.transfers) << s;
        EXPECT_EQ (read.packedImage, held.packedImage) << s;
        for (int t = 0; t < ControllerProtocol::numTexts; ++t)
            EXPECT_EQ (read.texts[(size_t) t], held.texts[(size_t) t]) << s << " " << t;
    }
    // Slot 2 with DAW 5 gives the slot/DAW byte 2 * 32 + 5 = 69.
    EXPECT_EQ (record.slots[2].slotDawByte, 2 * 32 + 5);
    EXPECT_EQ (record.slots[2].texts[4], ordel::slotImages().slots[2].getText (4));

    EXPECT_EQ (record.announcements, unit.getAnnouncements());
    EXPECT_EQ (record.rejections, unit.getRejections());
    // The single refusal is the foreign frame sent on port 3.
    EXPECT_EQ (record.rejections.size(), 1);
    EXPECT_FALSE (record.enteredBootloader);

    const auto log = unit.getLog();
    ASSERT_EQ (record.messages.size(), log.size());
    for (size_t i = 0; i < log.size(); ++i)
    {
        EXPECT_EQ (record.messages[i].port, log[i].port) << i;
        const auto* raw = log[i].message.getRawData();
        EXPECT_EQ (record.messages[i].bytes, std::vector<std::uint8_t> (raw, raw + log[i].message.getRawDataSize()))
            << i;
    }
    // Port 4 carried padding and announcement (2) plus the slot transfer of 16 messages with its
    // paddings; nothing was sent on port 2.
    EXPECT_EQ (record.messagesOn (4).size(), 2u + 16u);
    EXPECT_EQ (record.messagesOn (2).size(), 0u);
}

TEST (ControllerRecord, BootloaderEntryIsRead)
{
    ControllerProtocol unit;
    const juce::uint8 enter[] = { 0xF0, 0x1D, 0x03, 0x10, 0x06, 0x00, 0x7F, 0x00, 0xF7 };
    // Fed on port 1 with no padding in front, and still taken.
    unit.receive (1, juce::MidiMessage (enter, (int) sizeof (enter)));
    ASSERT_TRUE (unit.hasEnteredBootloader());

    ControllerRecord record;
    ASSERT_TRUE (ControllerRecord::parse (unit.describe(), record).wasOk());
    EXPECT_TRUE (record.enteredBootloader);
}

TEST (ControllerRecord, DamagedRecordsFailAndLeaveTheResultAlone)
{
    RecordedUnit recorded;
    const auto whole = recorded.unit.describe();
    const auto lines = juce::StringArray::fromLines (whole);
    const auto lineStarting = [&] (const juce::String& start)
    {
        for (const auto& line : lines)
            if (line.startsWith (start))
                return line;
        return juce::String();
    };
    // Removes one whole line, its newline included, from the record text.
    const auto without = [&] (const juce::String& line) { return whole.replace (line + "\n", ""); };

    struct Case
    {
        const char* what;
        juce::String text;
    };
    // Each case damages the record one way: truncation, a dropped image row or text, a non-hex
    // byte (05 turned into G5), a text one character short, a slot or port out of range, an
    // unknown keyword, or a slot header missing its fingerprint field (0x5A is 90 in decimal).
    const Case cases[] = {
        { "cut short inside slot 2's image", whole.upToFirstOccurrenceOf ("image 0320", false, false) },
        { "an image row missing", without (lineStarting ("image 0640")) },
        { "a text missing", without (lineStarting ("text 33")) },
        { "an image byte that is no hex",
          whole.replace (lineStarting ("image 0000"), lineStarting ("image 0000").replace (" 05", " G5")) },
        { "a text one character short",
          whole.replace (lineStarting ("text 03"), lineStarting ("text 03").dropLastCharacters (2) + "|") },
        { "a slot beyond the third", whole + "slot 3 empty\n" },
        { "a port beyond the fourth", whole + "message port 5 F8\n" },
        { "an unknown line", whole + "colour blue\n" },
        { "a slot header without its fingerprint", whole.replace ("fingerprint 90 ", "") },
    };

    for (const auto& c : cases)
    {
        // Guards against a case whose replace matched nothing and so left the record intact.
        ASSERT_NE (c.text, whole) << c.what;
        ControllerRecord record;
        // A marker value: parse must leave the result untouched when it fails, so this 42 and the
        // invalid slot 2 survive every case.
        record.announcements[1] = 42;
        const auto result = ControllerRecord::parse (c.text, record);
        EXPECT_TRUE (result.failed()) << c.what;
        EXPECT_FALSE (record.slots[2].valid) << c.what;
        EXPECT_EQ (record.announcements[1], 42) << c.what;
    }
}

} // namespace
