// The editor's rules without a window: what each choice a user can make writes into a
// control's record, on an ordinary DAW and on the HUI DAW, for every type of control; whether
// the result is a whole assignment; that it is one undo step; and that it marks its slot.
#include "model/AssignmentEdits.h"

#include "catalogue/DeviceConstants.h"
#include "model/ControlRecords.h"
#include "model/DocumentIds.h"
#include "model/SlotFlags.h"
#include "model/Values.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using ordel::DocumentEditor;
using ordel::MappingDocument;
namespace Edits = ordel::AssignmentEdits;
namespace DocIds = ordel::DocIds;

// DAW numbers written into slot 0. choose and the table treat only proTools as the HUI DAW; every
// other number behaves as an ordinary DAW.
constexpr int cubase = 2;
constexpr int proTools = 3;

// One control of each kind the table covers: a key, a knob, a fader and a pedal. Each is found
// through getControl with slot 0.
constexpr int key = 117;
constexpr int knob = 1;
constexpr int fader = 19;
constexpr int pedal = 213;
// Used to check that the HUI DAW refuses all but clearing on this key, while the same key on an
// ordinary DAW takes a function.
constexpr int fixedKey = 111; ///< fixed on the HUI DAW

// The key code every shortcut case records; shortcutCtrlS expects it stored with the key name "S".
constexpr int keyCodeS = 0x16;

// The fields of the second and third key combination of a shortcut. They are read after a
// three-combination capture to show where each later key and flag lands.
const juce::Identifier& key2 = DocIds::combination (1).key;
const juce::Identifier& keyName2 = DocIds::combination (1).keyName;
const juce::Identifier& alt3 = DocIds::combination (2).alt;

using Properties = std::vector<std::pair<const juce::Identifier*, juce::var>>;

/** Every control starts from the same record: a DAW function named "Before". */
const Properties startingRecord {
    { &DocIds::valueType, "func" }, { &DocIds::value, 5 },    { &DocIds::name, "Before" },
    { &DocIds::type, "note" },      { &DocIds::chan, 0 },     { &DocIds::val1, -1 },
    { &DocIds::val2, -1 },          { &DocIds::rotate, 0 },   { &DocIds::key, 0 },
    { &DocIds::keyName, "" },       { &DocIds::diyNameQ, 0 },
};

// Each test gets a fresh document and an editor over it. slotFlags() is reached as a free
// function, so its marks are cleared here before any test reads them.
class AssignmentEditsTest : public ::testing::Test
{
protected:
    AssignmentEditsTest() { ordel::slotFlags().reset(); }

    /** Slot 0 drives `daw`, and `id`'s record holds startingRecord. */
    void prepare (int daw, int id)
    {
        // Writing with a null undo manager keeps setup out of the editor's history, so a later
        // canUndo or undo sees only the edit under test.
        document.getSlot (0).setProperty (DocIds::current, daw, nullptr);
        // The ValueTree is a handle to the document's node, so setting properties on this copy
        // writes into the document itself.
        auto record = document.getControl (id, 0);
        for (const auto& [name, value] : startingRecord)
            record.setProperty (*name, value, nullptr);
        // Cleared after the setup writes, so any slot mark a test sees comes from the edit it
        // makes.
        ordel::slotFlags().reset();
    }

    // A fresh handle each call, so reads after an edit or undo see the document as it now is.
    juce::ValueTree record (int id) { return document.getControl (id, 0); }

    MappingDocument document;
    // Declared after document because members are built in declaration order, and the editor is
    // built on the document.
    DocumentEditor edits { document };
};

// The eight choices a user can make for a control. Their order must match the names array in
// nameOf, which is indexed by the enum's value.
enum class Choice
{
    function,
    midiMessage,
    huiSwitch,
    huiControlFunction,
    shortcut,
    keyName,
    blank,
    clear
};

const char* nameOf (Choice choice)
{
    const char* const names[] { "function", "MIDI message", "HUI switch", "HUI fader/knob function",
                                "shortcut", "key name",     "blank",      "clear" };
    return names[(int) choice];
}

/** What the user's choice does to control `id`, through the model's operations. */
Edits::Outcome choose (DocumentEditor& edits, Choice choice, int id, int daw)
{
    // Only proTools counts as HUI. The function choice picks function 1 there and 44 elsewhere,
    // which the expected records name "Stop" and "EQ".
    const bool hui = daw == proTools;
    switch (choice)
    {
        case Choice::function:
            return Edits::assignFunction (edits, id, hui ? 1 : 44);
        case Choice::midiMessage:
            // In the expected records, 3 is written as chan and 7 as value. Only the knob's record
            // takes the last value, 2, as rotate; the other controls show rotate 0.
            return Edits::assignMidiMessage (edits, id, { /* cc */ 1, 3, 7, 2 });
        case Choice::huiSwitch:
            // Switch 1, which huiSwitchStop shows written with its zone, port and the name "Stop".
            return Edits::assignHuiSwitch (edits, id, 1);
        case Choice::huiControlFunction:
            // Control function 2. Per huiKnobPan3 and huiFaderVolume3, it is named "Pan 3" on a
            // knob and "Volume 3" on a fader.
            return Edits::assignHuiControlFunction (edits, id, 2);
        case Choice::shortcut:
            // A single combination: the S key code with only its first flag set, which
            // shortcutCtrlS shows stored as ctrl 1.
            return Edits::assignShortcut (edits, id, { { keyCodeS, true, false, false } });
        case Choice::keyName:
            return Edits::nameKey (edits, id, "My Name");
        // The blank entry depends on DAW and control. On the HUI DAW, knobs and faders take HUI
        // control function 0, and every other control except the pedal takes HUI switch 0. Pedals,
        // and all controls on an ordinary DAW, take a MIDI message of type 4 on channel 1, which
        // the record stores as type "null".
        case Choice::blank:
            // "(blank)" of the list the control's MIDI page shows.
            if (hui && (id == knob || id == fader))
                return Edits::assignHuiControlFunction (edits, id, 0);
            if (hui && id != pedal)
                return Edits::assignHuiSwitch (edits, id, 0);
            return Edits::assignMidiMessage (edits, id, { /* null */ 4, 1, 0, 0 });
        case Choice::clear:
            return Edits::clearControl (edits, id);
    }
    // Not reached for any listed choice. A default Outcome keeps every path of the function
    // returning a value.
    return {};
}

// One table row: DAW, control and choice, the properties expected afterwards, and whether
// isCompleteAssignment must then hold. complete defaults to true, and no row sets it otherwise.
struct Case
{
    int daw;
    int id;
    Choice choice;
    Properties expected; ///< empty: refused, the record stays as it was
    bool complete = true;
};

// A function on the ordinary DAW writes value 44 and the name "EQ". type, chan and val1 end as in
// the starting record. Only the listed properties are checked.
const Properties cubaseFunction { { &DocIds::valueType, "func" }, { &DocIds::value, 44 }, { &DocIds::name, "EQ" },
                                  { &DocIds::type, "note" },      { &DocIds::chan, 0 },   { &DocIds::val1, -1 } };
// A function on the HUI DAW writes value 1, named "Stop", and leaves val1 and val2 at −1.
const Properties huiFunction { { &DocIds::valueType, "func" },
                               { &DocIds::value, 1 },
                               { &DocIds::name, "Stop" },
                               { &DocIds::val1, -1 },
                               { &DocIds::val2, -1 } };
// A key keeps the name its MIDI page shows; any other control's name goes with the function.
const Properties keyMidi { { &DocIds::valueType, "midi" }, { &DocIds::type, "cc" },     { &DocIds::chan, 3 },
                           { &DocIds::value, 7 },          { &DocIds::name, "Before" }, { &DocIds::rotate, 0 } };
// A MIDI message on a button-like control or a pedal empties the name, while keyMidi keeps a key's
// "Before". Both write rotate 0.
const Properties buttonMidi { { &DocIds::valueType, "midi" }, { &DocIds::type, "cc" }, { &DocIds::chan, 3 },
                              { &DocIds::value, 7 },          { &DocIds::name, "" },   { &DocIds::rotate, 0 } };
// A knob is the only control whose MIDI message keeps the last chosen value as rotate, here 2.
const Properties knobMidi { { &DocIds::valueType, "midi" }, { &DocIds::type, "cc" }, { &DocIds::chan, 3 },
                            { &DocIds::value, 7 },          { &DocIds::name, "" },   { &DocIds::rotate, 2 } };
// Switch 1 writes its zone and port into val1 and val2 with the name "Stop". The same pair
// resolves to value 1 and "Stop" in the zone-and-port test below.
const Properties huiSwitchStop { { &DocIds::valueType, "hui" },
                                 { &DocIds::value, 1 },
                                 { &DocIds::val1, 0x0E },
                                 { &DocIds::val2, 0x43 },
                                 { &DocIds::name, "Stop" } };
// A knob function writes val1 0x40 and, as val2, the function number, with a name one above it:
// function 2 is "Pan 3". A fader differs only in val1 0x20 and the word "Volume".
const Properties huiKnobPan3 { { &DocIds::valueType, "func" },
                               { &DocIds::value, 2 },
                               { &DocIds::val1, 0x40 },
                               { &DocIds::val2, 2 },
                               { &DocIds::name, "Pan 3" } };
const Properties huiFaderVolume3 { { &DocIds::valueType, "func" },
                                   { &DocIds::value, 2 },
                                   { &DocIds::val1, 0x20 },
                                   { &DocIds::val2, 2 },
                                   { &DocIds::name, "Volume 3" } };
// Function 0, which the HUI blank choice gives a knob, named "Pan 1"; huiFaderVolume1 below is the
// fader's counterpart.
const Properties huiKnobPan1 { { &DocIds::valueType, "func" },
                               { &DocIds::value, 0 },
                               { &DocIds::val1, 0x40 },
                               { &DocIds::val2, 0 },
                               { &DocIds::name, "Pan 1" } };
const Properties huiFaderVolume1 { { &DocIds::valueType, "func" },
                                   { &DocIds::value, 0 },
                                   { &DocIds::val1, 0x20 },
                                   { &DocIds::val2, 0 },
                                   { &DocIds::name, "Volume 1" } };
// A shortcut makes the record a hotkey with the code, its key name and modifier flags. The second
// combination's key is 0 and the name is emptied, because the starting record has diyNameQ 0.
const Properties shortcutCtrlS { { &DocIds::valueType, "hotkey" },
                                 { &DocIds::key, keyCodeS },
                                 { &DocIds::keyName, "S" },
                                 { &DocIds::ctrl, 1 },
                                 { &DocIds::shift, 0 },
                                 { &DocIds::cmd, 0 },
                                 { &key2, 0 },
                                 { &DocIds::name, "" } };
// Naming a key makes it a hotkey, writes the name and sets diyNameQ to 1, which marks the name as
// the user's own.
const Properties namedKey { { &DocIds::valueType, "hotkey" }, { &DocIds::name, "My Name" }, { &DocIds::diyNameQ, 1 } };
// A MIDI blank is type "null" on channel 1. As with keyMidi, the key keeps "Before" while other
// controls lose their name.
const Properties keyMidiBlank {
    { &DocIds::valueType, "midi" }, { &DocIds::type, "null" }, { &DocIds::chan, 1 }, { &DocIds::name, "Before" }
};
const Properties buttonMidiBlank {
    { &DocIds::valueType, "midi" }, { &DocIds::type, "null" }, { &DocIds::chan, 1 }, { &DocIds::name, "" }
};
// The HUI switch blank: value 0, no zone or port (−1), empty name.
const Properties huiBlank { { &DocIds::valueType, "hui" },
                            { &DocIds::value, 0 },
                            { &DocIds::val1, -1 },
                            { &DocIds::val2, -1 },
                            { &DocIds::name, "" } };
// Clearing empties a function's name and leaves a blank.
const Properties cleared { { &DocIds::valueType, "null" }, { &DocIds::value, 0 }, { &DocIds::name, "" },
                           { &DocIds::type, "nil" },       { &DocIds::chan, 0 },  { &DocIds::val1, -1 },
                           { &DocIds::val2, -1 } };
// An empty set marks a row whose choice must be refused and leave the record untouched.
const Properties refused {};

// All eight choices on the four controls for both DAWs: 64 rows. On the ordinary DAW both HUI
// choices are refused everywhere. On both DAWs, functions are refused on knobs and faders, and
// shortcuts and key names are taken only by the key.
std::vector<Case> table()
{
    using C = Choice;
    return {
        // An ordinary (Mackie Control) DAW
        { cubase, key, C::function, cubaseFunction },
        { cubase, knob, C::function, refused },
        { cubase, fader, C::function, refused },
        { cubase, pedal, C::function, cubaseFunction },
        { cubase, key, C::midiMessage, keyMidi },
        { cubase, knob, C::midiMessage, knobMidi },
        { cubase, fader, C::midiMessage, buttonMidi },
        { cubase, pedal, C::midiMessage, buttonMidi },
        { cubase, key, C::huiSwitch, refused },
        { cubase, knob, C::huiSwitch, refused },
        { cubase, fader, C::huiSwitch, refused },
        { cubase, pedal, C::huiSwitch, refused },
        { cubase, key, C::huiControlFunction, refused },
        { cubase, knob, C::huiControlFunction, refused },
        { cubase, fader, C::huiControlFunction, refused },
        { cubase, pedal, C::huiControlFunction, refused },
        { cubase, key, C::shortcut, shortcutCtrlS },
        { cubase, knob, C::shortcut, refused },
        { cubase, fader, C::shortcut, refused },
        { cubase, pedal, C::shortcut, refused },
        { cubase, key, C::keyName, namedKey },
        { cubase, knob, C::keyName, refused },
        { cubase, fader, C::keyName, refused },
        { cubase, pedal, C::keyName, refused },
        { cubase, key, C::blank, keyMidiBlank },
        { cubase, knob, C::blank, buttonMidiBlank },
        { cubase, fader, C::blank, buttonMidiBlank },
        { cubase, pedal, C::blank, buttonMidiBlank },
        { cubase, key, C::clear, cleared },
        { cubase, knob, C::clear, cleared },
        { cubase, fader, C::clear, cleared },
        { cubase, pedal, C::clear, cleared },
        // The HUI DAW: buttons send switches, faders and knobs take the HUI functions of
        // their type, and the pedals keep the MIDI lists.
        { proTools, key, C::function, huiFunction },
        { proTools, knob, C::function, refused },
        { proTools, fader, C::function, refused },
        { proTools, pedal, C::function, huiFunction },
        { proTools, key, C::midiMessage, refused },
        { proTools, knob, C::midiMessage, refused },
        { proTools, fader, C::midiMessage, refused },
        { proTools, pedal, C::midiMessage, buttonMidi },
        { proTools, key, C::huiSwitch, huiSwitchStop },
        { proTools, knob, C::huiSwitch, refused },
        { proTools, fader, C::huiSwitch, refused },
        { proTools, pedal, C::huiSwitch, refused },
        { proTools, key, C::huiControlFunction, refused },
        { proTools, knob, C::huiControlFunction, huiKnobPan3 },
        { proTools, fader, C::huiControlFunction, huiFaderVolume3 },
        { proTools, pedal, C::huiControlFunction, refused },
        { proTools, key, C::shortcut, shortcutCtrlS },
        { proTools, knob, C::shortcut, refused },
        { proTools, fader, C::shortcut, refused },
        { proTools, pedal, C::shortcut, refused },
        { proTools, key, C::keyName, namedKey },
        { proTools, knob, C::keyName, refused },
        { proTools, fader, C::keyName, refused },
        { proTools, pedal, C::keyName, refused },
        { proTools, key, C::blank, huiBlank },
        { proTools, knob, C::blank, huiKnobPan1 },
        { proTools, fader, C::blank, huiFaderVolume1 },
        { proTools, pedal, C::blank, buttonMidiBlank },
        { proTools, key, C::clear, cleared },
        { proTools, knob, C::clear, cleared },
        { proTools, fader, C::clear, cleared },
        { proTools, pedal, C::clear, cleared },
    };
}

// Copies every property of the tree by name. Comparing two copies with == shows that an edit or
// undo left the record exactly as it was, including properties no expected set names.
juce::NamedValueSet propertiesOf (const juce::ValueTree& tree)
{
    juce::NamedValueSet set;
    for (int i = 0; i < tree.getNumProperties(); ++i)
        set.set (tree.getPropertyName (i), tree.getProperty (tree.getPropertyName (i)));
    return set;
}

TEST_F (AssignmentEditsTest, EveryChoiceOnEveryControlOfBothKindsOfDaw)
{
    for (const auto& c : table())
    {
        // The trace names the DAW, control id and choice, so a failure among the 64 rows points to
        // its row.
        SCOPED_TRACE (juce::String (c.daw == cubase ? "Cubase" : "Pro tools") + ", control " + juce::String (c.id)
                      + ", " + nameOf (c.choice));
        prepare (c.daw, c.id);
        // A new history per row makes canUndo reflect only this row's edit. Without it, steps from
        // earlier rows would remain and one undo could not be shown to restore the record.
        edits.startNewHistory();
        const auto before = propertiesOf (record (c.id));

        const auto outcome = choose (edits, c.choice, c.id, c.daw);
        const bool applied = !c.expected.empty();
        // The outcome's result must agree with the table: ok exactly when the row expects
        // properties.
        EXPECT_EQ (outcome.result.wasOk(), applied) << outcome.result.getErrorMessage();

        if (!applied)
        {
            // A refused choice must leave no trace: the same properties, no mark on slot 0 and
            // nothing to undo.
            EXPECT_TRUE (propertiesOf (record (c.id)) == before) << "a refused choice wrote";
            EXPECT_FALSE (ordel::slotFlags().slotChanged[0]) << "a refused choice marked the slot";
            EXPECT_FALSE (edits.canUndo());
            continue;
        }

        for (const auto& [name, value] : c.expected)
            EXPECT_EQ (record (c.id).getProperty (*name).toString(), value.toString()) << name->toString();
        // complete is true for every row, so every accepted choice, including blank and clear,
        // must leave a whole assignment.
        EXPECT_EQ (Edits::isCompleteAssignment (record (c.id)), c.complete);
        EXPECT_TRUE (outcome.complete);
        EXPECT_TRUE (outcome.slotMarked);
        EXPECT_TRUE (ordel::slotFlags().slotChanged[0]) << "the slot is not marked for sending";
        // Only the edited slot is marked; slots 1 and 2 must stay unmarked.
        EXPECT_FALSE (ordel::slotFlags().slotChanged[1] || ordel::slotFlags().slotChanged[2]);

        // One step: a single undo brings the record back, and there is nothing more to undo.
        ordel::slotFlags().reset();
        // The flags were cleared just before, so the mark checked after the undo comes from the
        // undo itself.
        ASSERT_TRUE (edits.undo());
        EXPECT_TRUE (propertiesOf (record (c.id)) == before) << "one undo did not bring the record back";
        EXPECT_FALSE (edits.canUndo());
        EXPECT_TRUE (ordel::slotFlags().slotChanged[0]) << "undo did not mark the slot";
    }
}

//==========================================================================================
TEST_F (AssignmentEditsTest, ALockedKeyEditsItsLockOwner)
{
    // Both keys start from the same record. Toggling the lock from 117 gives 133 lockBy 117,
    // putting 133 under 117's lock.
    prepare (cubase, 117);
    prepare (cubase, 133);
    ASSERT_TRUE (Edits::toggleKeyColumnLock (edits, 117).result.wasOk());
    EXPECT_EQ (ordel::intProperty (record (133), DocIds::lockBy), 117);

    // Assigning to the locked key edits its owner instead: editedId is 117, which gets "EQ", and
    // 133 keeps "Before". freedFunction reports the owner's previous name.
    const auto outcome = Edits::assignFunction (edits, 133, 44);
    EXPECT_EQ (outcome.editedId, 117);
    EXPECT_EQ (record (117).getProperty (DocIds::name).toString(), "EQ");
    EXPECT_EQ (record (133).getProperty (DocIds::name).toString(), "Before");
    EXPECT_EQ (outcome.freedFunction, "Before");
}

TEST_F (AssignmentEditsTest, LockingAColumnLocksItsFiveKeysAndSkipsTheFixedOnes)
{
    prepare (proTools, 127); // column of 111 (fixed on the HUI DAW) is 10
    // Locking from 127 sets lockBy 127 on the four free keys of its column and leaves the fixed
    // key 111 at 0. A fixed key cannot start a lock itself.
    const auto locked = Edits::toggleKeyColumnLock (edits, 127);
    ASSERT_TRUE (locked.result.wasOk());
    EXPECT_EQ (locked.lockBy, 127);
    for (const int id : { 127, 143, 159, 175 })
        EXPECT_EQ (ordel::intProperty (record (id), DocIds::lockBy), 127) << id;
    EXPECT_EQ (ordel::intProperty (record (111), DocIds::lockBy), 0);

    EXPECT_TRUE (Edits::toggleKeyColumnLock (edits, fixedKey).wasRefused());

    ordel::slotFlags().reset();
    const auto unlocked = Edits::toggleKeyColumnLock (edits, 143); // a locked key unlocks the column
    EXPECT_EQ (unlocked.lockBy, 0);
    for (const int id : { 127, 143, 159, 175 })
        EXPECT_EQ (ordel::intProperty (record (id), DocIds::lockBy), 0) << id;
    // Unlocking is an edit like any other and marks slot 0 for sending.
    EXPECT_TRUE (ordel::slotFlags().slotChanged[0]);
    // Column locks apply only to keys, so a knob is refused.
    EXPECT_TRUE (Edits::toggleKeyColumnLock (edits, knob).wasRefused());
}

TEST_F (AssignmentEditsTest, OnlyFreeKeysSwap)
{
    prepare (proTools, 117);
    prepare (proTools, 118);
    // 118 gets a different name so the swap can be seen in both records.
    record (118).setProperty (DocIds::name, "Other", nullptr);

    // A key cannot swap with itself, with a control that is not a key, or with a key fixed on the
    // HUI DAW.
    EXPECT_FALSE (Edits::canSwapKeys (document, 117, 117));
    EXPECT_FALSE (Edits::canSwapKeys (document, 117, knob));
    EXPECT_FALSE (Edits::canSwapKeys (document, 117, fixedKey));
    EXPECT_TRUE (Edits::swapKeys (edits, 102, 117).wasRefused()); // fixed on the HUI DAW

    // A positive lockBy means the key belongs to a lock and cannot swap. The −3 below shows a zero
    // or negative value does not block.
    record (118).setProperty (DocIds::lockBy, 134, nullptr);
    EXPECT_FALSE (Edits::canSwapKeys (document, 117, 118));
    record (118).setProperty (DocIds::lockBy, -3, nullptr); // only a positive lock counts
    ASSERT_TRUE (Edits::canSwapKeys (document, 117, 118));

    ASSERT_TRUE (Edits::swapKeys (edits, 117, 118).result.wasOk());
    EXPECT_EQ (record (117).getProperty (DocIds::name).toString(), "Other");
    EXPECT_EQ (record (118).getProperty (DocIds::name).toString(), "Before");
    // The swap moves only the assignment: each record keeps its own id, and 118 keeps its lockBy
    // −3.
    EXPECT_EQ (ordel::intProperty (record (117), DocIds::id), 117);
    EXPECT_EQ (ordel::intProperty (record (118), DocIds::lockBy), -3);
    // The swap is one undo step, so a single undo brings 117's name back.
    ASSERT_TRUE (edits.undo());
    EXPECT_EQ (record (117).getProperty (DocIds::name).toString(), "Before");
}

TEST_F (AssignmentEditsTest, TheFixedHuiKeysRefuseEverythingButClearing)
{
    prepare (proTools, fixedKey);
    const auto before = propertiesOf (record (fixedKey));

    // On the HUI DAW the fixed key refuses a function, a switch and a name, and none of them marks
    // slot 0.
    EXPECT_TRUE (Edits::assignFunction (edits, fixedKey, 3).wasRefused());
    EXPECT_TRUE (Edits::assignHuiSwitch (edits, fixedKey, 3).wasRefused());
    EXPECT_TRUE (Edits::nameKey (edits, fixedKey, "Name").wasRefused());
    EXPECT_FALSE (ordel::slotFlags().slotChanged[0]);

    // A recorded shortcut is not written, but the confirmed capture sends the slot again.
    const auto shortcut = Edits::assignShortcut (edits, fixedKey, { { keyCodeS, true, false, false } });
    EXPECT_TRUE (shortcut.wasRefused());
    EXPECT_TRUE (shortcut.slotMarked);
    EXPECT_TRUE (ordel::slotFlags().slotChanged[0]);
    EXPECT_TRUE (propertiesOf (record (fixedKey)) == before);

    // The same key on another DAW is free.
    prepare (cubase, fixedKey);
    EXPECT_TRUE (Edits::assignFunction (edits, fixedKey, 44).result.wasOk());
}

//==========================================================================================
// The MIDI page, one list at a time

TEST_F (AssignmentEditsTest, AHalfChosenMidiMessageIsWrittenButNotSent)
{
    // Choosing only CC on the MIDI page writes the type and shows channel 1. The kind stays "func"
    // and slot 0 stays unmarked, because the choice is not yet whole.
    prepare (cubase, key);
    Edits::MidiChoices choices;
    choices.typeOrFunction = 1; // CC, no channel and no value yet
    choices.name = "Before";

    const auto first = Edits::changeMidiChoice (edits, key, Edits::MidiField::typeOrFunction, choices);
    EXPECT_TRUE (first.result.wasOk());
    EXPECT_FALSE (first.complete);
    EXPECT_EQ (first.shown.channelOrZone, 1) << "a first type takes channel 1";
    EXPECT_EQ (record (key).getProperty (DocIds::type).toString(), "cc");
    EXPECT_EQ (record (key).getProperty (DocIds::valueType).toString(), "func");
    EXPECT_FALSE (ordel::slotFlags().slotChanged[0]);

    // The next change starts from the shown choices, so the channel filled in by the first call is
    // kept.
    auto whole = first.shown;
    whole.valueOrPort = 74;
    const auto second = Edits::changeMidiChoice (edits, key, Edits::MidiField::valueOrPort, whole);
    // With a value, the choice is whole: the kind becomes "midi", slot 0 is marked, and
    // freedFunction reports the function the key held.
    EXPECT_TRUE (second.complete);
    EXPECT_EQ (second.freedFunction, "Before");
    EXPECT_EQ (record (key).getProperty (DocIds::valueType).toString(), "midi");
    EXPECT_EQ (ordel::intProperty (record (key), DocIds::value), 74);
    EXPECT_TRUE (ordel::slotFlags().slotChanged[0]);

    // Nothing chosen in the list that changed: nothing written.
    Edits::MidiChoices empty;
    // Changing a list with nothing chosen is refused.
    EXPECT_TRUE (Edits::changeMidiChoice (edits, key, Edits::MidiField::channelOrZone, empty).wasRefused());
}

TEST_F (AssignmentEditsTest, HuiZonesAndPortsNameTheirFunctionOrAUserDefinedAddress)
{
    struct AddressCase
    {
        int zone, port, value;
        const char* name;
    };
    // A zone alone shows function 120, the user-defined address, and stays incomplete. Adding a
    // port resolves a listed pair (0x0E, 0x43) to function 1, "Stop". An unlisted pair keeps 120
    // and is named "#" followed by zone and port in two hex digits each, as in "#0E46".
    for (const auto& c : { AddressCase { 0x0E, 0x43, 1, "Stop" }, AddressCase { 0x0E, 0x46, 120, "#0E46" } })
    {
        prepare (proTools, key);
        Edits::MidiChoices choices;
        choices.channelOrZone = c.zone;
        const auto zoneOnly = Edits::changeMidiChoice (edits, key, Edits::MidiField::channelOrZone, choices);
        EXPECT_EQ (zoneOnly.shown.typeOrFunction, 120) << "a zone alone is a user-defined address";
        EXPECT_FALSE (zoneOnly.complete);

        auto withPort = zoneOnly.shown;
        withPort.valueOrPort = c.port;
        const auto outcome = Edits::changeMidiChoice (edits, key, Edits::MidiField::valueOrPort, withPort);
        EXPECT_TRUE (outcome.complete);
        EXPECT_EQ (outcome.shown.typeOrFunction, c.value);
        EXPECT_EQ (outcome.shown.name, c.name);
        EXPECT_EQ (ordel::intProperty (record (key), DocIds::value), c.value);
        EXPECT_EQ (record (key).getProperty (DocIds::name).toString(), c.name);
        EXPECT_EQ (record (key).getProperty (DocIds::valueType).toString(), "hui");
        EXPECT_EQ (ordel::intProperty (record (key), DocIds::val1), c.zone);
        EXPECT_EQ (ordel::intProperty (record (key), DocIds::val2), c.port);
    }

    // "(user define)" chosen in the function list waits for its address.
    prepare (proTools, key);
    Edits::MidiChoices userDefined;
    userDefined.typeOrFunction = 120;
    // Choosing the user-defined function alone is incomplete and leaves the old name in place.
    const auto waiting = Edits::changeMidiChoice (edits, key, Edits::MidiField::typeOrFunction, userDefined);
    EXPECT_FALSE (waiting.complete);
    EXPECT_EQ (record (key).getProperty (DocIds::name).toString(), "Before");
}

//==========================================================================================
// Names

TEST_F (AssignmentEditsTest, NamesAreCutToSixteenAndARefusedNameStillSendsTheSlot)
{
    prepare (cubase, key);
    // Names are cut to their first sixteen characters: "A name much long".
    EXPECT_TRUE (Edits::nameKey (edits, key, "A name much longer than sixteen").result.wasOk());
    EXPECT_EQ (record (key).getProperty (DocIds::name).toString(), "A name much long");

    ordel::slotFlags().reset();
    // A name holding "é" is refused and the stored name stays, yet slot 0 is still marked for
    // sending.
    const auto refusedName = Edits::nameKey (edits, key, juce::String::fromUTF8 ("Caf\xc3\xa9"));
    EXPECT_TRUE (refusedName.wasRefused());
    EXPECT_TRUE (ordel::slotFlags().slotChanged[0]);
    EXPECT_EQ (record (key).getProperty (DocIds::name).toString(), "A name much long");

    // An empty name is accepted and sets diyNameQ to 0.
    EXPECT_TRUE (Edits::nameKey (edits, key, "").result.wasOk());
    EXPECT_EQ (ordel::intProperty (record (key), DocIds::diyNameQ), 0);

    // A mouse-wheel step keeps its kind when named.
    record (key).setProperty (DocIds::valueType, "mouse", nullptr);
    record (key).setProperty (DocIds::keyName, "Wheel Up", nullptr);
    Edits::nameKey (edits, key, "Scroll");
    // Unlike namedKey, where naming turns a function into a hotkey, a mouse-wheel record keeps the
    // kind "mouse".
    EXPECT_EQ (record (key).getProperty (DocIds::valueType).toString(), "mouse");
}

TEST_F (AssignmentEditsTest, TheMidiPagesNameWritesOnlyAWholeChoice)
{
    prepare (cubase, key);
    Edits::MidiChoices half;
    half.typeOrFunction = 0;
    ordel::slotFlags().reset();
    // A half-made choice is not refused. Neither the name nor the choice is written, but slot 0 is
    // marked all the same.
    EXPECT_TRUE (Edits::nameMidiAssignment (edits, key, "Half", half).result.wasOk());
    EXPECT_EQ (record (key).getProperty (DocIds::name).toString(), "Before");
    EXPECT_TRUE (ordel::slotFlags().slotChanged[0]) << "the slot goes out again all the same";

    // A whole choice writes the MIDI kind, its channel and the name together in one call.
    Edits::MidiChoices whole { 1, 2, 64, Edits::MidiChoices::none, {} };
    Edits::nameMidiAssignment (edits, key, "Whole", whole);
    EXPECT_EQ (record (key).getProperty (DocIds::valueType).toString(), "midi");
    EXPECT_EQ (record (key).getProperty (DocIds::name).toString(), "Whole");
    EXPECT_EQ (ordel::intProperty (record (key), DocIds::chan), 2);

    // On the HUI DAW "(blank)" is a whole choice too, and only the kind and name are written.
    prepare (proTools, key);
    Edits::MidiChoices blank;
    blank.typeOrFunction = 0;
    Edits::nameMidiAssignment (edits, key, "Nothing", blank);
    EXPECT_EQ (record (key).getProperty (DocIds::valueType).toString(), "hui");
    EXPECT_EQ (record (key).getProperty (DocIds::name).toString(), "Nothing");
    // The HUI blank writes only the kind and name, so value keeps 5 from the starting record.
    EXPECT_EQ (ordel::intProperty (record (key), DocIds::value), 5);
}

//==========================================================================================
// Shortcuts

TEST_F (AssignmentEditsTest, AShortcutKeepsACustomNameAndConfirmingNothingWritesNothing)
{
    prepare (cubase, key);
    // diyNameQ 1 marks the current name as the user's, so capturing a shortcut must keep "Before"
    // and show no display text.
    record (key).setProperty (DocIds::diyNameQ, 1, nullptr);
    // Three combinations. The second's code is stored under key2 with the key name "PageUp". The
    // third's last flag shows up as alt3, and the first's second flag as shift.
    const auto outcome = Edits::assignShortcut (
        edits, key, { { keyCodeS, true, true, false }, { 0x4B, false, false, false }, { 0x04, false, false, true } });
    EXPECT_FALSE (outcome.showsDisplayText);
    EXPECT_EQ (record (key).getProperty (DocIds::name).toString(), "Before");
    EXPECT_EQ (ordel::intProperty (record (key), key2), 0x4B);
    EXPECT_EQ (record (key).getProperty (keyName2).toString(), "PageUp");
    EXPECT_EQ (ordel::intProperty (record (key), alt3), 1);
    EXPECT_EQ (ordel::intProperty (record (key), DocIds::shift), 1);
    EXPECT_EQ (outcome.freedFunction, "Before");

    ordel::slotFlags().reset();
    edits.startNewHistory();
    // Confirming an empty capture succeeds and marks slot 0 but writes nothing, so there is no
    // undo step.
    const auto nothing = Edits::assignShortcut (edits, key, {});
    EXPECT_TRUE (nothing.result.wasOk());
    EXPECT_TRUE (ordel::slotFlags().slotChanged[0]);
    EXPECT_FALSE (edits.canUndo());

    // A capture with code −1, and one of four default-made combinations, are both refused.
    EXPECT_TRUE (Edits::assignShortcut (edits, key, { { -1, false, false, false } }).wasRefused());
    EXPECT_TRUE (Edits::assignShortcut (edits, key, { {}, {}, {}, {} }).wasRefused());
}

//==========================================================================================
// Slots

TEST_F (AssignmentEditsTest, SlotsTheirDawsAndLinks)
{
    prepare (cubase, key);

    // Choosing the DAW slot 0 already drives changes nothing and marks nothing; DAW 19 is refused.
    EXPECT_TRUE (Edits::chooseDaw (edits, cubase).result.wasOk());
    EXPECT_FALSE (ordel::slotFlags().slotChanged[0]) << "choosing the DAW it drives changes nothing";
    EXPECT_TRUE (Edits::chooseDaw (edits, 19).wasRefused());

    // The third argument picks the slot: DAW 5 goes to slot 1, and only slot 1 is marked.
    EXPECT_TRUE (Edits::chooseDaw (edits, 5, 1).result.wasOk());
    EXPECT_EQ (document.getSlotDaw (1), 5);
    EXPECT_TRUE (ordel::slotFlags().slotChanged[1]);
    EXPECT_FALSE (ordel::slotFlags().slotChanged[0]);

    // Removing a DAW withdraws the slot's waiting edit: the unit keeps what it holds.
    EXPECT_TRUE (Edits::removeDaw (edits, 1).result.wasOk());
    EXPECT_FALSE (document.getSlotDaw (1).has_value());
    EXPECT_FALSE (ordel::slotFlags().slotChanged[1]);
    ASSERT_TRUE (edits.undo());
    EXPECT_EQ (document.getSlotDaw (1), 5);

    // A slot cannot link to its own index, so index 0 from slot 0 is refused. Link index 2 is
    // stored as daw3 and in slotLinkFlags[0][2].
    EXPECT_TRUE (Edits::setLinkFlag (edits, 0, true, 0).wasRefused());
    ASSERT_TRUE (Edits::setLinkFlag (edits, 2, true, 0).result.wasOk());
    EXPECT_EQ (ordel::intProperty (document.getSlot (0), DocIds::daw3), 1);
    EXPECT_EQ (ordel::slotFlags().slotLinkFlags[0][2], 1);

    ordel::slotFlags().reset();
    record (key).setProperty (DocIds::name, "Edited", nullptr);
    // Resetting slot 0 clears its link and overwrites the edited control's name, and marks the
    // slot.
    ASSERT_TRUE (Edits::resetSlot (edits, 0).result.wasOk());
    EXPECT_EQ (ordel::intProperty (document.getSlot (0), DocIds::daw3), 0);
    EXPECT_NE (record (key).getProperty (DocIds::name).toString(), "Edited");
    EXPECT_TRUE (ordel::slotFlags().slotChanged[0]);
}

// Whole-assignment rules by kind. "null" is whole and "nil" or an unknown kind is not. "func"
// needs a value other than −1. "hotkey" needs a key or a name. "midi" needs a known type and a
// channel, and note and cc values must fit 0 to 127; pitch bend needs no value. "mouse" needs its
// step in keyName. "hui" value 0 is whole, while 120 needs both zone and port.
TEST (AssignmentEditsCompleteness, WhatAWholeAssignmentIs)
{
    struct RecordCase
    {
        const char* what;
        Properties properties;
        bool complete;
    };
    const RecordCase cases[] {
        { "never assigned", { { &DocIds::valueType, "nil" } }, false },
        { "explicit blank", { { &DocIds::valueType, "null" } }, true },
        { "unknown kind", { { &DocIds::valueType, "sparkle" } }, false },
        { "note function", { { &DocIds::valueType, "func" }, { &DocIds::value, 94 } }, true },
        { "HUI switch without a listed pair", { { &DocIds::valueType, "func" }, { &DocIds::value, -1 } }, false },
        { "HUI knob function",
          { { &DocIds::valueType, "func" }, { &DocIds::value, 2 }, { &DocIds::val1, 0x40 }, { &DocIds::val2, 2 } },
          true },
        { "shortcut", { { &DocIds::valueType, "hotkey" }, { &DocIds::key, 0x16 } }, true },
        { "named shortcut without a key", { { &DocIds::valueType, "hotkey" }, { &DocIds::name, "Mine" } }, true },
        { "empty shortcut", { { &DocIds::valueType, "hotkey" } }, false },
        { "MIDI cc",
          { { &DocIds::valueType, "midi" }, { &DocIds::type, "cc" }, { &DocIds::chan, 16 }, { &DocIds::value, 127 } },
          true },
        { "MIDI without channel",
          { { &DocIds::valueType, "midi" }, { &DocIds::type, "cc" }, { &DocIds::value, 1 } },
          false },
        { "MIDI note out of range",
          { { &DocIds::valueType, "midi" }, { &DocIds::type, "note" }, { &DocIds::chan, 1 }, { &DocIds::value, 128 } },
          false },
        { "pitch bend", { { &DocIds::valueType, "midi" }, { &DocIds::type, "pitch" }, { &DocIds::chan, 2 } }, true },
        { "MIDI of an unknown type",
          { { &DocIds::valueType, "midi" }, { &DocIds::type, "sysex" }, { &DocIds::chan, 2 } },
          false },
        { "wheel", { { &DocIds::valueType, "mouse" }, { &DocIds::keyName, "Wheel Down" } }, true },
        { "mouse without a step", { { &DocIds::valueType, "mouse" } }, false },
        { "HUI blank", { { &DocIds::valueType, "hui" }, { &DocIds::value, 0 } }, true },
        { "HUI address",
          { { &DocIds::valueType, "hui" }, { &DocIds::value, 120 }, { &DocIds::val1, 0x0E }, { &DocIds::val2, 0x46 } },
          true },
        { "HUI zone without port",
          { { &DocIds::valueType, "hui" }, { &DocIds::value, 120 }, { &DocIds::val1, 0x0E }, { &DocIds::val2, -1 } },
          false },
    };
    for (const auto& c : cases)
    {
        // A bare control tree outside any document, so only the properties a case sets are
        // present.
        juce::ValueTree record (DocIds::ctl);
        for (const auto& [name, value] : c.properties)
            record.setProperty (*name, value, nullptr);
        EXPECT_EQ (ordel::AssignmentEdits::isCompleteAssignment (record), c.complete) << c.what;
    }
    // A default-made, invalid ValueTree is never a whole assignment.
    EXPECT_FALSE (ordel::AssignmentEdits::isCompleteAssignment ({}));
}

} // namespace
