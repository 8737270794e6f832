/*
 * Builds a slot's controller images from the mapping document and checks them byte by byte.
 * Encoder::encodeSlot reads a slot's DAW and control records and writes into the global
 * ordel::slotImages(). It fills a working image of seven-byte records, a packed image of
 * eight-byte records and one device text per function button. Each record sits at the position
 * Encoder::getPosition gives its control id. Both images and ordel::slotFlags() are process-wide,
 * so every test starts from a reset. Expected records are built from the DAW's factory image with
 * the slot written into the first byte's high nibble.
 */
#include "model/SlotEncoder.h"
#include "catalogue/AssignmentTexts.h"
#include "catalogue/DawCatalogue.h"
#include "model/DocumentIds.h"
#include "model/MappingDocument.h"
#include "model/SlotFlags.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using ordel::MappingDocument;
using ordel::SlotImages;
namespace DocIds = ordel::DocIds;
namespace Dc = ordel::DawCatalogue;
namespace Encoder = ordel::SlotEncoder;

using Bytes = std::vector<int>;

// Each test gets a fresh MappingDocument; only its slot DAWs and the control properties a test
// sets differ from the default.
class SlotEncoderTest : public ::testing::Test
{
protected:
    // The flags and images are singletons shared by every test, so one test's encoding would
    // otherwise show up in the next test's checks.
    void SetUp() override
    {
        ordel::slotFlags().reset();
        ordel::slotImages().reset();
    }

    void chooseDaw (int slot, int daw) { document.getSlot (slot).setProperty (DocIds::current, daw, nullptr); }

    juce::ValueTree control (int id, int slot) { return document.getControl (id, slot); }

    // Reads the seven bytes at `position` of the slot's working image; 1582 bytes hold 226
    // records, positions 0 to 225.
    static Bytes record (int slot, int position)
    {
        const auto* r = ordel::slotImages().slots[(size_t) slot].working.data() + position * 7;
        return Bytes (r, r + 7);
    }

    static Bytes first6 (const Bytes& r) { return Bytes (r.begin(), r.begin() + 6); }

    // The packed image uses eight bytes per record (226 x 8 = 1808): the second working byte is
    // split into its two nibbles, so every byte stays below 0x80.
    static Bytes packedRecord (int slot, int position)
    {
        const auto* r = ordel::slotImages().slots[(size_t) slot].packed.data() + position * 8;
        return Bytes (r, r + 8);
    }

    // The record the encoder leaves where it writes nothing of its own: the DAW's default record
    // at `position`, with the slot nibble applied as in applySlotNibble.
    static Bytes factoryRecord (int daw, int position, int slot)
    {
        Bytes r (7);
        const auto* f = Dc::getDefaultSlotImage (daw).data() + position * 7;
        std::copy (f, f + 7, r.begin());
        // Only first bytes whose high nibble is 0 to 3 carry the slot; for example 0x1B in slot 0
        // becomes 0x0B, while 0x43 or 0x50 stay as they are.
        if ((r[0] >> 4) <= 3)
            r[0] = (slot << 4) | (r[0] & 0x0F);
        return r;
    }

    void encode (int slot) { Encoder::encodeSlot (document, slot); }

    MappingDocument document;
};

// Control ids map to record positions in groups of consecutive ids, some running in the opposite
// order to their positions: ids 1 to 9 land on 115 to 123, ids 10 to 18 on 106 to 114.
TEST_F (SlotEncoderTest, PositionsOfEveryControlGroup)
{
    struct Case
    {
        int id, position;
    };
    // Ids 181 to 188, 195 to 206 and 215 to 226 have no record, and ids outside 1 to 226 give -1
    // as well.
    const Case cases[] {
        { 1, 115 },   { 9, 123 },  { 10, 106 },  { 18, 114 }, { 19, 135 }, { 27, 143 }, { 28, 126 },
        { 36, 134 },  { 37, 170 }, { 44, 177 },  { 45, 162 }, { 52, 169 }, { 53, 186 }, { 60, 193 },
        { 61, 178 },  { 68, 185 }, { 69, 202 },  { 76, 209 }, { 77, 194 }, { 84, 201 }, { 85, 218 },
        { 92, 225 },  { 93, 210 }, { 100, 217 }, { 101, 0 },  { 180, 79 }, { 181, -1 }, { 188, -1 },
        { 189, 88 },  { 194, 93 }, { 195, -1 },  { 206, -1 }, { 207, 82 }, { 212, 87 }, { 213, 124 },
        { 214, 125 }, { 215, -1 }, { 226, -1 },  { 0, -1 },   { -5, -1 },  { 227, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Encoder::getPosition (c.id), c.position) << c.id;

    // Every position is taken at most once, and exactly the 32 spare ones are free.
    std::vector<int> owners (226, 0);
    // Counts how many ids claim each position; a count above one would mean two controls overwrite
    // each other's record.
    for (int id = 1; id <= 226; ++id)
        if (const int p = Encoder::getPosition (id); p >= 0)
            ++owners[(size_t) p];
    int free = 0;
    for (int p = 0; p < 226; ++p)
    {
        EXPECT_LE (owners[(size_t) p], 1) << p;
        // The 32 spare positions are 80, 81, 94 to 105 (12) and 144 to 161 (18).
        const bool spare = p == 80 || p == 81 || (p >= 94 && p <= 105) || (p >= 144 && p <= 161);
        EXPECT_EQ (owners[(size_t) p] == 0, spare) << p;
        free += owners[(size_t) p] == 0 ? 1 : 0;
    }
    EXPECT_EQ (free, 32);
}

// Control 9 sits at position 123, and a CC on it encodes with first byte 0x1B and a fixed 0x40 in
// the fourth byte instead of the value a button gets.
TEST_F (SlotEncoderTest, MidiOnTheJogWheelIsRelative)
{
    chooseDaw (1, Dc::cubaseDaw);
    auto jog = control (9, 1);
    jog.setProperty (DocIds::valueType, "midi", nullptr);
    jog.setProperty (DocIds::type, "cc", nullptr);
    jog.setProperty (DocIds::chan, 2, nullptr);
    jog.setProperty (DocIds::value, 60, nullptr);
    jog.setProperty (DocIds::rotate, 0, nullptr);
    encode (1);
    // Slot 1 gives first byte 0x1B; channel 2 gives status 0xB0 | (2 - 1) = 0xB1; value 60 is
    // 0x3C.
    EXPECT_EQ (record (1, 123), (Bytes { 0x1B, 0xB1, 0x3C, 0x40, 0, 0, 0 }));
    // The packed form splits 0xB1 into 0x0B and 0x01 and shifts the remaining bytes one place on.
    EXPECT_EQ (packedRecord (1, 123), (Bytes { 0x1B, 0x0B, 0x01, 0x3C, 0x40, 0, 0, 0 }));

    // Rotation pattern 2 shows up only in the seventh byte, as 0x10.
    jog.setProperty (DocIds::rotate, 2, nullptr);
    encode (1);
    EXPECT_EQ (record (1, 123), (Bytes { 0x1B, 0xB1, 0x3C, 0x40, 0, 0, 0x10 }));
}

// In slot 2 the first byte's low nibble tells the message type: 9 for note, B for CC, C for
// program, E for pitch and 0 for null. The status byte carries the type with channel minus one.
// The fourth byte is 0x7F on the button and 0x40 on the knob.
TEST_F (SlotEncoderTest, MidiRecordsByTypeAndControlKind)
{
    struct Case
    {
        const char* type;
        int controlId;
        int chan, value;
        Bytes expected;
    };
    // Slot 2; control 150 is a button (0x7F), control 1 a knob (0x40).
    const Case cases[] {
        { "note", 150, 1, 36, { 0x29, 0x90, 36, 0x7F, 0, 0, 0 } },
        { " CC ", 150, 16, 7, { 0x2B, 0xBF, 7, 0x7F, 0, 0, 0 } },
        { "program", 150, 3, 5, { 0x2C, 0xC2, 5, 0x7F, 0, 0, 0 } },
        { "Pitch", 1, 4, 0, { 0x2E, 0xE3, 0, 0x40, 0, 0, 0 } },
        { "null", 150, 1, 0, { 0x20, 0x00, 0, 0x7F, 0, 0, 0 } },
        { "sysex", 150, 1, 60, { 0x29, 0x90, 60, 0x7F, 0, 0, 0 } },
    };
    // DAW 5 is given so the slot has a DAW; these MIDI records do not depend on which one it is.
    chooseDaw (2, 5);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        auto entry = control (c.controlId, 2);
        entry.setProperty (DocIds::valueType, "midi", nullptr);
        entry.setProperty (DocIds::type, c.type, nullptr);
        entry.setProperty (DocIds::chan, c.chan, nullptr);
        entry.setProperty (DocIds::value, c.value, nullptr);
        entry.setProperty (DocIds::rotate, 1, nullptr);
        encode (2);
        EXPECT_EQ (record (2, Encoder::getPosition (c.controlId)), c.expected);
    }
}

// Control 117 encodes at position 16; the key code 0x16 goes into the second byte and the first
// byte 0x43 takes no slot nibble.
TEST_F (SlotEncoderTest, HotkeyRecord)
{
    chooseDaw (0, Dc::cubaseDaw);
    auto key = control (117, 0);
    MappingDocument::clearAssignment (key);
    key.setProperty (DocIds::valueType, "hotkey", nullptr);
    key.setProperty (DocIds::ctrl, 1, nullptr);
    key.setProperty (DocIds::shift, 1, nullptr);
    key.setProperty (DocIds::key, 0x16, nullptr);
    key.setProperty ("keyName", "S", nullptr);
    // The second and third key combinations are zeroed so that only the first one feeds the
    // record.
    for (const char* p : { "ctrl2", "shift2", "alt2", "cmd2", "key2", "ctrl3", "shift3", "alt3", "cmd3", "key3" })
        key.setProperty (p, 0, nullptr);
    encode (0);
    const auto r = record (0, 16);
    // Only the first six bytes are the shortcut's; the seventh is compared with the factory record
    // below.
    EXPECT_EQ (Bytes (r.begin(), r.begin() + 6), (Bytes { 0x43, 0x16, 0x40, 0, 0x40, 0 }));
    EXPECT_EQ (r[6], factoryRecord (Dc::cubaseDaw, 16, 0)[6]);

    // All four modifiers in the third combination, a second key without modifiers.
    key.setProperty ("cmd3", 1, nullptr);
    key.setProperty ("alt3", 1, nullptr);
    key.setProperty ("ctrl3", 1, nullptr);
    key.setProperty ("shift3", 1, nullptr);
    key.setProperty ("key3", 4, nullptr);
    key.setProperty ("key2", 0x3A, nullptr);
    encode (0);
    // Turning on all four third-combination modifiers changes the fifth byte from 0x40 to 0x4F,
    // and keys 0x3A and 4 land in the fourth and sixth bytes.
    EXPECT_EQ (first6 (record (0, 16)), (Bytes { 0x43, 0x16, 0x40, 0x3A, 0x4F, 4 }));
}

// A function encodes by the slot's DAW: on Cubase, button 101 becomes a note record of the
// function's value at full velocity. On the HUI DAW, buttons, faders and knobs each get their own
// CC layout.
TEST_F (SlotEncoderTest, FuncRecordsOnMackieAndHui)
{
    chooseDaw (1, Dc::cubaseDaw);
    auto button = control (101, 1);
    button.setProperty (DocIds::valueType, "func", nullptr);
    button.setProperty (DocIds::value, 0x5E, nullptr);
    encode (1);
    EXPECT_EQ (first6 (record (1, 0)), (Bytes { 0x19, 0x90, 0x5E, 0x7F, 0, 0 }));

    chooseDaw (1, Dc::huiDaw);
    const int fader = 20, knob = 2;
    control (fader, 1).setProperty (DocIds::valueType, "func", nullptr);
    control (fader, 1).setProperty (DocIds::value, 5, nullptr);
    control (knob, 1).setProperty (DocIds::valueType, "func", nullptr);
    control (knob, 1).setProperty (DocIds::value, 3, nullptr);

    // A HUI button whose function has an address gets it.
    int addressed = -1;
    // Takes the first HUI button function after function 0 whose zone and port byte are both set,
    // so the test does not hard-code a catalogue entry.
    for (int f = 1; f < Dc::huiButtonFunctionCount && addressed < 0; ++f)
        if (const auto s = Dc::getHuiSwitch (f); s.zone != 0xFF && s.portByte != 0xFF)
            addressed = f;
    ASSERT_GT (addressed, 0);
    control (101, 1).setProperty (DocIds::valueType, "func", nullptr);
    control (101, 1).setProperty (DocIds::value, addressed, nullptr);
    encode (1);
    const auto address = Dc::getHuiSwitch (addressed);
    // The switch's zone and port byte fill the fourth and sixth bytes, between the fixed 0x0F and
    // 0x2F.
    EXPECT_EQ (first6 (record (1, 0)), (Bytes { 0x1B, 0xB0, 0x0F, address.zone, 0x2F, address.portByte }));
    // Fader function 5 goes straight into the third byte, with 0x25 in the fifth.
    EXPECT_EQ (first6 (record (1, Encoder::getPosition (fader))), (Bytes { 0x1B, 0xB0, 5, 0, 0x25, 0 }));
    // Knob function 3 gives 0x43 in the third byte and 0x40 in the fourth.
    EXPECT_EQ (first6 (record (1, Encoder::getPosition (knob))), (Bytes { 0x1B, 0xB0, 0x43, 0x40, 0, 0 }));
}

// A HUI function without an address of its own must not overwrite the address bytes the factory
// record already has.
TEST_F (SlotEncoderTest, HuiBlankFunctionKeepsTheAddressBytes)
{
    chooseDaw (0, Dc::huiDaw);
    auto button = control (130, 0);
    const int p = Encoder::getPosition (130);
    const auto factory = factoryRecord (Dc::huiDaw, p, 0);

    button.setProperty (DocIds::valueType, "func", nullptr);
    // Function 0 is "(blank)", whose address is FF FF.
    button.setProperty (DocIds::value, 0, nullptr);
    encode (0);
    auto r = record (0, p);
    // Control 130 in slot 0 starts with 0x0B and 0xB0, whatever its function.
    EXPECT_EQ (r[0], 0x0B);
    EXPECT_EQ (r[1], 0xB0);
    EXPECT_EQ (Bytes (r.begin() + 2, r.begin() + 6), Bytes (factory.begin() + 2, factory.begin() + 6));

    // Negative: only the first two bytes.
    button.setProperty (DocIds::value, -1, nullptr);
    // With value -1, bytes three to seven all stay as in the factory record.
    encode (0);
    r = record (0, p);
    EXPECT_EQ (Bytes (r.begin() + 2, r.begin() + 7), Bytes (factory.begin() + 2, factory.begin() + 7));

    // The same function as a "hui" assignment sends FF FF as 7F 7F.
    button.setProperty (DocIds::valueType, "hui", nullptr);
    button.setProperty (DocIds::value, 0, nullptr);
    encode (0);
    r = record (0, p);
    // Under "hui", function 0's address is written, each FF turned into 7F so the packed bytes
    // stay below 0x80.
    EXPECT_EQ (Bytes (r.begin(), r.begin() + 6), (Bytes { 0x0B, 0xB0, 0x0F, 0x7F, 0x2F, 0x7F }));

    // A "hui" value outside the list leaves the address bytes.
    button.setProperty (DocIds::value, 121, nullptr);
    encode (0);
    r = record (0, p);
    // Value 121 finds no entry in the list, so the four address bytes stay as in the factory
    // record.
    EXPECT_EQ (Bytes (r.begin() + 2, r.begin() + 6), Bytes (factory.begin() + 2, factory.begin() + 6));
}

TEST_F (SlotEncoderTest, MouseActionCodes)
{
    struct Case
    {
        const char* keyName;
        int code;
    };
    // The key name is matched ignoring case and spaces; "WHEELUP" in any such form gives code 1,
    // and any other text, empty included, gives 2.
    const Case cases[] { { "Wheel Up", 1 }, { "wheel up", 1 },   { " W H E E L U P ", 1 },
                         { "WHEELUP", 1 },  { "Wheel Down", 2 }, { "", 2 } };
    // Control 140 encodes at position 39; its first byte 0x50 takes no slot nibble.
    chooseDaw (0, 4);
    auto button = control (140, 0);
    for (const auto& c : cases)
    {
        button.setProperty (DocIds::valueType, "mouse", nullptr);
        button.setProperty ("keyName", c.keyName, nullptr);
        encode (0);
        EXPECT_EQ (first6 (record (0, 39)), (Bytes { 0x50, 0, 0, c.code, 0, 0 })) << c.keyName;
    }
}

TEST_F (SlotEncoderTest, NullAndUnknownKinds)
{
    chooseDaw (2, Dc::cubaseDaw);
    auto button = control (101, 2);
    button.setProperty (DocIds::valueType, "null", nullptr);
    encode (2);
    // "null" writes zeros after the slot-marked first byte 0x20, replacing the factory record.
    EXPECT_EQ (first6 (record (2, 0)), (Bytes { 0x20, 0, 0, 0, 0, 0 }));

    // Kinds other than the known lowercase ones, "Func" included, leave the factory record, with
    // the slot nibble, in place.
    for (const char* kind : { "nil", "Func", "whatever", "" })
    {
        button.setProperty (DocIds::valueType, kind, nullptr);
        encode (2);
        EXPECT_EQ (record (2, 0), factoryRecord (Dc::cubaseDaw, 0, 2)) << kind;
    }
}

// A control with "lockBy" encodes the record and text of the control it names, at its own
// position.
TEST_F (SlotEncoderTest, LockedControlEncodesItsSourceIntoItsOwnPosition)
{
    chooseDaw (0, Dc::cubaseDaw);
    auto source = control (102, 0);
    source.setProperty (DocIds::valueType, "func", nullptr);
    source.setProperty (DocIds::value, 0x5B, nullptr);
    source.setProperty (DocIds::name, "Rewind", nullptr);
    control (150, 0).setProperty (DocIds::lockBy, 102, nullptr);

    encode (0);
    // Control 150 is position 49 and control 102 position 1, so both records must be the same
    // bytes.
    EXPECT_EQ (record (0, 49), record (0, 1));
    EXPECT_EQ (first6 (record (0, 49)), (Bytes { 0x09, 0x90, 0x5B, 0x7F, 0, 0 }));
    const auto& texts = ordel::slotImages().slots[0];
    // The device text comes from the source's display text, not from anything on control 150.
    EXPECT_EQ (texts.getText (49), Encoder::makeDeviceText (ordel::AssignmentTexts::getDisplayText (source)));
    EXPECT_EQ (texts.getText (49), texts.getText (1));

    // A lock to a control that does not exist reads an empty entry: the factory record stays.
    control (150, 0).setProperty (DocIds::lockBy, 999, nullptr);
    encode (0);
    // Id 999 has no record, so position 49 keeps its factory bytes.
    EXPECT_EQ (record (0, 49), factoryRecord (Dc::cubaseDaw, 49, 0));
}

// Knobs, faders and other controls with no device text still take the lock owner's record but must
// write no text.
TEST_F (SlotEncoderTest, LockOnAControlWithoutTextEncodesOnlyTheRecord)
{
    // Only function buttons carry "lockBy", but a file can put it on any control.
    chooseDaw (0, Dc::cubaseDaw);
    auto source = control (101, 0);
    source.setProperty (DocIds::valueType, "func", nullptr);
    source.setProperty (DocIds::value, 0x5E, nullptr);
    source.setProperty (DocIds::name, "Play", nullptr);
    // Ids 5, 70, 189 and 214 cover a knob, a fader, a link record control and a control at
    // position 125.
    for (int id : { 5, 70, 189, 214 })
        control (id, 0).setProperty (DocIds::lockBy, 101, nullptr);
    const auto textsBefore = ordel::slotImages().slots[0].texts;

    encode (0);

    for (int id : { 5, 70, 189, 214 })
        EXPECT_EQ (first6 (record (0, Encoder::getPosition (id))), (Bytes { 0x09, 0x90, 0x5E, 0x7F, 0, 0 })) << id;
    const auto& texts = ordel::slotImages().slots[0].texts;
    // Text 0 belongs to control 101, the lock owner; texts are indexed by button id minus 101.
    EXPECT_EQ (texts[0], Encoder::makeDeviceTextBytes (ordel::AssignmentTexts::getDisplayText (source)));
    // The other texts are those of their own buttons; none was written from a locked knob.
    for (size_t t = 1; t < texts.size(); ++t)
    {
        const auto own =
            Encoder::makeDeviceTextBytes (ordel::AssignmentTexts::getDisplayText (control ((int) t + 101, 0)));
        // A text either matches its own button or was left as it was before encoding; a text
        // written from a locked knob would match neither.
        EXPECT_TRUE (texts[t] == own || texts[t] == textsBefore[t]) << t;
    }
}

// Across three slots and four DAWs, each of the 32 spare positions must keep its factory record in
// both images.
TEST_F (SlotEncoderTest, SparePositionsKeepTheFactoryRecordsWithTheSlotNibble)
{
    for (int slot = 0; slot < 3; ++slot)
        for (int daw : { 1, 2, 3, 18 })
        {
            chooseDaw (slot, daw);
            encode (slot);
            std::vector<int> spare { 80, 81 };
            for (int p = 94; p <= 105; ++p)
                spare.push_back (p);
            for (int p = 144; p <= 161; ++p)
                spare.push_back (p);
            for (int p : spare)
            {
                const auto f = factoryRecord (daw, p, slot);
                EXPECT_EQ (record (slot, p), f) << slot << " " << daw << " " << p;
                // Builds the expected packed record from the working one by splitting its second
                // byte into high and low nibbles.
                EXPECT_EQ (packedRecord (slot, p),
                           (Bytes { f[0], f[1] >> 4, f[1] & 0x0F, f[2], f[3], f[4], f[5], f[6] }));
            }
        }
}

// Only first bytes with high nibble 0 to 3 are rewritten: 0x09 in slot 2 becomes 0x29 and 0x30 in
// slot 1 becomes 0x10. 0x2E in slot 2 already carries 2; 0x43, 0x50 and 0x6B are left alone.
TEST_F (SlotEncoderTest, SlotNibbleRule)
{
    struct Case
    {
        int before, slot, after;
    };
    const Case cases[] { { 0x09, 2, 0x29 }, { 0x1B, 0, 0x0B }, { 0x30, 1, 0x10 }, { 0x2E, 2, 0x2E },
                         { 0x43, 2, 0x43 }, { 0x50, 1, 0x50 }, { 0x6B, 1, 0x6B } };
    for (const auto& c : cases)
    {
        std::uint8_t r[7] { (std::uint8_t) c.before, 1, 2, 3, 4, 5, 6 };
        Encoder::applySlotNibble (r, c.slot);
        EXPECT_EQ (r[0], c.after) << std::hex << c.before;
    }
}

// Link flags are set on the document itself, not through an edit, and end up in the seventh byte
// of positions 88 to 93.
TEST_F (SlotEncoderTest, LinkFlagsGoIntoTheSixLinkRecords)
{
    chooseDaw (1, Dc::cubaseDaw);
    document.setLinkFlag (1, 0, true);
    document.setLinkFlag (1, 2, true);
    encode (1);
    // Each of the six link records gets the same seventh byte, 0x07, from the two flags set on
    // slot 1.
    for (int p = 88; p <= 93; ++p)
        EXPECT_EQ (record (1, p)[6], 0x07) << p;
}

TEST_F (SlotEncoderTest, DeviceTextLayout)
{
    struct Case
    {
        juce::String label;
        int layout;
    };
    const juce::String blank8 ("        ");
    // The expected layout byte is written as the sum of its bits 4, 2 and 1, each decided by the
    // label's two eight-character halves as the case comments show.
    const Case cases[] {
        { "Play" + blank8 + "    ", 3 }, // b2 0, b1 1 (4), b0 1 (empty last line)
        { "", 7 },
        { blank8 + blank8, 7 },
        { "  Save  " + blank8, 3 },
        { " Undo   " + blank8, 3 },
        { "  Redo " + blank8 + " ", 3 },
        { "   Up   " + blank8, 3 },
        { "Abcdefgh" + blank8, 2 }, // exactly 8 trimmed: b0 0
        { " Tempo   Track  ", 4 + 0 + 0 }, // 5 and 5: odd, odd
        { " Loop     Mark  ", 4 + 2 + 1 },
        { "  Mix   Window  ", 4 + 0 + 1 },
        { "Fader Group 1   ", 4 + 2 + 0 },
        { "Abc             ", 0 + 0 + 1 },
    };
    for (const auto& c : cases)
    {
        // A device text is always 17 characters: the layout byte, then the label padded with
        // spaces to 16.
        const auto text = Encoder::makeDeviceText (c.label);
        ASSERT_EQ (text.length(), 17) << c.label;
        EXPECT_EQ ((int) text[0], c.layout) << "'" << c.label << "'";
        EXPECT_EQ (text.substring (1), c.label.paddedRight (' ', 16)) << c.label;
    }
}

TEST_F (SlotEncoderTest, EncodeChangedSlotsTouchesOnlyFlaggedSlots)
{
    for (int s = 0; s < 3; ++s)
        chooseDaw (s, 2);
    // Only slot 1 is flagged, so only its packed image may leave the all-zero state the reset
    // gives.
    ordel::slotFlags().slotChanged = { false, true, false };
    Encoder::encodeChangedSlots (document);

    const auto& images = ordel::slotImages();
    EXPECT_TRUE (
        std::all_of (images.slots[0].packed.begin(), images.slots[0].packed.end(), [] (auto b) { return b == 0; }));
    EXPECT_FALSE (
        std::all_of (images.slots[1].packed.begin(), images.slots[1].packed.end(), [] (auto b) { return b == 0; }));
    EXPECT_TRUE (
        std::all_of (images.slots[2].packed.begin(), images.slots[2].packed.end(), [] (auto b) { return b == 0; }));
    // Encoding leaves the change flags as they were; clearing them is not part of
    // encodeChangedSlots.
    EXPECT_EQ (ordel::slotFlags().slotChanged, (std::array<bool, 3> { false, true, false }));
}

// Choosing DAW 0 after an encoding must not wipe the slot's image back to zeros.
TEST_F (SlotEncoderTest, SlotWithoutDawKeepsItsLastImage)
{
    chooseDaw (0, Dc::cubaseDaw);
    encode (0);
    const auto before = ordel::slotImages().slots[0].working;
    chooseDaw (0, 0);
    encode (0);
    // Still encoded from DAW 1's entry over the previous image.
    const auto& after = ordel::slotImages().slots[0].working;
    // Two spare positions, one more spare position and a button position are sampled byte by byte.
    for (int p : { 80, 81, 100, 150 })
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ (after[(size_t) (p * 7 + k)], before[(size_t) (p * 7 + k)]);
}

TEST_F (SlotEncoderTest, StartUpBuffersHaveTheirSizes)
{
    // 226 records of 7 bytes and of 8 bytes; a text is a layout byte and 16 characters.
    static_assert (sizeof (SlotImages::WorkingImage) == 1582);
    static_assert (sizeof (SlotImages::PackedImage) == 1808);
    static_assert (sizeof (SlotImages::DeviceText) == 17);
    const auto& slot = ordel::slotImages().slots[2];
    EXPECT_EQ (slot.texts.size(), 80u);
    // Before any encoding every text of every slot is layout 7 and 16 spaces, the same as an empty
    // label gives.
    EXPECT_EQ (slot.getText (0), juce::String::charToString (7) + juce::String::repeatedString (" ", 16));
}

//==========================================================================================
// Whatever a loaded file holds, the image must stay valid for the controller.

void expectDeviceSafe (int slot)
{
    const auto& images = ordel::slotImages().slots[(size_t) slot];
    for (size_t i = 0; i < images.packed.size(); ++i)
        ASSERT_LT (images.packed[i], 0x80) << "packed byte " << i;
    for (size_t t = 0; t < images.texts.size(); ++t)
    {
        const auto& text = images.texts[t];
        // The layout byte may only be 1 to 7.
        ASSERT_GE (text[0], 1) << t;
        ASSERT_LE (text[0], 7) << t;
        for (size_t k = 1; k < text.size(); ++k)
        {
            // Every label character must be printable ASCII, 32 to 126.
            ASSERT_GE (text[k], 32) << t;
            ASSERT_LE (text[k], 126) << t;
        }
    }
}

// Values of the wrong size, sign or type in any property must still encode into bytes the device
// check accepts.
TEST_F (SlotEncoderTest, OutOfRangeValuesStillGiveAValidImage)
{
    struct Case
    {
        const char* valueType;
        const char* property;
        juce::var value;
    };
    const Case cases[] {
        { "midi", "value", 300 },
        { "midi", "value", 200 },
        { "midi", "value", -1 },
        { "midi", "chan", 0 },
        { "midi", "chan", 99 },
        { "midi", "chan", -7 },
        { "midi", "value", "abc" },
        { "midi", "value", "99999999999999" },
        { "hotkey", "key", 255 },
        { "hotkey", "key2", 200 },
        { "hotkey", "ctrl", 5 },
        { "hotkey", "key3", -300 },
        { "func", "value", 255 },
        { "func", "value", 1000 },
        { "func", "value", -129 },
        { "hui", "value", 300 },
        { "mouse", "keyName", "\x01" },
        { "func", "value", 1.0e300 },
        { "func", "value", "-2147483648" },
        { "midi", "chan", "-2147483648" },
    };
    // Each case runs on a Mackie Control DAW and on the HUI DAW, since functions encode
    // differently on each.
    for (int daw : { Dc::cubaseDaw, Dc::huiDaw })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.valueType) + " " + c.property + " " + c.value.toString().toStdString()
                          + " daw " + std::to_string (daw));
            // Images are reset per case so a bad byte is traced to the case that wrote it.
            ordel::slotImages().reset();
            chooseDaw (1, daw);
            // Ids 1, 9, 20, 101, 150 and 189 cover a knob, the jog wheel, a fader, two buttons and
            // a link record control.
            for (int id : { 1, 9, 20, 101, 150, 189 })
            {
                auto entry = control (id, 1);
                entry.setProperty (DocIds::valueType, c.valueType, nullptr);
                entry.setProperty (c.property, c.value, nullptr);
            }
            encode (1);
            expectDeviceSafe (1);
        }
}

// An out-of-range channel wraps instead of spilling into the status nibble, so the status stays a
// note.
TEST_F (SlotEncoderTest, ChannelOutsideTheRangeKeepsTheMessageType)
{
    chooseDaw (0, Dc::cubaseDaw);
    auto button = control (101, 0);
    button.setProperty (DocIds::valueType, "midi", nullptr);
    button.setProperty (DocIds::type, "note", nullptr);
    // The channel minus one is taken modulo 16: 99 gives 98 mod 16 = 2, so 0x92; 0 gives -1, which
    // wraps to 15, so 0x9F; 17 gives 0x90.
    for (auto [chan, status] : { std::pair { 0, 0x9F },
                                 { 17, 0x90 },
                                 { 99, 0x92 },
                                 { 16, 0x9F },
                                 { -2147483647 - 1, 0x9F },
                                 { 2147483647, 0x9E } })
    {
        button.setProperty (DocIds::chan, chan, nullptr);
        encode (0);
        EXPECT_EQ (record (0, 0)[1], status) << chan;
    }
}

// Any name, whatever its characters or length, must give a 17-character printable text for each
// kind of assignment.
TEST_F (SlotEncoderTest, NamesOfAnyTextGiveSeventeenPrintableCharacters)
{
    const juce::String names[] {
        juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xe2\x99\xab"), // non-ASCII
        "Tab\there\r\n",
        "A name far longer than sixteen characters",
        juce::String::charToString (0x7F) + "del",
        "",
        juce::CharPointer_UTF8 ("\xf0\x9f\x8e\xb9\xf0\x9f\x8e\xb9\xf0\x9f\x8e\xb9\xf0\x9f\x8e\xb9\xf0\x9f\x8e\xb9\xf0"
                                "\x9f\x8e\xb9\xf0\x9f\x8e\xb9\xf0\x9f\x8e\xb9\xf0\x9f\x8e\xb9"),
    };
    chooseDaw (2, Dc::cubaseDaw);
    for (const auto& name : names)
    {
        SCOPED_TRACE (name);
        for (const char* kind : { "func", "midi", "hotkey", "null" })
        {
            auto entry = control (101, 2);
            entry.setProperty (DocIds::valueType, kind, nullptr);
            entry.setProperty (DocIds::name, name, nullptr);
            encode (2);
            expectDeviceSafe (2);
        }
        const auto text = Encoder::makeDeviceText (name);
        EXPECT_EQ (text.length(), 17);
        // 17 UTF-8 bytes for 17 characters means every character came out as plain ASCII.
        EXPECT_EQ (text.getNumBytesAsUTF8(), 17u);
    }
    // A character outside ASCII is written as "?", so "Café" shows as "Caf?".
    EXPECT_EQ (Encoder::makeDeviceText (juce::CharPointer_UTF8 ("Caf\xc3\xa9")).substring (1).trimEnd(), "Caf?");
}
} // namespace
