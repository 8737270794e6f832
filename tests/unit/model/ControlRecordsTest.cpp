/*
 * Tests the ControlRecords queries on a MappingDocument. They cover which record a locked control
 * shows, captions per slot, when a DAW and control pair uses MIDI lists, and which function names
 * are in use. A separate test checks the Device key-grid constants. Before each test the fixture
 * resets the shared slotFlags and sets DAW index 2 in every slot. write replaces a control's whole
 * record, so each test states every property it relies on. One test compares the record that
 * ControlRecords shows with the bytes SlotEncoder::encodeSlot put in slot 0's working image, tying
 * what the editor shows to what is sent.
 */
#include "model/ControlRecords.h"
#include "catalogue/DeviceConstants.h"
#include "model/DocumentIds.h"
#include "model/SlotEncoder.h"
#include "model/SlotFlags.h"

#include <gtest/gtest.h>

namespace
{
using ordel::MappingDocument;
namespace Records = ordel::ControlRecords;
namespace Device = ordel::Device;
namespace DocIds = ordel::DocIds;

// DAW indices as stored in a slot's `current` property. Index 0 means no DAW, as the captions test
// shows.
constexpr int cubase = 2;
constexpr int proTools = 3;

using Properties = std::vector<std::pair<const juce::Identifier*, juce::var>>;

class ControlRecordsTest : public ::testing::Test
{
protected:
    // slotFlags() is shared state. Resetting it here keeps flags left by an earlier test from
    // changing this test's results.
    ControlRecordsTest()
    {
        ordel::slotFlags().reset();
        // Every slot gets a DAW, so captionOf without a slot argument, which reads the current
        // slot (slot 0), has a DAW to show.
        for (int slot = 0; slot < Device::numSlots; ++slot)
            document.getSlot (slot).setProperty (DocIds::current, cubase, nullptr);
    }

    /** Replaces control `id`'s record of slot `slot` by `properties` (a file may hold anything). */
    void write (int id, const Properties& properties, int slot = 0)
    {
        // Clearing every property first and then restoring id leaves only id plus the given
        // properties, so no earlier value survives.
        auto control = document.getControl (id, slot);
        control.removeAllProperties (nullptr);
        control.setProperty (DocIds::id, id, nullptr);
        for (const auto& [name, value] : properties)
            control.setProperty (*name, value, nullptr);
    }

    MappingDocument document;
};

// Keys 101..180 form 5 rows of 16. For example, 133 − 101 = 32 gives row 2, column 0.
// keyColumnOf(133) lists column 0 across the five rows: 101, 117, 133, 149, 165. Ids outside the
// grid give column −1 and an all-zero array. A row or column one past the grid gives keyAt 0.
// Pedals are 213 and 214, and controls run from 1 to 214.
TEST (DeviceConstantsTest, KeyGridPlacesEveryKeyOnce)
{
    struct Case
    {
        int id, row, column;
    };
    for (const auto& c : { Case { 101, 0, 0 }, Case { 116, 0, 15 }, Case { 117, 1, 0 }, Case { 133, 2, 0 },
                           Case { 165, 4, 0 }, Case { 180, 4, 15 } })
    {
        EXPECT_TRUE (Device::isKey (c.id)) << c.id;
        EXPECT_EQ (Device::keyRow (c.id), c.row) << c.id;
        EXPECT_EQ (Device::keyColumn (c.id), c.column) << c.id;
        EXPECT_EQ (Device::keyAt (c.row, c.column), c.id) << c.id;
    }
    // These ids lie just below, just above and well outside the key range, including a pedal and a
    // negative id.
    for (const int notAKey : { 0, 100, 181, 213, -101 })
    {
        EXPECT_FALSE (Device::isKey (notAKey)) << notAKey;
        EXPECT_EQ (Device::keyColumn (notAKey), -1) << notAKey;
        EXPECT_EQ (Device::keyColumnOf (notAKey), (std::array<int, 5> {})) << notAKey;
    }
    EXPECT_EQ (Device::keyColumnOf (133), (std::array<int, 5> { 101, 117, 133, 149, 165 }));
    EXPECT_EQ (Device::keyAt (5, 0), 0);
    EXPECT_EQ (Device::keyAt (0, 16), 0);
    EXPECT_EQ (Device::lastKey, 180);
    EXPECT_EQ (Device::numKeys, 80);

    for (const int id : { 213, 214 })
        EXPECT_TRUE (Device::isPedal (id)) << id;
    for (const int id : { 212, 215, 0 })
        EXPECT_FALSE (Device::isPedal (id)) << id;
    EXPECT_TRUE (Device::isControl (1));
    EXPECT_TRUE (Device::isControl (214));
    EXPECT_FALSE (Device::isControl (215));
    EXPECT_FALSE (Device::isControl (0));
}

TEST_F (ControlRecordsTest, ALockedControlShowsAndSendsItsLockOwnersRecord)
{
    // 117 owns the shared record. 133 is locked to it, so it shows 117's record and caption
    // instead of its own "Own".
    write (117, { { &DocIds::valueType, "func" }, { &DocIds::name, "Shared" }, { &DocIds::value, 5 } });
    write (133, { { &DocIds::valueType, "func" }, { &DocIds::name, "Own" }, { &DocIds::lockBy, 117 } });
    EXPECT_EQ (Records::lockOwnerOf (document, 133), 117);
    EXPECT_EQ (Records::recordShownFor (document, 133), document.getControl (117));
    EXPECT_EQ (Records::captionOf (document, 133), "Shared");

    // What a file may hold instead: only a positive lock is followed, as the encoder follows
    // it; a lock to nowhere shows nothing.
    struct Case
    {
        juce::var lockBy;
        int owner;
        const char* caption;
    };
    // A lock of 0, a negative lock and the text "x1" are not followed, so 133 keeps its own
    // caption. 999 is followed even though no such control exists, which gives owner 999 and an
    // empty caption.
    for (const auto& c : { Case { 0, 0, "Own" }, Case { -4, 0, "Own" }, Case { "x1", 0, "Own" }, Case { 999, 999, "" },
                           Case { 117, 117, "Shared" } })
    {
        write (133, { { &DocIds::valueType, "func" }, { &DocIds::name, "Own" }, { &DocIds::lockBy, c.lockBy } });
        EXPECT_EQ (Records::lockOwnerOf (document, 133), c.owner) << c.lockBy.toString();
        EXPECT_EQ (Records::captionOf (document, 133), c.caption) << c.lockBy.toString();
    }
}

TEST_F (ControlRecordsTest, TheShownRecordIsTheOneTheEncoderSends)
{
    // Key 133 is locked to 117, which has note 5; key 134 carries a negative lock, which
    // the device ignores, and keeps its own note 9.
    write (117, { { &DocIds::valueType, "func" }, { &DocIds::type, "note" }, { &DocIds::value, 5 } });
    // 133's own value 7 is overridden by 117's value 5. 134's lock of −1 is ignored, so it keeps
    // its own value 9.
    write (133, { { &DocIds::valueType, "func" }, { &DocIds::value, 7 }, { &DocIds::lockBy, 117 } });
    write (134, { { &DocIds::valueType, "func" }, { &DocIds::value, 9 }, { &DocIds::lockBy, -1 } });
    ordel::SlotEncoder::encodeSlot (document, 0);

    // Reads the first four of the seven bytes that hold the control's record in slot 0's working
    // image, starting at getPosition(id) * 7.
    const auto sentRecord = [] (int id)
    {
        const auto& image = ordel::slotImages().slots[0].working;
        const auto* record = image.data() + ordel::SlotEncoder::getPosition (id) * 7;
        return std::vector<int> (record, record + 4);
    };
    // The two records differ only in the third byte, 5 versus 9. That byte matches the value
    // recordShownFor reports below.
    EXPECT_EQ (sentRecord (133), (std::vector<int> { 0x09, 0x90, 5, 0x7F }));
    EXPECT_EQ (sentRecord (134), (std::vector<int> { 0x09, 0x90, 9, 0x7F }));
    EXPECT_EQ ((int) Records::recordShownFor (document, 133)[DocIds::value], 5);
    EXPECT_EQ ((int) Records::recordShownFor (document, 134)[DocIds::value], 9);
}

TEST_F (ControlRecordsTest, CaptionsFollowTheSlotAskedFor)
{
    // Control 10 gets a function in slot 0 and a CC message on channel 2 with value 7 in slot 2.
    // The slot 2 caption "CC7" leaves out the channel.
    write (10, { { &DocIds::valueType, "func" }, { &DocIds::name, "Play" } }, 0);
    write (10, { { &DocIds::valueType, "midi" }, { &DocIds::type, "cc" }, { &DocIds::chan, 2 }, { &DocIds::value, 7 } },
           2);
    EXPECT_EQ (Records::captionOf (document, 10, 0), "Play");
    EXPECT_EQ (Records::captionOf (document, 10, 2), "CC7");
    EXPECT_EQ (Records::captionOf (document, 10), "Play") << "the current slot is slot 0";

    // Setting slot 2's DAW index to 0 empties its caption even though the record is still there.
    document.getSlot (2).setProperty (DocIds::current, 0, nullptr);
    EXPECT_EQ (Records::captionOf (document, 10, 2), "") << "a slot without a DAW shows nothing";
    // Ids 0 and 227 are outside the control range, and an empty record has no caption.
    EXPECT_EQ (Records::captionOf (document, 0), "");
    EXPECT_EQ (Records::captionOf (document, 227), "");
    EXPECT_EQ (Records::captionOfRecord ({}), "");
}

TEST (UsesMidiListsTest, MackieDawsAndPedalsChooseMidiMessages)
{
    struct Case
    {
        int daw, id;
        bool midiLists;
    };
    // DAW indices 2 and 0 use MIDI lists for every control tested. Index 3 uses them only for
    // pedals 213 and 214; key 101, control 10, fader 19 and control 212 do not.
    for (const auto& c : { Case { cubase, 10, true }, Case { cubase, 213, true }, Case { 0, 10, true },
                           Case { proTools, 10, false }, Case { proTools, 101, false }, Case { proTools, 19, false },
                           Case { proTools, 213, true }, Case { proTools, 214, true }, Case { proTools, 212, false } })
        EXPECT_EQ (Records::usesMidiLists (c.daw, c.id), c.midiLists) << c.daw << "/" << c.id;
}

TEST_F (ControlRecordsTest, FunctionsInUseAreNamedByTheirRecords)
{
    // Marking every record "null" first means only the records written below can count as
    // functions in use.
    for (int id = 1; id <= MappingDocument::numControls; ++id)
        write (id, { { &DocIds::valueType, "null" } });
    // " Pan " is listed trimmed, and a blank name is skipped. The "hui" and "midi" records are not
    // functions, so their names are left out. The list follows control order.
    write (3, { { &DocIds::valueType, "func" }, { &DocIds::name, " Pan " } });
    write (117, { { &DocIds::valueType, "func" }, { &DocIds::name, "Marker3" } });
    write (118, { { &DocIds::valueType, "hui" }, { &DocIds::name, "Stop" } });
    write (119, { { &DocIds::valueType, "func" }, { &DocIds::name, "  " } });
    write (120, { { &DocIds::valueType, "midi" }, { &DocIds::name, "Volume" } });

    EXPECT_EQ (Records::functionNamesInUse (document), (juce::StringArray { "Pan", "Marker3" }));
    // write defaults to slot 0, so slot 1 does not hold these records.
    EXPECT_FALSE (Records::functionNamesInUse (document, 1).contains ("Marker3")) << "slot 1 keeps its factory mapping";

    // The name match ignores case and returns the control id, or 0 if none. The third argument
    // excludes one control, and the fourth chooses the slot.
    EXPECT_EQ (Records::controlUsingFunction (document, "marker3"), 117);
    EXPECT_EQ (Records::controlUsingFunction (document, "Marker3", 117), 0) << "the control itself does not count";
    EXPECT_EQ (Records::controlUsingFunction (document, "pan"), 3);
    EXPECT_EQ (Records::controlUsingFunction (document, "Stop"), 0) << "a HUI switch is no DAW function";
    EXPECT_EQ (Records::controlUsingFunction (document, ""), 0);
    EXPECT_EQ (Records::controlUsingFunction (document, "Marker3", 0, 1), 0) << "another slot";
}

} // namespace
