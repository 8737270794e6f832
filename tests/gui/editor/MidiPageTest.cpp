/*
 * Tests the MIDI assignment page, which edits the selected control through four combo boxes (type,
 * channel, value, rotation) and a name editor. The fixture wires a PageHarness so that selecting a
 * control calls showAssignment once per selector. A refresh recomputes the row captions from
 * ControlRecords::usesMidiLists for the current DAW and control. Each choice is then checked in
 * the document record, in the first seven bytes of the encoded record sent to the controller, and
 * in the slot marks and refresh counts. Under DAW 2 the rows choose a MIDI message; under DAW 3
 * they choose a listed function, a zone and a port.
 */
#include "PageHarness.h"
#include "model/ControlRecords.h"

#include "catalogue/DawCatalogue.h"
#include "editor/EditorColours.h"
#include "editor/MidiPage.h"
#include "model/DocumentIds.h"
#include "model/Values.h"

#include <gtest/gtest.h>

namespace
{
using namespace ordel;
using namespace ordel::test;
using NsQ7mira::MidiPage;
namespace Catalogue = ordel::DawCatalogue;

// DAW numbers written into slot 0 by useDaw. Under 2 the rows are the MIDI lists; under 3 they are
// function, zone and port, as the captions in the tests show.
constexpr int cubase = 2;
constexpr int proTools = 3;

using Bytes = std::vector<std::uint8_t>;

/** The MIDI page alone, with the main view's refresh and selection for it. */
struct MidiPageTest : ::testing::Test
{
    PageHarness harness;
    // Later tests set properties through `document` and the page sees them, so it reaches the
    // bench's own tree.
    MappingDocument document = harness.bench.document();
    // Declared after `harness`: members are initialised in declaration order, and the page needs
    // the harness's edits and owner.
    MidiPage page { harness.bench.edits(), harness.owner };

    MidiPageTest()
    {
        // The page asks its owner to show a MIDI assignment. Forwarding the request back to
        // showAssignment closes the loop the main view would close.
        harness.owner.onShowMidiAssignment = [this] (NsQ7mira::MappableButton& button, juce::Component& selector)
        { page.showAssignment (button, selector); };
        // The captions depend on both the slot's DAW (0 when none is set) and the selected
        // control's id. usesMidiLists picks between the MIDI captions and the function captions.
        harness.onRefresh = [this]
        {
            page.setCaptions (
                ControlRecords::usesMidiLists (document.getCurrentDaw().value_or (0), harness.control.getItemId()));
        };
        // Selecting a control fills every selector from its record, one showAssignment call per
        // selector.
        harness.onSelect = [this]
        {
            for (auto* selector : selectors())
                page.showAssignment (harness.control, *selector);
        };
        harness.show (page);
        // Every test starts on the MIDI lists unless it switches DAW itself.
        useDaw (cubase);
    }

    std::array<juce::ComboBox*, 4> selectors()
    {
        return { &page.getTypeSelector(), &page.getChannelSelector(), &page.getValueSelector(),
                 &page.getRotationSelector() };
    }

    void useDaw (int daw)
    {
        harness.bench.setSlotDaw (0, daw);
        harness.refresh();
    }

    juce::ComboBox& type() { return page.getTypeSelector(); }
    juce::ComboBox& channel() { return page.getChannelSelector(); }
    juce::ComboBox& value() { return page.getValueSelector(); }
    juce::ComboBox& rotation() { return page.getRotationSelector(); }

    // Labels are collected from the page's direct children in child order, skipping the name
    // editor, which is also a Label. `row` counts from 1, so caption (1) is the first label.
    juce::String caption (int row)
    {
        // The captions are the labels above the selectors, in row order.
        juce::Array<juce::Label*> labels;
        for (auto* child : page.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label != &page.getNameEditor())
                labels.add (label);
        return labels[row - 1]->getText();
    }

    Bytes encoded (int id)
    {
        const auto bytes = harness.encodedRecord (0, id);
        // Only the first seven bytes; byte 7 holds the packed flags, read on their own by
        // packedFlags.
        return { bytes.begin(), bytes.begin() + 7 };
    }

    int packedFlags (int id) { return harness.encodedRecord (0, id)[7]; }
};

// Control 10, a strip button assigned a function, gets 5 message types and a value list named by
// note. Choosing CC turns the record into a midi one on channel 1. Channel item 9 stores channel
// 10 and value item 7 stores 7, giving the caption "CC7".
TEST_F (MidiPageTest, AMidiMessageIsChosenRowByRow)
{
    harness.select (10);
    ASSERT_EQ (textProperty (harness.record (10), DocIds::valueType), "func");
    EXPECT_EQ (caption (1), "Message Type");
    EXPECT_EQ (caption (2), "Channel");
    EXPECT_EQ (caption (3), "Message Value");
    EXPECT_EQ (type().getNumItems(), 5);
    EXPECT_EQ (type().getItemText (3), "Pitch Bend");
    EXPECT_EQ (value().getItemText (60), "60)  C4");
    harness.clearSlotMarks();

    // Item 1 of the type list is CC, as the record's type "cc" confirms.
    chooseItem (type(), 1); // CC
    auto r = harness.record (10);
    EXPECT_EQ (textProperty (r, DocIds::type), "cc");
    EXPECT_EQ (intProperty (r, DocIds::chan), 1); // no channel before: the first
    EXPECT_EQ (textProperty (r, DocIds::valueType), "midi");
    EXPECT_EQ (textProperty (r, DocIds::name), ""); // a MIDI message has no name of its function
    EXPECT_TRUE (harness.slotMarked());
    EXPECT_EQ (value().getItemText (7), "7) Volume*(GM)");
    EXPECT_EQ (value().getItemText (3), "3) --");

    // Channel items count from 0 and stored channels from 1, so item 9 is written as chan 10.
    chooseItem (channel(), 9);
    chooseItem (value(), 7);
    r = harness.record (10);
    EXPECT_EQ (intProperty (r, DocIds::chan), 10);
    EXPECT_EQ (intProperty (r, DocIds::value), 7);
    EXPECT_EQ (harness.control.getButtonText(), "CC7");
    // After the choices above, the record as sent must match these seven bytes exactly.
    EXPECT_EQ (encoded (10), (Bytes { 0x0B, 0x0B, 0x09, 0x07, 0x7F, 0x00, 0x00 }));
    EXPECT_TRUE (harness.controllerFollows());

    // Program change and its placeholder values.
    chooseItem (type(), 2);
    EXPECT_EQ (textProperty (harness.record (10), DocIds::type), "program");
    EXPECT_EQ (value().getItemText (5), "5) ---");
    // Switching to program change keeps value item 7, the value chosen for CC.
    EXPECT_EQ (value().getSelectedItemIndex(), 7);
}

TEST_F (MidiPageTest, PitchBendDisablesTheValueListAtItsFirstItem)
{
    harness.select (11);
    // Item 3 is "Pitch Bend" (checked above). It takes no value, so the value list is disabled and
    // parked at its placeholder item 0.
    chooseItem (type(), 3);

    EXPECT_EQ (textProperty (harness.record (11), DocIds::type), "pitch");
    EXPECT_FALSE (value().isEnabled());
    EXPECT_EQ (value().getSelectedItemIndex(), 0);
    EXPECT_EQ (value().getItemText (0), "0) ---");

    // Going back to item 0 enables the value list again.
    chooseItem (type(), 0);
    EXPECT_TRUE (value().isEnabled());
}

// Opening the type list and dismissing it without a new choice still rewrites the record,
// unchanged. It also marks the slot, sets slotCaptionDirty and asks the owner for exactly one
// refresh.
TEST_F (MidiPageTest, OpeningTheListOfTheShownTypeStillWritesAndSendsTheRecord)
{
    harness.select (1); // a knob: a controller message
    const auto before = harness.record (1).createCopy();
    harness.clearSlotMarks();
    // Cleared so the later check proves this action set it.
    NsQ7mira::editorState().slotCaptionDirty = false;

    openAndDismiss (type());

    EXPECT_TRUE (harness.slotMarked());
    EXPECT_TRUE (NsQ7mira::editorState().slotCaptionDirty);
    EXPECT_TRUE (harness.record (1).isEquivalentTo (before));
    EXPECT_EQ (harness.owner.refreshes, 1);
}

// Control 1 is a knob, the only kind that gets the rotation row. The ids in the loop below have a
// channel row but no rotation row.
TEST_F (MidiPageTest, OnlyKnobsHaveTheRotationRow)
{
    harness.select (1);
    EXPECT_TRUE (rotation().isVisible());
    EXPECT_EQ (rotation().getItemText (0), "1) Incremental");
    EXPECT_EQ (rotation().getItemText (1), "2) Numerical");
    // Rotation in row 4, the name row below it.
    EXPECT_EQ (rotation().getY(), 330);

    chooseItem (rotation(), 1);
    // Rotation item 1 is stored as rotate 2: items count from 0, stored values from 1.
    EXPECT_EQ (intProperty (harness.record (1), DocIds::rotate), 2);
    EXPECT_EQ (packedFlags (1), 0x10);
    EXPECT_TRUE (harness.controllerFollows());

    // 19 is the fader, 10 a strip button and 101 a key. The loop ends with 101 selected, which the
    // name-editor checks below rely on.
    for (int id : { 19, 10, 101 })
    {
        harness.select (id);
        EXPECT_FALSE (rotation().isVisible()) << id;
        EXPECT_TRUE (channel().isVisible()) << id;
    }
    // Only keys have a name here; it takes row 4 without the rotation row.
    EXPECT_TRUE (page.getNameEditor().isVisible());
    EXPECT_EQ (page.getNameEditor().getY(), 330);
    harness.select (10);
    EXPECT_FALSE (page.getNameEditor().isVisible());
}

// Under DAW 3, key 101 lists 121 functions from "(blank)" at 0 to "(user define)" at 120, 29 zones
// 0x00 to 0x1C and 10 ports. Zone 0x0E with port 0x43 matches listed function 1, "Stop". The
// record becomes hui with value 1, name "Stop", val1 the zone and val2 the port.
TEST_F (MidiPageTest, ProToolsZoneAndPortOfAListedFunctionChooseAndNameIt)
{
    useDaw (proTools);
    harness.select (101);
    EXPECT_EQ (caption (1), "Function");
    EXPECT_EQ (caption (2), "Value 1");
    EXPECT_EQ (caption (3), "Value 2");
    EXPECT_EQ (type().getNumItems(), 121);
    EXPECT_EQ (type().getItemText (0), "0) (blank)");
    EXPECT_EQ (type().getItemText (1), "1) Stop");
    EXPECT_EQ (channel().getNumItems(), 29);
    EXPECT_EQ (channel().getItemText (28), "0x1C");
    EXPECT_EQ (value().getNumItems(), 10);
    EXPECT_EQ (value().getItemText (0), "0x00");
    EXPECT_EQ (value().getItemText (9), "0x48");
    EXPECT_FALSE (rotation().isVisible());

    // The zone list runs from 0x00 in steps of one, so the item index equals the zone.
    chooseItem (channel(), 0x0E);
    // The port list is not one value per step (item 0 is 0x00, item 9 is 0x48), so the port
    // differs from the item index.
    chooseItem (value(), 4); // 0x43

    EXPECT_EQ (type().getText(), "1) Stop");
    EXPECT_EQ (page.getNameEditor().getText(), "Stop");
    const auto r = harness.record (101);
    EXPECT_EQ (textProperty (r, DocIds::valueType), "hui");
    EXPECT_EQ (textProperty (r, DocIds::name), "Stop");
    EXPECT_EQ (intProperty (r, DocIds::value), 1);
    EXPECT_EQ (intProperty (r, DocIds::val1), 0x0E);
    EXPECT_EQ (intProperty (r, DocIds::val2), 0x43);
    EXPECT_EQ (encoded (101), (Bytes { 0x0B, 0x0B, 0x00, 0x0F, 0x0E, 0x2F, 0x43 }));
    EXPECT_TRUE (harness.controllerFollows());
    // The controller's text for the record's position, past its first character, is 16 characters:
    // two spaces, "Stop", then padding.
    EXPECT_EQ (harness.bench.heldTexts (0)[Catalogue::getRecordPosition (101)].substring (1), "  Stop          ");
}

// A zone and port that match no listed function become function 120 with a name of "#" and the two
// bytes in hex: zone 0x0E and port 0x46 give "#0E46".
TEST_F (MidiPageTest, ProToolsZoneAndPortOfNoFunctionAreAUserDefinedSwitch)
{
    useDaw (proTools);
    harness.select (101);
    chooseItem (channel(), 0x0E);
    // Port item 7 is 0x46.
    chooseItem (value(), 7); // 0x46

    const auto r = harness.record (101);
    EXPECT_EQ (intProperty (r, DocIds::value), 120);
    EXPECT_EQ (textProperty (r, DocIds::name), "#0E46");
    EXPECT_EQ (intProperty (r, DocIds::val1), 0x0E);
    EXPECT_EQ (intProperty (r, DocIds::val2), 0x46);
    EXPECT_EQ (type().getText(), "120) (user define)");
    EXPECT_EQ (page.getNameEditor().getText(), "#0E46");
    // The page keeps showing the pair chosen.
    EXPECT_EQ (channel().getSelectedItemIndex(), 0x0E);
    EXPECT_EQ (value().getSelectedItemIndex(), 7);
}

// Choosing a listed function fills in its zone and port. For "Record" that is 0x0E and 0x45, which
// select zone item 0x0E and port item 6.
TEST_F (MidiPageTest, ProToolsFunctionsFromTheListAndBlank)
{
    useDaw (proTools);
    harness.select (10);
    harness.clearSlotMarks();

    chooseItem (type(), 5); // Record
    auto r = harness.record (10);
    EXPECT_EQ (textProperty (r, DocIds::valueType), "hui");
    EXPECT_EQ (textProperty (r, DocIds::name), "Record");
    EXPECT_EQ (intProperty (r, DocIds::value), 5);
    EXPECT_EQ (intProperty (r, DocIds::val1), 0x0E);
    EXPECT_EQ (intProperty (r, DocIds::val2), 0x45);
    EXPECT_EQ (channel().getSelectedItemIndex(), 0x0E);
    EXPECT_EQ (value().getSelectedItemIndex(), 6);
    EXPECT_TRUE (harness.slotMarked());
    EXPECT_EQ (encoded (10), (Bytes { 0x0B, 0x0B, 0x00, 0x0F, 0x0E, 0x2F, 0x45 }));

    // "(blank)": no address, nothing sent, no name.
    chooseItem (type(), 0);
    r = harness.record (10);
    EXPECT_EQ (textProperty (r, DocIds::valueType), "hui");
    EXPECT_EQ (intProperty (r, DocIds::val1), -1);
    EXPECT_EQ (intProperty (r, DocIds::val2), -1);
    EXPECT_EQ (intProperty (r, DocIds::value), 0);
    EXPECT_EQ (textProperty (r, DocIds::name), "");
    EXPECT_EQ (channel().getSelectedId(), 0);
    EXPECT_EQ (value().getSelectedId(), 0);
    // Next to the "Record" bytes above, only bytes 4 and 6, which held the zone and the port,
    // change.
    EXPECT_EQ (encoded (10), (Bytes { 0x0B, 0x0B, 0x00, 0x0F, 0x7F, 0x2F, 0x7F }));
    EXPECT_TRUE (harness.controllerFollows());

    // "(user define)" alone writes nothing: zone and port come next.
    const auto before = harness.record (10).createCopy();
    // Item 120 on its own leaves the record exactly as it was.
    chooseItem (type(), 120);
    EXPECT_TRUE (harness.record (10).isEquivalentTo (before));
}

// Fader 19 lists 9 functions and knob 1 lists 8; only the type row is shown for them. A choice
// writes a func record whose val1 is 0x20 for the fader and 0x40 for the knob.
TEST_F (MidiPageTest, ProToolsFadersAndKnobsTakeTheirOwnFunctions)
{
    useDaw (proTools);
    harness.select (19);
    EXPECT_EQ (type().getNumItems(), 9);
    EXPECT_EQ (type().getItemText (8), "8) VolumeM");
    EXPECT_FALSE (channel().isVisible());
    EXPECT_FALSE (value().isVisible());
    harness.clearSlotMarks();

    chooseItem (type(), 2);
    auto r = harness.record (19);
    EXPECT_EQ (textProperty (r, DocIds::valueType), "func");
    // Names count from 1 while items count from 0: fader item 2 is "Volume 3" and knob item 3
    // below is "Pan 4". Value and val2 keep the item index.
    EXPECT_EQ (textProperty (r, DocIds::name), "Volume 3");
    EXPECT_EQ (intProperty (r, DocIds::value), 2);
    EXPECT_EQ (intProperty (r, DocIds::val1), 0x20);
    EXPECT_EQ (intProperty (r, DocIds::val2), 2);
    EXPECT_TRUE (harness.slotMarked());
    EXPECT_EQ (encoded (19), (Bytes { 0x0B, 0x0B, 0x00, 0x02, 0x00, 0x22, 0x00 }));

    // A second choice is a fader function too.
    chooseItem (type(), 8);
    EXPECT_EQ (textProperty (harness.record (19), DocIds::valueType), "func");
    EXPECT_EQ (encoded (19), (Bytes { 0x0B, 0x0B, 0x00, 0x08, 0x00, 0x28, 0x00 }));

    harness.select (1);
    EXPECT_EQ (type().getNumItems(), 8);
    chooseItem (type(), 3);
    r = harness.record (1);
    EXPECT_EQ (textProperty (r, DocIds::valueType), "func");
    EXPECT_EQ (textProperty (r, DocIds::name), "Pan 4");
    EXPECT_EQ (intProperty (r, DocIds::val1), 0x40);
    EXPECT_EQ (encoded (1), (Bytes { 0x0B, 0x0B, 0x00, 0x43, 0x40, 0x00, 0x00 }));
    EXPECT_TRUE (harness.controllerFollows());
}

// Pedals 213 and 214 keep the MIDI lists even under DAW 3: 5 types, 16 channels, 128 values and no
// rotation row.
TEST_F (MidiPageTest, ProToolsPedalsAreMidiControls)
{
    useDaw (proTools);
    for (int pedal : { 213, 214 })
    {
        harness.select (pedal);
        EXPECT_EQ (caption (1), "Message Type") << pedal;
        EXPECT_EQ (type().getNumItems(), 5);
        EXPECT_EQ (channel().getNumItems(), 16);
        EXPECT_EQ (value().getNumItems(), 128);
        EXPECT_FALSE (rotation().isVisible());
    }
    // After the loop 214 is selected, so this choice lands on it.
    chooseItem (type(), 1);
    EXPECT_EQ (textProperty (harness.record (214), DocIds::valueType), "midi");
    EXPECT_EQ (textProperty (harness.record (214), DocIds::type), "cc");
}

// Renaming a chosen function changes only the name: value, val1 and val2 are compared one by one
// with the copy taken before.
TEST_F (MidiPageTest, ProToolsNameOfAChosenFunctionChangesOnlyTheName)
{
    useDaw (proTools);
    harness.select (101);
    chooseItem (type(), 5);
    const auto before = harness.record (101).createCopy();

    typeIntoLabel (page.getNameEditor(), "Rec!");

    const auto r = harness.record (101);
    EXPECT_EQ (textProperty (r, DocIds::name), "Rec!");
    EXPECT_EQ (textProperty (r, DocIds::valueType), "hui");
    for (const auto& property : { DocIds::value, DocIds::val1, DocIds::val2 })
        EXPECT_EQ (r.getProperty (property), before.getProperty (property)) << property.toString();
    EXPECT_EQ (harness.bench.encodedTexts (0)[Catalogue::getRecordPosition (101)].substring (1), "  Rec!          ");
}

// Keys 101, 133, 149 and 165 are locked to 117. Selecting 133 shows and edits 117's record while
// 133's own record stays unchanged. Every other key locked to 117 then shows 117's name.
TEST_F (MidiPageTest, ALockedKeyShowsAndWritesTheKeyItIsLockedTo)
{
    for (int id : { 101, 117, 133, 149, 165 })
        document.getControl (id).setProperty (DocIds::lockBy, 117, nullptr);
    document.getControl (117).setProperty (DocIds::name, "Owner", nullptr);
    // Buttons for the keys, so their captions can be read at the end.
    harness.addKeyButtons ({ 101, 117, 133, 149, 165 });
    harness.select (133);
    EXPECT_EQ (page.getNameEditor().getText(), "Owner");
    const auto ownBefore = document.getControl (133).createCopy();

    chooseItem (type(), 1);
    chooseItem (value(), 64);

    const auto owner = document.getControl (117);
    EXPECT_EQ (textProperty (owner, DocIds::valueType), "midi");
    EXPECT_EQ (textProperty (owner, DocIds::type), "cc");
    EXPECT_EQ (intProperty (owner, DocIds::value), 64);
    EXPECT_EQ (textProperty (owner, DocIds::name), "Owner"); // a key keeps the name on the page
    EXPECT_TRUE (document.getControl (133).isEquivalentTo (ownBefore));
    for (int id : { 101, 149, 165 })
        EXPECT_EQ (harness.keyButton (id).getButtonText(), "Owner") << id;
}

// Control 111 under DAW 3 cannot be changed. A choice writes nothing and marks no slot, but the
// editor still refreshes, and the type selector returns to the record's value (-1 if it has none).
TEST_F (MidiPageTest, AFixedControlOnProToolsIsNotWrittenButTheEditorRefreshes)
{
    useDaw (proTools);
    harness.select (111);
    harness.clearSlotMarks();
    const auto before = harness.record (111).createCopy();

    chooseItem (type(), 5);

    EXPECT_TRUE (harness.record (111).isEquivalentTo (before));
    EXPECT_FALSE (harness.slotMarked());
    EXPECT_GE (harness.owner.refreshes, 1);
    EXPECT_EQ (type().getSelectedItemIndex(), intProperty (before, DocIds::value, -1));
}

// A name with a character the controller cannot show is refused. The record stays as it was, the
// old name comes back, and the slot is still marked.
TEST_F (MidiPageTest, ANameTheControllerCannotShowIsRefusedAndTheOldNameComesBack)
{
    harness.select (102);
    chooseItem (type(), 0); // a note: every row has a choice now
    typeIntoLabel (page.getNameEditor(), "Old name");
    ASSERT_EQ (textProperty (harness.record (102), DocIds::name), "Old name");
    harness.clearSlotMarks();
    const auto before = harness.record (102).createCopy();

    // Setting the text with a synchronous notification takes the same path as typing.
    page.getNameEditor().setText (juce::String::fromUTF8 ("Na\xc3\xafve"), juce::sendNotificationSync);

    EXPECT_TRUE (harness.record (102).isEquivalentTo (before));
    EXPECT_TRUE (harness.slotMarked());
    EXPECT_EQ (page.getNameEditor().getText(), "Old name");

    // Typing keeps to 16 printable characters.
    typeIntoLabel (page.getNameEditor(), juce::String::fromUTF8 ("Twenty\xc3\xa9 characters long"));
    // The multi-byte character is dropped, and of the remaining "Twenty characters long" the first
    // 16 characters are kept.
    EXPECT_EQ (textProperty (harness.record (102), DocIds::name), "Twenty character");
}

// A midi record with an unknown type, chan 99, value 999 and rotate -4 shows as a note with no
// channel or value. Choosing value 5 and channel item 2 writes a valid record: value 5, chan 3. A
// hui record with value 500 and port 0x4A, which is not in the port list, shows only zone 0x0E.
// Choosing port 0x41 then finds function 3, "Rewind".
TEST_F (MidiPageTest, ARecordAFileLeftImpossibleIsShownAsNothingAndTheNextChoiceIsSound)
{
    auto midi = document.getControl (12);
    midi.setProperty (DocIds::valueType, "midi", nullptr);
    midi.setProperty (DocIds::type, "sysex", nullptr);
    midi.setProperty (DocIds::chan, 99, nullptr);
    midi.setProperty (DocIds::value, 999, nullptr);
    midi.setProperty (DocIds::rotate, -4, nullptr);
    harness.select (12);
    EXPECT_EQ (type().getText(), "Note"); // an unknown type reads as a note
    // Selected id 0 means nothing is chosen in that selector.
    EXPECT_EQ (channel().getSelectedId(), 0);
    EXPECT_EQ (value().getSelectedId(), 0);

    chooseItem (value(), 5);
    chooseItem (channel(), 2);
    const auto r = harness.record (12);
    EXPECT_EQ (intProperty (r, DocIds::value), 5);
    EXPECT_EQ (intProperty (r, DocIds::chan), 3);
    EXPECT_EQ (textProperty (r, DocIds::valueType), "midi");
    EXPECT_EQ (encoded (12), (Bytes { 0x09, 0x09, 0x02, 0x05, 0x7F, 0x00, 0x00 }));

    useDaw (proTools);
    auto hui = document.getControl (103);
    hui.setProperty (DocIds::valueType, "hui", nullptr);
    hui.setProperty (DocIds::value, 500, nullptr);
    hui.setProperty (DocIds::val1, 0x0E, nullptr);
    hui.setProperty (DocIds::val2, 0x4A, nullptr);
    harness.select (103);
    EXPECT_EQ (type().getSelectedId(), 0);
    EXPECT_EQ (channel().getSelectedItemIndex(), 0x0E);
    EXPECT_EQ (value().getSelectedId(), 0);

    chooseItem (value(), 2); // 0x41: zone 0x0E makes it "Rewind"
    EXPECT_EQ (intProperty (hui, DocIds::value), 3);
    EXPECT_EQ (textProperty (hui, DocIds::name), "Rewind");
    EXPECT_EQ (intProperty (hui, DocIds::val2), 0x41);
    EXPECT_EQ (encoded (103), (Bytes { 0x0B, 0x0B, 0x00, 0x0F, 0x0E, 0x2F, 0x41 }));
    EXPECT_TRUE (harness.controllerFollows());
}

// After deselecting, choices in the selectors write nothing, mark no slot and request no refresh.
// This is checked against a copy of the whole tree.
TEST_F (MidiPageTest, WithoutASelectedControlNothingIsWritten)
{
    harness.select (10);
    harness.deselect();
    harness.clearSlotMarks();
    const auto before = document.getTree().createCopy();

    chooseItem (type(), 1);
    chooseItem (channel(), 4);

    EXPECT_TRUE (document.getTree().isEquivalentTo (before));
    EXPECT_FALSE (harness.slotMarked());
    EXPECT_EQ (harness.owner.refreshes, 0);
}

// The screenshots are kept for a person to look at; the test itself checks only one corner pixel
// and one caption.
TEST_F (MidiPageTest, PageAsTheUserSeesIt)
{
    harness.select (1);
    pump (50);
    const auto knobShot = saveScreenshot (*harness.window(), "midi-page-knob");
    // The pixel just inside the corner shows that the page paints its own background colour.
    EXPECT_EQ (snapshotOf (page).getPixelAt (2, 2), NsQ7mira::EditorColours::pageBackground) << knobShot;

    harness.select (117);
    pump (50);
    saveScreenshot (*harness.window(), "midi-page-key");

    useDaw (proTools);
    harness.select (101);
    pump (50);
    saveScreenshot (*harness.window(), "midi-page-pro-tools-key");
    EXPECT_EQ (caption (1), "Function");
}

} // namespace
