/*
 * Tests the FUNCTION page's palette of DAW functions through a fixture whose refresh and selection
 * callbacks stand in for the main view. Refresh selects the current DAW on the page, rebuilds the
 * palette and disables the functions already in use. Selection shows the palette for the chosen
 * control and scrolls to its function. The helpers set a slot's DAW, free every function, read the
 * visible buttons and click them after scrolling. The tests check labels, the records sent to the
 * controller, undo steps, the highlight, enabling by text, the DAW chooser and the drawn colours.
 */
#include "PageHarness.h"
#include "model/ControlRecords.h"

#include "catalogue/AssignmentTexts.h"
#include "catalogue/DawCatalogue.h"
#include "editor/EditorColours.h"
#include "editor/FuncPage.h"
#include "model/DocumentIds.h"
#include "model/SlotFlags.h"
#include "model/Values.h"

#include <gtest/gtest.h>

namespace
{
using namespace ordel;
using namespace ordel::test;
using NsQ7mira::FuncLayer;
using NsQ7mira::FuncPage;
namespace Catalogue = ordel::DawCatalogue;

// DAW numbers as the chooser numbers them: item index is the number minus one, so "2) Cubase" and
// "5) Ableton Live".
constexpr int cubase = 2;
constexpr int proTools = 3;
constexpr int ableton = 5;
constexpr int audition = 15;

/** The FUNCTION page alone, with the main view's refresh and selection for it. */
struct FuncPageTest : ::testing::Test
{
    PageHarness harness;
    MappingDocument document = harness.bench.document();
    FuncPage page { harness.bench.edits(), harness.owner };

    FuncPageTest()
    {
        // The order matters: the DAW is selected before the palette is rebuilt, and the in-use
        // names are disabled last so the rebuild does not re-enable them. With no current DAW,
        // value_or gives 0, which leaves an empty palette.
        harness.onRefresh = [this]
        {
            page.selectDaw (document.getCurrentDaw().value_or (0));
            page.refreshFunctions();
            page.disableFunctionsInUse (ControlRecords::functionNamesInUse (document));
        };
        harness.onSelect = [this]
        {
            // Without a DAW the page is left as it was; nothing is shown or scrolled.
            if (!document.getCurrentDaw().has_value())
                return;
            const int id = harness.control.getItemId();
            page.showPaletteFor (id);
            const auto record = harness.record (id);
            // Only a DAW function with a number above 0 is scrolled to, so a record holding
            // function 0 is highlighted but not scrolled.
            if (textProperty (record, DocIds::valueType) == "func" && intProperty (record, DocIds::value) > 0)
                page.scrollToFunction (intProperty (record, DocIds::value));
            page.repaint();
        };
        harness.show (page);
    }

    /** Slot `slot` becomes the current slot and drives DAW `daw`; the page is refreshed. */
    void useDaw (int daw, int slot = 0)
    {
        // The document and the editor state both get the slot, so that the refresh reads the same
        // current slot that the page uses.
        document.setCurrentSlotIndex (slot);
        NsQ7mira::editorState().currentSlot = slot;
        harness.bench.setSlotDaw (slot, daw);
        harness.refresh();
        // Lets the page settle before a test reads it.
        pump (10);
    }

    /** No control of the current DAW entry has a DAW function: the whole palette is free. */
    void freeEveryFunction()
    {
        // Control ids run from 1 to numControls inclusive. Only "func" assignments are cleared;
        // other kinds of assignment stay.
        for (int id = 1; id <= MappingDocument::numControls; ++id)
            if (textProperty (document.getControl (id), DocIds::valueType) == "func")
                MappingDocument::clearAssignment (document.getControl (id));
        // Refreshing re-enables the buttons that the cleared functions had disabled.
        harness.refresh();
    }

    FuncLayer& palette() { return page.getPalette(); }

    // Collects only visible buttons, so knobs and faders, which show no palette, give an empty
    // list.
    juce::StringArray shownFunctions()
    {
        juce::StringArray texts;
        for (int i = 0; i < FuncLayer::numPaletteButtons; ++i)
            if (palette().getPaletteButton (i).isVisible())
                texts.add (palette().getPaletteButton (i).getButtonText());
        return texts;
    }

    // The function number is carried in the button's tag value, not in its text.
    int functionOf (int index) { return readInt (palette().getPaletteButton (index).tag().getValue()); }

    int indexOfFunction (int function)
    {
        // Searches only the filled buttons and gives -1 when the DAW has no such function.
        for (int i = 0; i < palette().getNumFilled(); ++i)
            if (functionOf (i) == function)
                return i;
        return -1;
    }

    /** Scrolls palette button `index` into view and clicks it. */
    void clickPaletteButton (int index)
    {
        auto& button = palette().getPaletteButton (index);
        auto& viewport = page.getPaletteViewport();
        // Scrolls only if the button is not fully in view, then puts it 60 px below the top of the
        // view, or at the top when it is nearer than that.
        if (!viewport.getViewArea().contains (button.getBounds()))
        {
            viewport.setViewPosition (0, juce::jmax (0, button.getY() - 60));
            pump (5);
        }
        // The window is focused first so that the simulated click reaches the button.
        focusWindowOf (button);
        UserInput::click (button);
    }

    juce::String screenshot (const juce::String& name) { return saveScreenshot (*harness.window(), name); }
};

/** The labels a DAW's palette must offer, in order. */
juce::StringArray expectedFunctions (int daw, juce::Array<int>* functions = nullptr)
{
    juce::StringArray labels;
    // Mackie Control DAWs are scanned over numbers 0 to 127 and the others over 1 to 119. Numbers
    // with an empty label are skipped, so `functions` stays parallel to `labels`. For example,
    // Audition's gaps at 40, 41 and 43 appear in neither list.
    const int first = Catalogue::isMcuDaw (daw) ? 0 : 1;
    const int end = Catalogue::isMcuDaw (daw) ? 128 : 120;
    for (int n = first; n < end; ++n)
    {
        const auto label = Catalogue::getDawFunctionLabel (daw, n).trim();
        if (label.isEmpty())
            continue;
        labels.add (label);
        if (functions != nullptr)
            functions->add (n);
    }
    return labels;
}

TEST_F (FuncPageTest, EveryDawsPaletteOffersItsLabelsAndEachClickSendsThatFunction)
{
    // Slot 2 (index 1), so the slot's own number shows in the encoded records.
    constexpr int slot = 1;
    // Key 101 is a button, so it shows the palette; the slot index 1 is written into its encoded
    // record.
    constexpr int key = 101;

    for (int daw = 1; daw <= Catalogue::numDaws; ++daw)
    {
        SCOPED_TRACE ("DAW " + juce::String (daw) + " " + Catalogue::getDawName (daw));
        useDaw (daw, slot);
        // Freeing every function first means no button is disabled, so each button in turn can be
        // clicked.
        freeEveryFunction();
        harness.select (key);

        juce::Array<int> functions;
        const auto labels = expectedFunctions (daw, &functions);
        ASSERT_EQ (shownFunctions(), labels);
        EXPECT_FALSE (shownFunctions().contains ("(blank)"));
        EXPECT_FALSE (shownFunctions().contains ("(user define)"));

        for (int i = 0; i < labels.size(); ++i)
        {
            SCOPED_TRACE (labels[i]);
            // Checks that the button in position i carries the same number that the catalogue scan
            // produced.
            ASSERT_EQ (functionOf (i), functions[i]);
            clickPaletteButton (i);

            const auto record = harness.record (key);
            EXPECT_EQ (textProperty (record, DocIds::valueType), "func");
            EXPECT_EQ (textProperty (record, DocIds::type), "note");
            EXPECT_EQ (intProperty (record, DocIds::chan), 0);
            EXPECT_EQ (intProperty (record, DocIds::value), functions[i]);
            EXPECT_EQ (textProperty (record, DocIds::name), labels[i]);
            EXPECT_EQ (harness.control.getButtonText(), labels[i]);

            // The controller's record: a note-on of the function's note on a Mackie Control
            // DAW, the function's zone and port on the HUI DAW.
            const auto encoded = harness.encodedRecord (slot, key);
            if (Catalogue::isMcuDaw (daw))
            {
                // Only the first seven bytes are compared; the fourth carries the function number
                // as the note.
                const std::vector<std::uint8_t> noteOn { 0x19, 0x09, 0x00, (std::uint8_t) functions[i], 0x7F, 0, 0 };
                EXPECT_EQ (std::vector<std::uint8_t> (encoded.begin(), encoded.begin() + 7), noteOn);
            }
            else
            {
                // On the HUI path the catalogue's zone and port byte for the function fill bytes
                // five and seven.
                const auto address = Catalogue::getHuiSwitch (functions[i]);
                const std::vector<std::uint8_t> huiSwitch {
                    0x1B, 0x0B, 0x00, 0x0F, address.zone, 0x2F, address.portByte
                };
                EXPECT_EQ (std::vector<std::uint8_t> (encoded.begin(), encoded.begin() + 7), huiSwitch);
            }
            // Stops at the first failing button and puts the screenshot's name into the failure
            // message.
            ASSERT_FALSE (HasFailure()) << screenshot ("palette-" + juce::String (daw));
        }

        // Clicking marks the slot at index 1 as changed.
        EXPECT_TRUE (slotFlags().slotChanged[slot]);
        EXPECT_TRUE (harness.controllerFollows());
    }
}

TEST_F (FuncPageTest, AdobeAuditionLeavesOutTheNotesItHasNoFunctionOn)
{
    useDaw (audition);
    for (int note : { 40, 41, 43 })
        EXPECT_EQ (indexOfFunction (note), -1) << note;

    // After MON 8 (39) the next button is function 42, so the missing notes leave no empty buttons
    // in the palette.
    const int mon8 = indexOfFunction (39);
    ASSERT_GE (mon8, 0);
    EXPECT_EQ (palette().getPaletteButton (mon8).getButtonText(), "MON 8");
    EXPECT_EQ (functionOf (mon8 + 1), 42);
    EXPECT_EQ (palette().getPaletteButton (mon8 + 1).getButtonText(), Catalogue::getDawFunctionLabel (audition, 42));
}

TEST_F (FuncPageTest, ProToolsPaletteRunsFromStopToMon8)
{
    useDaw (proTools);
    const auto shown = shownFunctions();
    ASSERT_FALSE (shown.isEmpty());
    EXPECT_EQ (shown[0], "Stop");
    EXPECT_EQ (shown[shown.size() - 1], "MON 8");
    EXPECT_EQ (shown.size(), 119);
    EXPECT_FALSE (shown.contains ("(blank)"));
    EXPECT_FALSE (shown.contains ("(user define)"));
}

TEST_F (FuncPageTest, AClickWithoutASelectedControlChangesNothing)
{
    useDaw (cubase);
    harness.deselect();
    harness.clearSlotMarks();
    // A deep copy of the whole tree, so the comparison afterwards catches any change anywhere in
    // the document.
    const auto before = document.getTree().createCopy();

    clickPaletteButton (10);

    EXPECT_TRUE (document.getTree().isEquivalentTo (before));
    EXPECT_FALSE (harness.slotMarked());
    // No refresh was asked for and nothing went onto the undo stack.
    EXPECT_EQ (harness.owner.refreshes, 0);
    EXPECT_FALSE (harness.bench.edits().canUndo());
}

TEST_F (FuncPageTest, AFixedControlOnProToolsKeepsItsFunction)
{
    useDaw (proTools);
    freeEveryFunction();
    // On Pro Tools, controls 102, 111 and 112 keep their record unchanged and their slot unmarked
    // even when a palette button is clicked.
    for (int fixed : { 102, 111, 112 })
    {
        harness.select (fixed);
        harness.clearSlotMarks();
        const auto before = harness.record (fixed).createCopy();

        clickPaletteButton (0);

        EXPECT_TRUE (harness.record (fixed).isEquivalentTo (before)) << fixed;
        EXPECT_FALSE (harness.slotMarked()) << fixed;
    }
    EXPECT_EQ (harness.owner.refreshes, 0);
}

TEST_F (FuncPageTest, ALockedKeyWritesIntoTheKeyItIsLockedToAndItsColumnFollows)
{
    useDaw (cubase);
    // Five keys, 16 ids apart, are all locked to 117. Selecting 133 therefore writes into 117
    // while 133 itself stays as it was.
    const int column[] { 101, 117, 133, 149, 165 };
    for (int id : column)
        document.getControl (id).setProperty (DocIds::lockBy, 117, nullptr);
    // Key buttons are added so that their texts can be read after the click.
    harness.addKeyButtons ({ 101, 117, 133, 149, 165 });
    freeEveryFunction();
    harness.select (133);
    const auto ownBefore = document.getControl (133).createCopy();
    harness.clearSlotMarks();

    const int pan = indexOfFunction (42);
    ASSERT_GE (pan, 0);
    clickPaletteButton (pan);

    const auto target = document.getControl (117);
    EXPECT_EQ (textProperty (target, DocIds::valueType), "func");
    EXPECT_EQ (intProperty (target, DocIds::value), 42);
    EXPECT_EQ (textProperty (target, DocIds::name), "Pan");
    EXPECT_TRUE (document.getControl (133).isEquivalentTo (ownBefore));
    EXPECT_TRUE (harness.slotMarked());
    EXPECT_EQ (harness.owner.refreshes, 1);

    // The keys of the column show the assignment they share.
    EXPECT_EQ (harness.control.getButtonText(), "Pan");
    for (int id : { 101, 149, 165 })
        EXPECT_EQ (harness.keyButton (id).getButtonText(), "Pan") << id;

    // One action, one step back.
    ASSERT_TRUE (harness.bench.edits().undo());
    EXPECT_NE (intProperty (document.getControl (117), DocIds::value), 42);
    EXPECT_FALSE (harness.bench.edits().canUndo());
}

TEST_F (FuncPageTest, TheSelectedControlsFunctionIsHighlightedAndAClickMovesTheHighlight)
{
    useDaw (cubase);
    freeEveryFunction();
    harness.select (101);
    // After freeing, control 101 has no function, so nothing is highlighted.
    EXPECT_EQ (palette().getHighlighted(), nullptr);

    const int undo = indexOfFunction (70);
    const int redo = indexOfFunction (71);
    clickPaletteButton (undo);
    pump (20);
    auto& undoButton = palette().getPaletteButton (undo);
    EXPECT_EQ (palette().getHighlighted(), &undoButton);
    EXPECT_TRUE (undoButton.getToggleState());
    // The highlighted button is also disabled, because its function is now in use.
    EXPECT_FALSE (undoButton.isEnabled()); // in use, and clicked

    clickPaletteButton (redo);
    pump (20);
    auto& redoButton = palette().getPaletteButton (redo);
    EXPECT_EQ (palette().getHighlighted(), &redoButton);
    EXPECT_TRUE (redoButton.getToggleState());
    EXPECT_FALSE (redoButton.isEnabled());
    EXPECT_FALSE (undoButton.getToggleState());
    EXPECT_TRUE (undoButton.isEnabled()); // free again

    // Another control: its own function is highlighted at the next paint; none for a
    // control without one.
    MappingDocument::clearAssignment (document.getControl (102));
    harness.select (102);
    pump (20);
    EXPECT_EQ (palette().getHighlighted(), nullptr);
    EXPECT_FALSE (redoButton.getToggleState());
    harness.select (101);
    pump (20);
    EXPECT_EQ (palette().getHighlighted(), &redoButton);
    // Chosen from elsewhere than the palette, the control's function is brought to the
    // middle of the palette's view (as far as the palette can scroll).
    const int viewHeight = page.getPaletteViewport().getViewHeight();
    EXPECT_EQ (
        page.getPaletteViewport().getViewPositionY(),
        juce::jlimit (0, palette().getHeight() - viewHeight, redoButton.getBounds().getCentreY() - viewHeight / 2));
    EXPECT_GT (page.getPaletteViewport().getViewPositionY(), 0);
}

TEST_F (FuncPageTest, FunctionsInUseAreDisabledAndEnabledAgainByTheirText)
{
    useDaw (cubase);
    // The names are compared ignoring case: the second argument to contains asks for that.
    const auto names = ControlRecords::functionNamesInUse (document);
    ASSERT_FALSE (names.isEmpty());
    for (int i = 0; i < palette().getNumFilled(); ++i)
    {
        const auto& button = palette().getPaletteButton (i);
        EXPECT_EQ (button.isEnabled(), !names.contains (button.getButtonText(), true)) << button.getButtonText();
    }

    // The names of the slot's DAW functions, trimmed, in control order.
    juce::StringArray expected;
    for (int id = 1; id <= MappingDocument::numControls; ++id)
    {
        const auto record = document.getControl (id);
        if (textProperty (record, DocIds::valueType) == "func"
            && textProperty (record, DocIds::name).trim().isNotEmpty())
            expected.add (textProperty (record, DocIds::name).trim());
    }
    EXPECT_EQ (names, expected);

    const int pan = indexOfFunction (42);
    // Matching trims spaces and ignores case, so "  pAn " disables Pan and leaves the first button
    // enabled.
    page.disableFunctionsInUse ({ "  pAn " });
    EXPECT_FALSE (palette().getPaletteButton (pan).isEnabled());
    EXPECT_TRUE (palette().getPaletteButton (0).isEnabled());

    // setFunctionEnabled matches text in the same way as disableFunctionsInUse.
    page.setFunctionEnabled (" PAN", true);
    EXPECT_TRUE (palette().getPaletteButton (pan).isEnabled());
    page.setFunctionEnabled ("Pan ", false);
    EXPECT_FALSE (palette().getPaletteButton (pan).isEnabled());
    // An empty text and an unknown text both leave Pan as it was.
    page.setFunctionEnabled ({}, true);
    page.setFunctionEnabled ("no such function", true);
    EXPECT_FALSE (palette().getPaletteButton (pan).isEnabled());

    // An empty list changes nothing.
    page.disableFunctionsInUse ({});
    EXPECT_FALSE (palette().getPaletteButton (pan).isEnabled());
}

TEST_F (FuncPageTest, KnobsAndFadersShowNoPaletteAndButtonsShowOnlyFilledEntries)
{
    useDaw (cubase);
    // Controls 1, 19 and 44 show no palette at all.
    for (int id : { 1, 19, 44 })
    {
        harness.select (id);
        EXPECT_TRUE (shownFunctions().isEmpty()) << id;
    }
    harness.select (101);
    EXPECT_EQ (shownFunctions(), expectedFunctions (cubase));

    // After a DAW with fewer functions, the entries it leaves over stay hidden.
    useDaw (audition);
    harness.select (1);
    harness.select (10);
    EXPECT_EQ (shownFunctions(), expectedFunctions (audition));
    // Audition fills fewer buttons than Cubase; the buttons past getNumFilled stay hidden rather
    // than showing Cubase's old labels.
    EXPECT_LT (palette().getNumFilled(), expectedFunctions (cubase).size());

    // No DAW: an empty palette.
    useDaw (0);
    EXPECT_EQ (palette().getNumFilled(), 0);
    EXPECT_TRUE (shownFunctions().isEmpty());
    EXPECT_EQ (page.getDawChooser().getSelectedId(), 0);
}

TEST_F (FuncPageTest, ChoosingAnotherDawIsOneStepThatMarksOnlyItsSlot)
{
    // Slot index 2 is the third slot, so its number shows in the chooser text and in the flags.
    useDaw (cubase, 2);
    harness.clearSlotMarks();
    ASSERT_EQ (page.getDawChooser().getText(), "2) Cubase");
    EXPECT_EQ (page.getDawChooser().getItemText (0), "1) Bitwig");
    EXPECT_EQ (page.getDawChooser().getNumItems(), 18);

    // Item index 4 is "5) Ableton Live".
    chooseItem (page.getDawChooser(), ableton - 1);

    EXPECT_EQ (document.getSlotDaw (2), ableton);
    EXPECT_EQ (NsQ7mira::editorState().slotDaw[2], ableton);
    EXPECT_TRUE (NsQ7mira::editorState().slotCaptionDirty);
    // Only the third slot's flag is set; the other two slots stay unmarked.
    EXPECT_EQ (slotFlags().slotChanged, (std::array<bool, 3> { false, false, true }));
    EXPECT_EQ (harness.owner.refreshes, 1);
    EXPECT_EQ (shownFunctions(), expectedFunctions (ableton));
    EXPECT_EQ (page.getDawChooser().getText(), "5) Ableton Live");
    EXPECT_TRUE (harness.controllerFollows());
    // The slot's DAW byte packs the slot index and the DAW: 2 * 32 + 5 = 69.
    EXPECT_EQ (harness.bench.controller().protocol().getSlot (2).slotDawByte, 2 * 32 + ableton);

    // Changing the DAW is one undo step, and undoing it brings back Cubase.
    ASSERT_TRUE (harness.bench.edits().undo());
    EXPECT_EQ (document.getSlotDaw (2), cubase);
    EXPECT_FALSE (harness.bench.edits().canUndo());
}

TEST_F (FuncPageTest, ChoosingTheDawOnShowChangesNothing)
{
    useDaw (cubase);
    harness.clearSlotMarks();
    NsQ7mira::editorState().slotCaptionDirty = false;

    // Opening the chooser and choosing the DAW it already shows makes no edit, but pressing the
    // chooser still marks the caption dirty.
    openAndDismiss (page.getDawChooser());
    chooseItem (page.getDawChooser(), cubase - 1);

    EXPECT_EQ (document.getSlotDaw (0), cubase);
    EXPECT_FALSE (harness.slotMarked());
    EXPECT_EQ (harness.owner.refreshes, 0);
    EXPECT_FALSE (harness.bench.edits().canUndo());
    EXPECT_TRUE (NsQ7mira::editorState().slotCaptionDirty); // a press on the chooser asks for it
}

TEST_F (FuncPageTest, ARecordWithAnImpossibleFunctionShowsNoHighlightAndTheNextClickIsSound)
{
    useDaw (cubase);
    freeEveryFunction();
    // `record` is read again after the click, so it shows the document's change; setting
    // properties with no undo manager leaves the undo stack empty.
    auto record = document.getControl (101);
    record.setProperty (DocIds::valueType, "func", nullptr);
    // No palette button has function 999, so nothing can be highlighted.
    record.setProperty (DocIds::value, 999, nullptr);
    record.setProperty (DocIds::name, "Bogus", nullptr);
    harness.refresh();
    harness.select (101);
    pump (20);
    EXPECT_EQ (palette().getHighlighted(), nullptr);

    // A value that is no number reads as 0 everywhere, on the device too.
    record.setProperty (DocIds::value, "not a number", nullptr);
    harness.select (101);
    pump (20);
    // Cubase's palette starts at function 0, so the text that reads as 0 highlights that button.
    EXPECT_EQ (palette().getHighlighted(), &palette().getPaletteButton (indexOfFunction (0)));

    // Clicking function 95 replaces the bad value and the name that went with it.
    clickPaletteButton (indexOfFunction (95));
    EXPECT_EQ (intProperty (record, DocIds::value), 95);
    EXPECT_EQ (textProperty (record, DocIds::name), "Record");
    EXPECT_TRUE (harness.controllerFollows());
    // Key 101 holds record 0: a note-on (09, status 9 0 split in two) of note 95 (5F).
    const auto held = harness.bench.heldImage (0);
    EXPECT_EQ (std::vector<std::uint8_t> (held.begin(), held.begin() + 7),
               (std::vector<std::uint8_t> { 0x09, 0x09, 0x00, 0x5F, 0x7F, 0x00, 0x00 }));
}

TEST_F (FuncPageTest, PageAsTheUserSeesIt)
{
    useDaw (cubase);
    harness.select (101);
    pump (50);
    // The screenshot's name is added to the messages of the pixel checks below.
    const auto cubaseShot = screenshot ("func-page-cubase");

    auto image = snapshotOf (page);
    // The page's grey behind the chooser, the palette's dark frame below it.
    EXPECT_EQ (image.getPixelAt (3, 3), NsQ7mira::EditorColours::pageBackground) << cubaseShot;
    // A point 14 px in from the right edge and 3 px up from the bottom falls on the palette's
    // frame.
    EXPECT_EQ (image.getPixelAt (page.getWidth() - 14, page.getHeight() - 3),
               NsQ7mira::EditorColours::surfaceBackground)
        << cubaseShot;

    useDaw (proTools);
    // Key 117 is selected on Pro Tools for the second screenshot; nothing about that screenshot is
    // checked.
    harness.select (117);
    pump (50);
    screenshot ("func-page-pro-tools");
}

} // namespace
