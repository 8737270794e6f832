// Copy and paste without a window: what each kind of copied assignment does to each type of
// control, on a slot of the same DAW and of another one, with the function it carries free
// or already on a control of the slot; the program's clipboard text; and a whole slot copied
// over another one. Every paste is one undo step that marks its slot, every refusal leaves
// the document as it was.
#include "model/AssignmentEdits.h"

#include "model/ControlRecords.h"
#include "model/DocumentIds.h"
#include "model/SlotFlags.h"
#include "model/Values.h"

#include <gtest/gtest.h>

namespace
{
using ordel::DocumentEditor;
using ordel::MappingDocument;
namespace Edits = ordel::AssignmentEdits;
namespace DocIds = ordel::DocIds;

constexpr int cubase = 2;
constexpr int proTools = 3;
constexpr int reaper = 6;

/** Slot 0 drives Cubase, slot 1 Reaper, slot 2 Pro tools. */
constexpr int cubaseSlot = 0;
constexpr int reaperSlot = 1;
constexpr int proToolsSlot = 2;

constexpr int sourceKey = 117;
constexpr int key = 118;
constexpr int stripButton = 10;
constexpr int knob = 2;
constexpr int sourceKnob = 1;
constexpr int fader = 20;
constexpr int sourceFader = 19;
constexpr int pedal = 213;

constexpr int mute3 = 18; ///< "MUTE3" on every Mackie Control DAW
constexpr int keyCodeS = 0x16;

/** What was copied, and where from. */
enum class Source
{
    function, ///< MUTE3 on key 117 of the Cubase slot
    reaperFunction, ///< MUTE3 on key 117 of the Reaper slot
    huiFaderFunction, ///< "Volume 3" on fader 19 of the Pro tools slot
    huiSwitch, ///< HUI switch 1 on key 117 of the Pro tools slot
    shortcut, ///< Ctrl+S named "Save it" on key 117 of the Cubase slot
    knobMessage, ///< CC 7 on channel 3, "Numerical", on knob 1 of the Cubase slot
    keyMessage, ///< note 60 on channel 1 named "Kick" on key 117 of the Cubase slot
    blank ///< key 117 of the Cubase slot cleared
};

/** Whether the function the copy carries is still on its source when it is pasted. */
enum class Use
{
    free,
    inUse
};

/** A document whose slots drive Cubase, Reaper and Pro tools, with no DAW function in use
    (only what a test puts there is): a copy of one made once. */
MappingDocument startingDocument()
{
    static const juce::ValueTree prepared = []
    {
        MappingDocument document;
        const int daws[] { cubase, reaper, proTools };
        for (int slot = 0; slot < MappingDocument::numSlots; ++slot)
        {
            document.getSlot (slot).setProperty (DocIds::current, daws[slot], nullptr);
            for (int id = 1; id <= MappingDocument::numControls; ++id)
                if (ordel::textProperty (document.getControl (id, slot), DocIds::valueType) == "func")
                    MappingDocument::clearAssignment (document.getControl (id, slot));
        }
        return document.getTree();
    }();
    return MappingDocument (prepared.createCopy());
}

/** The starting document and the door for edits over it. */
struct PasteWorld
{
    PasteWorld() { ordel::slotFlags().reset(); }

    void setSlotDaw (int slot, int daw) { document.getSlot (slot).setProperty (DocIds::current, daw, nullptr); }

    /** Puts `source` on its control through the editor's own rules, copies it, and, for
        Use::free, clears the source again. */
    Edits::CopiedAssignment copyOf (Source source, Use use = Use::inUse)
    {
        int slot = cubaseSlot;
        int id = sourceKey;
        Edits::Outcome put;
        switch (source)
        {
            case Source::function:
                put = Edits::assignFunction (edits, id, mute3, slot);
                break;
            case Source::reaperFunction:
                slot = reaperSlot;
                put = Edits::assignFunction (edits, id, mute3, slot);
                break;
            case Source::huiFaderFunction:
                slot = proToolsSlot;
                id = sourceFader;
                put = Edits::assignHuiControlFunction (edits, id, 2, slot);
                break;
            case Source::huiSwitch:
                slot = proToolsSlot;
                put = Edits::assignHuiSwitch (edits, id, 1, slot);
                break;
            case Source::shortcut:
                put = Edits::assignShortcut (edits, id, { { keyCodeS, true, false, false } }, slot);
                EXPECT_TRUE (put.result.wasOk());
                put = Edits::nameKey (edits, id, "Save it", slot);
                break;
            case Source::knobMessage:
                id = sourceKnob;
                put = Edits::assignMidiMessage (edits, id, { /* cc */ 1, 3, 7, 2 }, slot);
                break;
            case Source::keyMessage:
                put = Edits::assignMidiMessage (edits, id, { /* note */ 0, 1, 60, 0 }, slot);
                EXPECT_TRUE (put.result.wasOk());
                put =
                    Edits::nameMidiAssignment (edits, id, "Kick", { 0, 1, 60, Edits::MidiChoices::none, "Kick" }, slot);
                break;
            case Source::blank:
                put = Edits::clearControl (edits, id, slot);
                break;
        }
        EXPECT_TRUE (put.result.wasOk()) << put.result.getErrorMessage();

        const auto copy = Edits::copyAssignment (document, id, slot);
        EXPECT_TRUE (copy.result.wasOk()) << copy.result.getErrorMessage();
        if (use == Use::free)
        {
            EXPECT_TRUE (Edits::clearControl (edits, id, slot).result.wasOk());
        }

        edits.startNewHistory();
        ordel::slotFlags().reset();
        return copy.copied;
    }

    juce::ValueTree record (int id, int slot) { return document.getControl (id, slot); }

    MappingDocument document = startingDocument();
    DocumentEditor edits { document };
};

class PasteAssignment : public ::testing::Test, protected PasteWorld
{
};

const char* const pasted = "pasted";

struct Case
{
    Source source;
    Use use;
    int slot; ///< the slot pasted into
    int target;
    const char* expected; ///< `pasted`, or the refusal's message
    const char* name = ""; ///< the name the target has after the paste
    int rotate = 0; ///< its rotation pattern after the paste
};

const char* nameOf (Source source)
{
    const char* const names[] { "function", "Reaper function", "HUI fader function", "HUI switch",
                                "shortcut", "knob message",    "key message",        "blank" };
    return names[(int) source];
}

TEST_F (PasteAssignment, EachKindOfCopyGoesWhereTheControlTypeAndTheSlotsDawAllowIt)
{
    const char* const otherDawFunction = "MUTE3 is a function of Reaper; slot 1 drives Cubase";
    const char* const inUse = "MUTE3 is already on key 117";
    const char* const noFunctionOnKnobsOrFaders = "A knob or a fader takes its DAW function from the MIDI page's lists";
    const char* const faderOnly = "A fader function goes to a fader only";
    const char* const huiOnly = "Only a button on the HUI DAW sends a HUI switch";
    const char* const takesHui = "This control takes HUI functions on this DAW";
    const char* const keysOnly = "Only a key types a shortcut";

    const Case cases[] = {
        // A Mackie Control DAW function: buttons of a slot of its DAW, once per slot.
        { Source::function, Use::free, cubaseSlot, key, pasted, "MUTE3" },
        { Source::function, Use::free, cubaseSlot, stripButton, pasted, "MUTE3" },
        { Source::function, Use::free, cubaseSlot, pedal, pasted, "MUTE3" },
        { Source::function, Use::free, cubaseSlot, knob, noFunctionOnKnobsOrFaders },
        { Source::function, Use::free, cubaseSlot, fader, noFunctionOnKnobsOrFaders },
        { Source::function, Use::inUse, cubaseSlot, key, inUse },
        { Source::function, Use::inUse, cubaseSlot, stripButton, inUse },
        { Source::function, Use::inUse, cubaseSlot, pedal, inUse },
        { Source::function, Use::inUse, cubaseSlot, sourceKey, pasted, "MUTE3" }, // onto itself
        { Source::reaperFunction, Use::free, cubaseSlot, key, otherDawFunction },
        { Source::reaperFunction, Use::free, cubaseSlot, stripButton, otherDawFunction },
        { Source::reaperFunction, Use::inUse, cubaseSlot, key, otherDawFunction },
        { Source::reaperFunction, Use::free, cubaseSlot, knob, otherDawFunction },
        { Source::function, Use::free, proToolsSlot, key, "MUTE3 is a function of Cubase; slot 3 drives Pro tools" },

        // A HUI fader function: faders of a Pro tools slot, however many have it.
        { Source::huiFaderFunction, Use::inUse, proToolsSlot, fader, pasted, "Volume 3" },
        { Source::huiFaderFunction, Use::inUse, proToolsSlot, knob, faderOnly },
        { Source::huiFaderFunction, Use::inUse, proToolsSlot, key, faderOnly },
        { Source::huiFaderFunction, Use::inUse, proToolsSlot, pedal, faderOnly },
        { Source::huiFaderFunction, Use::inUse, cubaseSlot, fader,
          "Volume 3 is a function of Pro tools; slot 1 drives Cubase" },

        // A HUI switch: the buttons of a Pro tools slot that take HUI functions.
        { Source::huiSwitch, Use::inUse, proToolsSlot, key, pasted, "Stop" },
        { Source::huiSwitch, Use::inUse, proToolsSlot, stripButton, pasted, "Stop" },
        { Source::huiSwitch, Use::inUse, proToolsSlot, pedal, huiOnly },
        { Source::huiSwitch, Use::inUse, proToolsSlot, knob, huiOnly },
        { Source::huiSwitch, Use::inUse, proToolsSlot, fader, huiOnly },
        { Source::huiSwitch, Use::inUse, cubaseSlot, key, "Stop is a function of Pro tools; slot 1 drives Cubase" },

        // A shortcut with its name: keys, whatever the DAW.
        { Source::shortcut, Use::inUse, cubaseSlot, key, pasted, "Save it" },
        { Source::shortcut, Use::inUse, reaperSlot, key, pasted, "Save it" },
        { Source::shortcut, Use::inUse, proToolsSlot, key, pasted, "Save it" },
        { Source::shortcut, Use::inUse, cubaseSlot, stripButton, keysOnly },
        { Source::shortcut, Use::inUse, cubaseSlot, knob, keysOnly },
        { Source::shortcut, Use::inUse, cubaseSlot, fader, keysOnly },
        { Source::shortcut, Use::inUse, cubaseSlot, pedal, keysOnly },

        // A knob's MIDI message: every control that takes MIDI messages; the rotation
        // pattern stays on knobs.
        { Source::knobMessage, Use::inUse, cubaseSlot, knob, pasted, "", 2 },
        { Source::knobMessage, Use::inUse, reaperSlot, knob, pasted, "", 2 },
        { Source::knobMessage, Use::inUse, cubaseSlot, key, pasted, "", 0 },
        { Source::knobMessage, Use::inUse, cubaseSlot, stripButton, pasted, "", 0 },
        { Source::knobMessage, Use::inUse, cubaseSlot, fader, pasted, "", 0 },
        { Source::knobMessage, Use::inUse, cubaseSlot, pedal, pasted, "", 0 },
        { Source::knobMessage, Use::inUse, proToolsSlot, pedal, pasted, "", 0 },
        { Source::knobMessage, Use::inUse, proToolsSlot, knob, takesHui },
        { Source::knobMessage, Use::inUse, proToolsSlot, key, takesHui },

        // A key's named MIDI message: the name goes to keys only.
        { Source::keyMessage, Use::inUse, cubaseSlot, key, pasted, "Kick", 0 },
        { Source::keyMessage, Use::inUse, reaperSlot, key, pasted, "Kick", 0 },
        { Source::keyMessage, Use::inUse, cubaseSlot, knob, pasted, "", 0 },
        { Source::keyMessage, Use::inUse, cubaseSlot, stripButton, pasted, "", 0 },
        { Source::keyMessage, Use::inUse, proToolsSlot, stripButton, takesHui },

        // A blank: anywhere.
        { Source::blank, Use::inUse, cubaseSlot, knob, pasted },
        { Source::blank, Use::inUse, reaperSlot, fader, pasted },
        { Source::blank, Use::inUse, reaperSlot, 170, pasted },
        { Source::blank, Use::inUse, proToolsSlot, pedal, pasted },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (nameOf (c.source)) + (c.use == Use::free ? ", free" : ", in use") + " -> slot "
                      + juce::String (c.slot + 1) + " control " + juce::String (c.target));
        // Every case starts from the same document.
        PasteWorld world;
        auto& door = world.edits;
        const auto record = [&world] (int id, int slot) { return world.record (id, slot); };
        const auto copied = world.copyOf (c.source, c.use);
        const auto before = record (c.target, c.slot).createCopy();

        const auto outcome = Edits::pasteAssignment (door, c.target, copied, c.slot);
        const auto after = record (c.target, c.slot);

        if (juce::String (c.expected) != pasted)
        {
            EXPECT_TRUE (outcome.wasRefused());
            EXPECT_EQ (outcome.result.getErrorMessage(), juce::String (c.expected));
            EXPECT_TRUE (after.isEquivalentTo (before));
            EXPECT_FALSE (door.canUndo());
            EXPECT_FALSE (ordel::slotFlags().slotChanged[(size_t) c.slot]);
            continue;
        }

        ASSERT_TRUE (outcome.result.wasOk()) << outcome.result.getErrorMessage();
        EXPECT_TRUE (outcome.slotMarked);
        EXPECT_TRUE (outcome.complete);
        EXPECT_EQ (outcome.editedId, c.target);
        EXPECT_EQ (ordel::slotFlags().slotChanged, (std::array<bool, 3> { c.slot == 0, c.slot == 1, c.slot == 2 }));

        // The copy's assignment, under the target's own id, type and lock.
        for (const auto* property :
             { &DocIds::valueType, &DocIds::value, &DocIds::type, &DocIds::chan, &DocIds::val1, &DocIds::val2,
               &DocIds::key, &DocIds::keyName, &DocIds::ctrl, &DocIds::shift, &DocIds::alt })
            EXPECT_EQ (after[*property], copied.record[*property]) << property->toString();
        EXPECT_EQ (ordel::textProperty (after, DocIds::name), juce::String (c.name));
        EXPECT_EQ (ordel::intProperty (after, DocIds::rotate), c.rotate);
        EXPECT_EQ (after[DocIds::id], before[DocIds::id]);
        EXPECT_EQ (after[DocIds::kind], before[DocIds::kind]);
        EXPECT_EQ (after[DocIds::lockBy], before[DocIds::lockBy]);

        // One undo step, which gives the record back exactly; a paste onto the control copied
        // changes nothing and has nothing to undo (the slot is sent again all the same).
        if (c.target == sourceKey && c.slot == copied.slot)
        {
            EXPECT_TRUE (after.isEquivalentTo (before));
            EXPECT_FALSE (door.canUndo());
            continue;
        }
        ASSERT_TRUE (door.undo());
        EXPECT_TRUE (record (c.target, c.slot).isEquivalentTo (before));
        EXPECT_FALSE (door.canUndo());
    }
}

TEST_F (PasteAssignment, ALockedKeyPastesIntoItsLockOwnerAndAFixedKeyRefuses)
{
    const auto copied = copyOf (Source::shortcut);
    ASSERT_TRUE (Edits::toggleKeyColumnLock (edits, 102, cubaseSlot).result.wasOk()); // 118 follows 102 now
    edits.startNewHistory();

    const auto outcome = Edits::pasteAssignment (edits, key, copied, cubaseSlot);
    ASSERT_TRUE (outcome.result.wasOk());
    EXPECT_EQ (outcome.editedId, 102);
    EXPECT_EQ (ordel::textProperty (record (102, cubaseSlot), DocIds::name), "Save it");
    EXPECT_EQ (ordel::intProperty (record (key, cubaseSlot), DocIds::lockBy), 102);
    EXPECT_EQ (ordel::intProperty (record (102, cubaseSlot), DocIds::lockBy), 102);

    // Key 111 is fixed on Pro tools.
    const auto fixed = Edits::pasteAssignment (edits, 111, copied, proToolsSlot);
    EXPECT_EQ (fixed.result.getErrorMessage(), "The unit fixes what this control does on this DAW");
}

TEST_F (PasteAssignment, ACopyIsTheWholeRecordAsItWasAndNothingIsCopiedWithoutAWholeAssignment)
{
    const auto copied = copyOf (Source::shortcut);
    // Later edits of the source leave the copy alone.
    ASSERT_TRUE (Edits::nameKey (edits, sourceKey, "Renamed", cubaseSlot).result.wasOk());
    EXPECT_EQ (ordel::textProperty (copied.record, DocIds::name), "Save it");
    EXPECT_EQ (copied.daw, cubase);
    EXPECT_EQ (copied.slot, cubaseSlot);
    EXPECT_EQ (copied.sourceId, sourceKey);

    // A locked key copies what it shows and sends: its lock owner's record.
    ASSERT_TRUE (Edits::toggleKeyColumnLock (edits, 101, cubaseSlot).result.wasOk());
    ASSERT_TRUE (Edits::nameKey (edits, 101, "Owner", cubaseSlot).result.wasOk());
    const auto ofLocked = Edits::copyAssignment (document, sourceKey, cubaseSlot);
    ASSERT_TRUE (ofLocked.result.wasOk());
    EXPECT_EQ (ordel::textProperty (ofLocked.copied.record, DocIds::name), "Owner");

    // A MIDI message without its type, a record never assigned, a slot without a DAW.
    record (5, cubaseSlot).setProperty (DocIds::valueType, "midi", nullptr);
    record (5, cubaseSlot).setProperty (DocIds::type, "", nullptr);
    EXPECT_EQ (Edits::copyAssignment (document, 5, cubaseSlot).result.getErrorMessage(),
               "Knob 5 holds no whole assignment to copy");
    record (30, cubaseSlot).setProperty (DocIds::valueType, "nil", nullptr);
    EXPECT_EQ (Edits::copyAssignment (document, 30, cubaseSlot).result.getErrorMessage(),
               "Button 30 holds no whole assignment to copy");
    setSlotDaw (reaperSlot, 0);
    EXPECT_EQ (Edits::copyAssignment (document, key, reaperSlot).result.getErrorMessage(), "The slot has no DAW");

    // An empty clipboard pastes nothing.
    EXPECT_EQ (Edits::pasteAssignment (edits, key, {}, cubaseSlot).result.getErrorMessage(),
               "Nothing to paste: copy a control first");
}

TEST_F (PasteAssignment, TheClipboardTextSaysWhatWhereAndInWhichSlot)
{
    setSlotDaw (cubaseSlot, reaper);
    ASSERT_TRUE (Edits::assignFunction (edits, 101, 56, cubaseSlot).result.wasOk());
    const auto marker = Edits::copyAssignment (document, 101, cubaseSlot);
    EXPECT_EQ (Edits::describeCopy (marker.copied), "Reaper: Marker3/ Action on key 101, slot 1");
    setSlotDaw (cubaseSlot, cubase);

    EXPECT_EQ (Edits::describeCopy (copyOf (Source::shortcut)), "Cubase: Save it on key 117, slot 1");
    EXPECT_EQ (Edits::describeCopy (copyOf (Source::knobMessage)), "Cubase: CC7 on knob 1, slot 1");
    EXPECT_EQ (Edits::describeCopy (copyOf (Source::huiFaderFunction)), "Pro tools: Volume 3 on fader 19, slot 3");
    EXPECT_EQ (Edits::describeCopy (copyOf (Source::blank)), "Cubase: blank on key 117, slot 1");

    // A name read from a file stays on one line.
    record (key, reaperSlot).setProperty (DocIds::name, "two\nlines", nullptr);
    record (key, reaperSlot).setProperty (DocIds::valueType, "func", nullptr);
    EXPECT_EQ (Edits::describeCopy (Edits::copyAssignment (document, key, reaperSlot).copied),
               "Reaper: two lines on key 118, slot 2");
    EXPECT_EQ (Edits::describeCopy ({}), "");
}

TEST_F (PasteAssignment, ASlotCopiedOverAnotherIsOneUndoStepThatMarksTheTarget)
{
    ASSERT_TRUE (Edits::assignFunction (edits, sourceKey, mute3, reaperSlot).result.wasOk());
    ASSERT_TRUE (Edits::toggleKeyColumnLock (edits, 103, reaperSlot).result.wasOk());
    ASSERT_TRUE (Edits::setLinkFlag (edits, 0, true, proToolsSlot).result.wasOk());
    edits.startNewHistory();
    ordel::slotFlags().reset();

    const auto targetBefore = document.getSlot (proToolsSlot).createCopy();
    const auto outcome = Edits::copySlot (edits, reaperSlot, proToolsSlot);
    ASSERT_TRUE (outcome.result.wasOk()) << outcome.result.getErrorMessage();
    EXPECT_EQ (ordel::slotFlags().slotChanged, (std::array<bool, 3> { false, false, true }));

    EXPECT_EQ (document.getSlotDaw (proToolsSlot), reaper);
    for (int id = 1; id <= MappingDocument::numControls; ++id)
        ASSERT_TRUE (record (id, proToolsSlot).isEquivalentTo (record (id, reaperSlot))) << id;
    EXPECT_EQ (ordel::intProperty (record (119, proToolsSlot), DocIds::lockBy), 103);
    // The target keeps its own link flags and its Pro tools entry.
    EXPECT_EQ (ordel::intProperty (document.getSlot (proToolsSlot), DocIds::daw1), 1);
    EXPECT_EQ (ordel::intProperty (document.getSlot (proToolsSlot), DocIds::daw2), 0);
    EXPECT_TRUE (document.getDawEntry (proToolsSlot, proTools).isEquivalentTo (targetBefore.getChild (proTools - 1)));

    ordel::slotFlags().reset();
    ASSERT_TRUE (edits.undo());
    EXPECT_TRUE (document.getSlot (proToolsSlot).isEquivalentTo (targetBefore));
    EXPECT_FALSE (edits.canUndo());
    EXPECT_EQ (ordel::slotFlags().slotChanged, (std::array<bool, 3> { false, false, true }));

    EXPECT_EQ (Edits::copySlot (edits, reaperSlot, reaperSlot).result.getErrorMessage(),
               "A slot cannot be copied onto itself");
    setSlotDaw (cubaseSlot, 0);
    EXPECT_EQ (Edits::copySlot (edits, cubaseSlot, reaperSlot).result.getErrorMessage(), "Slot 1 has no DAW to copy");
    EXPECT_EQ (Edits::copySlot (edits, 0, 3).result.getErrorMessage(), "No such slot");
    EXPECT_FALSE (edits.canUndo());
}

} // namespace
