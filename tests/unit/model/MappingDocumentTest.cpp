/*
 * Unit tests for MappingDocument, a juce::ValueTree with three slots, each holding 18 DAW entries
 * of 226 controls. The tests check the default shape and factory assignments, the static helpers
 * that classify, clear, copy and swap control assignments, and the slot and DAW lookups that must
 * tolerate junk values read from a file. They also check the link flags that the document copies
 * into the process-wide slotFlags(). The tests reach nodes by child index, relying on slot s being
 * child s, DAW d being child d-1 and control c being child c-1.
 */
#include "model/MappingDocument.h"
#include "catalogue/DawCatalogue.h"
#include "catalogue/Shortcuts.h"
#include "model/DocumentIds.h"
#include "model/SlotEncoder.h"
#include "model/SlotFlags.h"

#include <gtest/gtest.h>

namespace
{
using ordel::MappingDocument;
namespace DocIds = ordel::DocIds;
namespace Dc = ordel::DawCatalogue;

// Fixture that gives each test a freshly built default document and a cleared copy of the shared
// slot flags.
class MappingDocumentTest : public ::testing::Test
{
protected:
    // slotFlags() is global, so the link flags and changed marks left by setLinkFlag,
    // loadLinkFlags or resetCurrentSlot in one test would otherwise carry into the next.
    void SetUp() override { ordel::slotFlags().reset(); }

    // Built by the default constructor, so every test starts from the factory tree checked in the
    // first test.
    MappingDocument document;
};

TEST_F (MappingDocumentTest, NewDocumentHasTheDefaultShape)
{
    const auto root = document.getTree();
    EXPECT_EQ (root.getType(), DocIds::slots);
    // A root current of 0 means slot 0 is being edited.
    EXPECT_EQ ((int) root[DocIds::current], 0);
    EXPECT_EQ (root[DocIds::ver].toString(), "1.32");
    // ASSERT rather than EXPECT, because the loop below indexes children 0 to 2 and must not run
    // on a tree of another size.
    ASSERT_EQ (root.getNumChildren(), 3);

    // An identity matrix: slot s is linked only through its own flag, so slot 0 has daw1=1, slot 1
    // has daw2=1 and slot 2 has daw3=1.
    const int expectedFlags[3][3] { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
    for (int s = 0; s < 3; ++s)
    {
        const auto slot = root.getChild (s);
        EXPECT_EQ (slot.getType(), DocIds::slot);
        // Slot ids start at 0 and equal the child index, while DAW and control ids start at 1.
        EXPECT_EQ ((int) slot[DocIds::id], s);
        EXPECT_EQ ((int) slot[DocIds::current], 0);
        EXPECT_EQ ((int) slot[DocIds::daw1], expectedFlags[s][0]);
        EXPECT_EQ ((int) slot[DocIds::daw2], expectedFlags[s][1]);
        EXPECT_EQ ((int) slot[DocIds::daw3], expectedFlags[s][2]);
        ASSERT_EQ (slot.getNumChildren(), 18);

        for (int d = 1; d <= 18; ++d)
        {
            const auto entry = slot.getChild (d - 1);
            EXPECT_EQ ((int) entry[DocIds::id], d);
            EXPECT_EQ (entry[DocIds::mode].toString(), Dc::getDawId (d));
            // In the default document, only DAW entry 3 has protocol 1.
            EXPECT_EQ ((int) entry[DocIds::protocol], d == 3 ? 1 : 0);
            // 226 controls per entry, so the loops below check 3 * 18 * 226 = 12,204 controls in
            // all.
            ASSERT_EQ (entry.getNumChildren(), 226);

            for (int c = 1; c <= 226; ++c)
            {
                const auto control = entry.getChild (c - 1);
                // With this many controls, the trace is the only way a failure can say which slot,
                // DAW and control it came from.
                SCOPED_TRACE ("slot " + std::to_string (s) + " daw " + std::to_string (d) + " control "
                              + std::to_string (c));
                EXPECT_EQ ((int) control[DocIds::id], c);
                EXPECT_EQ (control[DocIds::kind].toString(), MappingDocument::getControlType (c));
                // Only ids 101 to 180 carry a lockBy property, whatever their kind.
                EXPECT_EQ (control.hasProperty (DocIds::lockBy), c >= 101 && c <= 180);
                // Every control with a record has its factory assignment; the others are
                // cleared.
                if (ordel::SlotEncoder::getPosition (c) >= 0)
                    EXPECT_NE (control[DocIds::valueType].toString(), "nil");
                else
                    EXPECT_EQ (control[DocIds::valueType].toString(), "null");
            }
        }
    }
}

TEST_F (MappingDocumentTest, ControlEntriesStartWithTheirPropertiesInFileOrder)
{
    // Slot 0, DAW entry 1, child 100 (id 101), which is in the lockBy range, so all six properties
    // are present.
    const auto control = document.getTree().getChild (0).getChild (0).getChild (100); // id 101
    // GE because assignment properties may follow the six, but these six must come first and in
    // this order. Attributes are written in property order, which the mapping file test relies on
    // when it checks that a line starts with id, kind, valueType.
    ASSERT_GE (control.getNumProperties(), 6);
    const char* expected[] { "id", "kind", "valueType", "value", "name", "lockBy" };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (control.getPropertyName (i).toString(), expected[i]);
}

TEST_F (MappingDocumentTest, ControlTypesFollowFromTheId)
{
    struct Case
    {
        int id;
        const char* type;
    };
    // Pairs of ids probe both ends of runs: 1 and 8 are knobs, 9 to 18 buttons, 19 to 27 faders,
    // 28 to 36 buttons, and so on. Id 0, outside 1 to 226, still yields button.
    const Case cases[] { { 1, "knob" },    { 8, "knob" },     { 9, "button" },   { 18, "button" }, { 19, "fader" },
                         { 27, "fader" },  { 28, "button" },  { 36, "button" },  { 37, "knob" },   { 44, "knob" },
                         { 45, "button" }, { 52, "button" },  { 53, "knob" },    { 60, "knob" },   { 61, "button" },
                         { 69, "knob" },   { 76, "knob" },    { 84, "button" },  { 85, "knob" },   { 92, "knob" },
                         { 93, "button" }, { 150, "button" }, { 226, "button" }, { 0, "button" } };
    for (const auto& c : cases)
        EXPECT_EQ (MappingDocument::getControlType (c.id), c.type) << c.id;
}

TEST_F (MappingDocumentTest, MackieDefaultsFollowTheFactoryImage)
{
    // Cubase: knobs are relative controllers 0x10.., control 9 the jog wheel controller,
    // faders pitch bends on channels 1-9, the fader companions Touch notes, and the first
    // shortcut keys Ctrl+O ("Open") and Ctrl+Shift+S ("Save As").
    const int daw = Dc::cubaseDaw;
    // Rebuilds the path on each call: slot 0, child daw-1, then child id-1.
    auto control = [&] (int id) { return document.getTree().getChild (0).getChild (daw - 1).getChild (id - 1); };

    for (int id = 1; id <= 8; ++id)
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (control (id)[DocIds::valueType].toString(), "midi");
        EXPECT_EQ (control (id)[DocIds::type].toString(), "cc");
        // Knob n maps to controller 0x10 + n - 1, so id 1 gives 0x10 and id 8 gives 0x17.
        EXPECT_EQ ((int) control (id)[DocIds::value], 0x10 + id - 1);
        EXPECT_EQ ((int) control (id)[DocIds::chan], 1);
        EXPECT_EQ ((int) control (id)[DocIds::rotate], 1);
    }
    EXPECT_EQ (control (9)[DocIds::valueType].toString(), "midi");
    EXPECT_EQ ((int) control (9)[DocIds::value], 0x3C);
    // Passes when rotate is either absent or 0; only a nonzero rotate fails.
    EXPECT_FALSE (control (9).hasProperty (DocIds::rotate) && (int) control (9)[DocIds::rotate] != 0);

    for (int id = 19; id <= 27; ++id)
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (control (id)[DocIds::valueType].toString(), "midi");
        EXPECT_EQ (control (id)[DocIds::type].toString(), "pitch");
        // Fader channels follow the id: id 19 is channel 1 and id 27 is channel 9.
        EXPECT_EQ ((int) control (id)[DocIds::chan], id - 18);
    }

    EXPECT_EQ (control (28)[DocIds::valueType].toString(), "func");
    EXPECT_EQ ((int) control (28)[DocIds::value], 0x68);
    EXPECT_EQ (control (28)[DocIds::name].toString(), "Touch 1");
    EXPECT_EQ (control (36)[DocIds::name].toString(), "TouchM");
    EXPECT_EQ (control (18)[DocIds::name].toString(), "Scrub");

    const auto open = control (149);
    EXPECT_EQ (open[DocIds::valueType].toString(), "hotkey");
    EXPECT_EQ (open[DocIds::name].toString(), "Open");
    EXPECT_EQ ((int) open[DocIds::ctrl], 1);
    EXPECT_EQ ((int) open[DocIds::shift], 0);
    EXPECT_EQ ((int) open[DocIds::key], 0x12);
    EXPECT_EQ (open["keyName"].toString(), "O");
    // Id 149 lies in the 101 to 180 range, so lockBy is present and starts unlocked at 0.
    EXPECT_EQ ((int) open[DocIds::lockBy], 0);

    const auto saveAs = control (154);
    EXPECT_EQ (saveAs[DocIds::name].toString(), "Save As");
    EXPECT_EQ ((int) saveAs[DocIds::ctrl], 1);
    EXPECT_EQ ((int) saveAs[DocIds::shift], 1);
    EXPECT_EQ ((int) saveAs[DocIds::key], 0x16);
    // The second key combination is empty, yet the third combination's name property still exists,
    // so unused combinations are stored rather than omitted.
    EXPECT_EQ ((int) saveAs["key2"], 0);
    EXPECT_TRUE (saveAs.hasProperty ("keyName3"));

    // The first function button is Cubase's note 42 (0x2A) with its label.
    EXPECT_EQ (control (101)[DocIds::valueType].toString(), "func");
    EXPECT_EQ ((int) control (101)[DocIds::value], 42);
    EXPECT_EQ (control (101)[DocIds::name].toString(), "Pan");
}

TEST_F (MappingDocumentTest, HuiDefaultsCarryAddressesAndFunctionNumbers)
{
    // Slot 0's entry for the huiDaw DAW, found by child index huiDaw - 1.
    const auto entry = document.getTree().getChild (0).getChild (Dc::huiDaw - 1);

    // A few controls of each kind, as the factory mapping of the HUI DAW gives them: a knob's
    // function is its V-pot (val1 0x40, val2 the pot), a fader's its channel (val1 0x20), a
    // switch's its number in the HUI function list with its zone and port (val1, val2; "Mixer"
    // is 09 40 in that list, "Send A" 0B 47, "Rewind" 0E 41). The three keys HUI fixes have
    // addresses outside the list: function -1, and only the insert key has a name. The
    // pedals keep their MIDI notes 0x66 and 0x67 on channel 1.
    const struct
    {
        int id;
        const char* valueType;
        // For a fixed key, value is -1. For the two pedals, val1 and val2 are -1, the same value
        // clearAssignment writes.
        int value, val1, val2;
        const char* name;
    } cases[] = {
        { 1, "func", 0, 0x40, 0, "Pan 1" },        { 8, "func", 7, 0x40, 7, "Pan 8" },
        { 37, "func", 0, 0x40, 0, "Pan 1" },       { 19, "func", 0, 0x20, 0, "Volume 1" },
        { 27, "func", 8, 0x20, 8, "VolumeM" },     { 10, "func", 112, 0x00, 0x44, "MON 1" },
        { 18, "func", 41, 0x0D, 0x45, "Scrub" },   { 101, "func", 14, 0x09, 0x40, "Mixer" },
        { 117, "func", 23, 0x0B, 0x47, "Send A" }, { 207, "func", 3, 0x0E, 0x41, "Rewind" },
        { 102, "func", -1, 0x10, 0x40, "" },       { 111, "func", -1, 0x1C, 0x40, "Insert*" },
        { 112, "func", -1, 0x1C, 0x42, "" },       { 213, "midi", 0x66, -1, -1, "" },
        { 214, "midi", 0x67, -1, -1, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto control = entry.getChild (c.id - 1);
        EXPECT_EQ (control[DocIds::valueType].toString(), c.valueType);
        EXPECT_EQ ((int) control[DocIds::value], c.value);
        EXPECT_EQ ((int) control[DocIds::val1], c.val1);
        EXPECT_EQ ((int) control[DocIds::val2], c.val2);
        EXPECT_EQ (control[DocIds::name].toString(), c.name);
        // A diyNameQ of 0 marks the name as a factory name rather than one the user typed.
        EXPECT_EQ ((int) control[DocIds::diyNameQ], 0);
    }
    EXPECT_EQ ((int) entry.getChild (213 - 1)[DocIds::chan], 1);
    EXPECT_EQ ((int) entry.getChild (214 - 1)[DocIds::chan], 1);

    // No factory name counts as the user's own.
    for (int id = 1; id <= 214; ++id)
    {
        // Covers ids 1 to 214; only controls whose kind is func or hui are checked.
        const auto control = entry.getChild (id - 1);
        const auto kind = control[DocIds::valueType].toString();
        if (kind == "func" || kind == "hui")
        {
            EXPECT_EQ ((int) control[DocIds::diyNameQ], 0) << id;
        }
    }
}

TEST_F (MappingDocumentTest, HuiShortcutKeysAlwaysTakeTheDefaultName)
{
    const auto entry = document.getTree().getChild (0).getChild (Dc::huiDaw - 1);
    int shortcuts = 0;
    // Only ids 117 to 180 are scanned, and among them only hotkey controls are compared.
    for (int id = 117; id <= 180; ++id)
    {
        const auto control = entry.getChild (id - 1);
        if (control[DocIds::valueType].toString() != "hotkey")
            continue;
        ++shortcuts;
        EXPECT_EQ (control[DocIds::name].toString(), ordel::Shortcuts::getDefaultShortcutName (Dc::huiDaw, id)) << id;
    }
    // Without this check, an entry with no hotkeys would pass the loop without testing anything.
    EXPECT_GT (shortcuts, 0);
}

TEST_F (MappingDocumentTest, ClearingKeepsTheNameOnlyOfMidiAndNull)
{
    struct Case
    {
        const char* kind;
        bool keepsName;
    };
    // The four assignment kinds lose their name when cleared. midi, null and any other string,
    // including unknown ones, keep it.
    const Case cases[] { { "func", false }, { "hotkey", false }, { "mouse", false }, { "hui", false },
                         { "midi", true },  { "null", true },    { "nil", true },    { "garbage", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        juce::ValueTree control (DocIds::ctl);
        // Id 150 is in the lockBy range, so the lock has meaning here.
        control.setProperty (DocIds::id, 150, nullptr);
        control.setProperty (DocIds::valueType, c.kind, nullptr);
        control.setProperty (DocIds::value, 42, nullptr);
        control.setProperty (DocIds::name, "Label", nullptr);
        control.setProperty (DocIds::lockBy, 7, nullptr);
        control.setProperty (DocIds::diyNameQ, 1, nullptr);
        // Second-combination keys are set so the test can show that only the first combination is
        // cleared.
        control.setProperty ("key2", 9, nullptr);
        control.setProperty ("keyName2", "F", nullptr);
        control.setProperty (DocIds::type, "cc", nullptr);
        control.setProperty (DocIds::val1, 3, nullptr);

        MappingDocument::clearAssignment (control);

        EXPECT_EQ (control[DocIds::name].toString(), c.keepsName ? "Label" : "");
        EXPECT_EQ (control[DocIds::valueType].toString(), "null");
        EXPECT_EQ ((int) control[DocIds::value], 0);
        EXPECT_EQ (control[DocIds::type].toString(), "nil");
        EXPECT_EQ ((int) control[DocIds::chan], 0);
        EXPECT_EQ ((int) control[DocIds::rotate], 0);
        // Cleared values differ by property: val1 and val2 become -1, while value, chan, rotate
        // and key become 0.
        EXPECT_EQ ((int) control[DocIds::val1], -1);
        EXPECT_EQ ((int) control[DocIds::val2], -1);
        EXPECT_EQ ((int) control[DocIds::key], 0);
        EXPECT_EQ (control["keyName"].toString(), "");
        // Untouched: combinations 2 and 3, the lock and the name origin.
        EXPECT_EQ ((int) control["key2"], 9);
        EXPECT_EQ (control["keyName2"].toString(), "F");
        EXPECT_EQ ((int) control[DocIds::lockBy], 7);
        EXPECT_EQ ((int) control[DocIds::diyNameQ], 1);
    }
}

TEST_F (MappingDocumentTest, SwapExchangesEverythingButIdAndLock)
{
    auto a = document.getControl (120);
    auto b = document.getControl (130);
    a.setProperty (DocIds::name, "First", nullptr);
    a.setProperty (DocIds::diyNameQ, 1, nullptr);
    a.setProperty (DocIds::lockBy, 5, nullptr);
    // An arbitrary property, to show that the swap moves the whole property set rather than a
    // fixed list.
    a.setProperty ("custom", "kept with the assignment", nullptr);
    b.setProperty (DocIds::name, "Second", nullptr);
    b.setProperty (DocIds::diyNameQ, 0, nullptr);
    b.setProperty (DocIds::valueType, "midi", nullptr);
    // b has no lockBy, so the test can show what a missing lock turns into.
    b.removeProperty (DocIds::lockBy, nullptr);

    // Swaps by id in the current slot and its current DAW entry; the controls are fetched again
    // below instead of reusing a and b.
    document.swapAssignments (120, 130);

    a = document.getControl (120);
    b = document.getControl (130);
    EXPECT_EQ ((int) a[DocIds::id], 120);
    EXPECT_EQ ((int) b[DocIds::id], 130);
    EXPECT_EQ (a[DocIds::name].toString(), "Second");
    EXPECT_EQ (b[DocIds::name].toString(), "First");
    EXPECT_EQ ((int) a[DocIds::diyNameQ], 0);
    EXPECT_EQ ((int) b[DocIds::diyNameQ], 1);
    EXPECT_EQ (a[DocIds::valueType].toString(), "midi");
    EXPECT_EQ (b["custom"].toString(), "kept with the assignment");
    EXPECT_FALSE (a.hasProperty ("custom"));
    EXPECT_EQ ((int) a[DocIds::lockBy], 5);
    ASSERT_TRUE (b.hasProperty (DocIds::lockBy));
    // The lock stays with the id: a keeps 5, and b, which had none, ends with an explicit 0.
    EXPECT_EQ ((int) b[DocIds::lockBy], 0);
}

TEST_F (MappingDocumentTest, CopyKeepsTheTargetId)
{
    auto source = document.getControl (101);
    auto target = document.getControl (102);
    source.setProperty ("extra", 1, nullptr);
    target.setProperty ("onlyOnTarget", 1, nullptr);

    // Static, and acts on the two trees passed in.
    MappingDocument::copyAssignment (source, target);

    EXPECT_EQ ((int) target[DocIds::id], 102);
    EXPECT_EQ ((int) target["extra"], 1);
    // A property only the target had is dropped, so the copy replaces the target's set and
    // restores only its id.
    EXPECT_FALSE (target.hasProperty ("onlyOnTarget"));
    EXPECT_EQ (target[DocIds::name], source[DocIds::name]);
}

TEST_F (MappingDocumentTest, SlotAndDawLookups)
{
    auto root = document.getTree();
    // Slot 0's current of 0 is no DAW, so both lookups give an empty optional.
    EXPECT_FALSE (document.getSlotDaw (0).has_value());
    EXPECT_FALSE (document.getCurrentDaw().has_value());
    // A slot without a DAW reads DAW 1's entry.
    EXPECT_EQ (document.getControl (5, 0), root.getChild (0).getChild (0).getChild (4));

    // Slot 1's current of 7 selects DAW child 6.
    root.getChild (1).setProperty (DocIds::current, 7, nullptr);
    EXPECT_EQ (document.getSlotDaw (1), 7);
    EXPECT_EQ (document.getControl (5, 1), root.getChild (1).getChild (6).getChild (4));
    // Still empty, because the slot being edited is slot 0, not slot 1.
    EXPECT_FALSE (document.getCurrentDaw().has_value());

    document.setCurrentSlotIndex (1);
    EXPECT_EQ (document.getCurrentSlotIndex(), 1);
    EXPECT_EQ (document.getCurrentDaw(), 7);
    // -1 stands for the slot being edited.
    EXPECT_EQ (document.getSlot (-1), root.getChild (1));
    EXPECT_EQ (document.getControl (5), root.getChild (1).getChild (6).getChild (4));

    // Values a file may hold that are no slot or DAW.
    struct Case
    {
        juce::var current;
        int expectedSlot;
    };
    // Only 2 and the string "2" name a valid slot. 3 is out of range, and -1, non-numeric text and
    // an overflowing number all read as slot 0.
    const Case slotCases[] { { 2, 2 }, { 3, 0 }, { -1, 0 }, { "abc", 0 }, { "2", 2 }, { "99999999999", 0 } };
    for (const auto& c : slotCases)
    {
        root.setProperty (DocIds::current, c.current, nullptr);
        EXPECT_EQ (document.getCurrentSlotIndex(), c.expectedSlot) << c.current.toString();
    }
    // With no current property at all, the result is also 0.
    root.removeProperty (DocIds::current, nullptr);
    EXPECT_EQ (document.getCurrentSlotIndex(), 0);

    // 19 is above the 18 DAWs, and -3, "x" and 0 are not DAWs. Each gives no DAW and falls back to
    // the first entry, as the default does.
    for (const auto& daw : { juce::var (19), juce::var (-3), juce::var ("x"), juce::var (0) })
    {
        root.getChild (1).setProperty (DocIds::current, daw, nullptr);
        EXPECT_FALSE (document.getSlotDaw (1).has_value()) << daw.toString();
        EXPECT_EQ (document.getControl (5, 1), root.getChild (1).getChild (0).getChild (4));
    }

    EXPECT_FALSE (document.getSlot (3).isValid());
    // Ids 0 and 227 lie outside 1 to 226, so there is no control and an invalid tree comes back.
    EXPECT_FALSE (document.getControl (0).isValid());
    EXPECT_FALSE (document.getControl (227).isValid());
}

TEST_F (MappingDocumentTest, FixedControlsOnlyOnTheHuiDaw)
{
    auto slot = document.getSlot (-1);
    // Sets the DAW of the slot being edited to none, 2 and 3 in turn.
    for (int daw : { 0, 2, 3 })
    {
        slot.setProperty (DocIds::current, daw, nullptr);
        for (int id : { 101, 102, 110, 111, 112, 113 })
            EXPECT_EQ (document.isFixedControl (id), daw == 3 && (id == 102 || id == 111 || id == 112))
                << daw << " " << id;
    }
}

TEST_F (MappingDocumentTest, ResetCurrentSlotRestoresLinkFlagsAndFactoryAssignments)
{
    // A deep copy of slot 1's DAW 2 entry (child 1), taken before any edit.
    const auto pristine = document.getTree().getChild (1).getChild (1).createCopy();
    document.setCurrentSlotIndex (1);
    auto slot = document.getSlot (1);
    // DAW 2 is chosen so that the control edited below lies in the entry the reset must restore.
    slot.setProperty (DocIds::current, 2, nullptr);
    document.setLinkFlag (1, 0, true);
    // Inverts slot 1's factory flags 0,1,0 into 1,0,0, so the reset has something to undo.
    document.setLinkFlag (1, 1, false);
    auto control = document.getControl (150);
    control.setProperty (DocIds::valueType, "midi", nullptr);
    control.setProperty (DocIds::name, "Mine", nullptr);
    // Sets an unusual lock too, which the reset must also undo.
    control.setProperty (DocIds::lockBy, 101, nullptr);

    document.resetCurrentSlot();

    EXPECT_EQ ((int) slot[DocIds::daw1], 0);
    EXPECT_EQ ((int) slot[DocIds::daw2], 1);
    EXPECT_EQ ((int) slot[DocIds::daw3], 0);
    const std::array<int, 3> expectedFlags { 0, 1, 0 };
    // The reset restores the shared slotFlags() as well as the tree properties.
    EXPECT_EQ (ordel::slotFlags().slotLinkFlags[1], expectedFlags);
    EXPECT_TRUE (document.getSlot (1).getChild (1).isEquivalentTo (pristine));
}

TEST_F (MappingDocumentTest, OutOfRangeDefaultsChangeNothing)
{
    const auto before = document.getTree().createCopy();
    // Slots -1 and 3 and DAWs 0 and 19 are out of range; each call must return without touching
    // the tree.
    for (auto [slot, daw] : { std::pair { -1, 2 }, { 3, 2 }, { 0, 0 }, { 0, 19 } })
        document.applyDawDefaults (slot, daw);
    EXPECT_TRUE (document.getTree().isEquivalentTo (before));
}

TEST_F (MappingDocumentTest, CopiesShareTheLiveTreeAcrossReplacement)
{
    // The copy shares the live tree, so an edit through the copy shows in the original.
    MappingDocument view = document;
    view.getControl (101).setProperty (DocIds::name, "Shared", nullptr);
    EXPECT_EQ (document.getControl (101)[DocIds::name].toString(), "Shared");

    juce::ValueTree replacement ("other");
    // Replacing the tree in one document is seen by its copies too, so they share a handle rather
    // than each holding a tree.
    document.setTree (replacement);
    EXPECT_EQ (view.getTree(), replacement);
}

TEST_F (MappingDocumentTest, LinkFlagsAreCopiedAsZeroOrOne)
{
    auto root = document.getTree();
    root.getChild (0).setProperty (DocIds::daw2, 1, nullptr);
    root.getChild (2).setProperty (DocIds::daw3, 0, nullptr);
    // A non-numeric-looking "7" still reads as linked, and is stored in slotFlags() as 1.
    root.getChild (2).setProperty (DocIds::daw1, "7", nullptr);
    document.loadLinkFlags();
    const auto& flags = ordel::slotFlags().slotLinkFlags;
    // Slot 0 keeps daw1=1 and gains daw2=1. Slot 2 loses daw3 and gains daw1 from "7", giving
    // 1,0,0.
    EXPECT_EQ (flags[0], (std::array<int, 3> { 1, 1, 0 }));
    EXPECT_EQ (flags[1], (std::array<int, 3> { 0, 1, 0 }));
    EXPECT_EQ (flags[2], (std::array<int, 3> { 1, 0, 0 }));
}
} // namespace

// The default document is built once per slot's worth of DAW entries and copied: every
// slot must still hold exactly what applying each DAW's defaults to it gives.
TEST (MappingDocumentDefaults, EverySlotHoldsEachDawsDefaultsExactly)
{
    // Compares the binary stream byte for byte, so any change to the values or their order between
    // the two trees shows up.
    const auto exactForm = [] (const juce::ValueTree& tree)
    {
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        return out.getMemoryBlock();
    };

    ordel::MappingDocument built;
    const auto asBuilt = exactForm (built.getTree());
    // Applies all 3 * 18 = 54 slot and DAW defaults over the freshly built tree; the result must
    // be identical to it.
    for (int s = 0; s < ordel::MappingDocument::numSlots; ++s)
        for (int d = 1; d <= ordel::MappingDocument::numDaws; ++d)
            built.applyDawDefaults (s, d);
    EXPECT_TRUE (exactForm (built.getTree()) == asBuilt);

    // And the slots are trees of their own, not shared.
    ordel::MappingDocument document;
    // An edit to slot 0 must not appear in slots 1 or 2, which it would if the slots shared one
    // subtree.
    document.getControl (101, 0).setProperty (ordel::DocIds::name, "Only slot 0", nullptr);
    EXPECT_NE (document.getControl (101, 1)[ordel::DocIds::name].toString(), "Only slot 0");
    EXPECT_NE (document.getControl (101, 2)[ordel::DocIds::name].toString(), "Only slot 0");
}
